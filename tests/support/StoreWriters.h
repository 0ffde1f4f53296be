#pragma once

#include "core/store/StoreFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace orvane::test {

// A process running as root that finds `foreign`, and all that is in it, owned by another
// user, and every other folder on the way root's: what a root run through sudo -E finds in
// the user's home, made without handing a folder to another user.
inline StoreWriter rootFindingAnotherUsers(std::filesystem::path foreign)
{
    return {.uid = 0, .look = [foreign](const std::filesystem::path& path) -> std::optional<struct stat> {
                struct stat info {};
                if (::lstat(path.c_str(), &info) != 0)
                    return std::nullopt;
                const auto inForeign = std::mismatch(foreign.begin(), foreign.end(), path.begin(), path.end()).first == foreign.end();
                info.st_uid = inForeign ? 1000 : 0;
                return info;
            }};
}

// The same process finding every folder root's.
inline StoreWriter rootFindingItsOwn() { return rootFindingAnotherUsers("/nowhere/at/all"); }

// What a made-up filesystem holds at a path: a folder unless said otherwise, and its owner.
struct Seen {
    Seen(uid_t owner = 0, mode_t type = S_IFDIR) : owner(owner), type(type) {}
    uid_t owner;
    mode_t type;
};

// A process of `uid` looking at a filesystem that holds only what `found` names.
inline StoreWriter writerSeeing(uid_t uid, std::map<std::filesystem::path, Seen> found)
{
    return {.uid = uid, .look = [found](const std::filesystem::path& path) -> std::optional<struct stat> {
                const auto at = found.find(path);
                if (at == found.end())
                    return std::nullopt;
                struct stat info {};
                info.st_uid = at->second.owner;
                info.st_mode = at->second.type | 0700;
                return info;
            }};
}

} // namespace orvane::test
