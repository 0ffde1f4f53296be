#pragma once

#include "core/store/RuntimeFolder.h"
#include "core/store/StoreFile.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace orvane::test {

// What a test shows root in place of what is really at a path: a stat made up from the real one.
using Relabel = std::function<void(const std::filesystem::path& path, struct stat& info)>;

// A process running as root that sees each real file and link as `relabel` says, whether it
// looks by name or at what it opened.
inline StoreWriter rootSeeing(Relabel relabel)
{
    return {.uid = 0,
            .look = [relabel](const std::filesystem::path& path) -> std::optional<struct stat> {
                struct stat info {};
                if (::lstat(path.c_str(), &info) != 0)
                    return std::nullopt;
                relabel(path, info);
                return info;
            },
            .readLink = linkTargetAt,
            .lookOpen = [relabel](int fd, const std::filesystem::path& path) -> std::optional<struct stat> {
                struct stat info {};
                if (::fstat(fd, &info) != 0)
                    return std::nullopt;
                relabel(path, info);
                return info;
            }};
}

inline bool isWithin(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

// Finds `foreign`, and all that is in it, owned by another user, every other folder and link on
// the way root's, and only the folders in `openToOthers` open to the writes of others, whatever
// the umask made the rest.
inline Relabel anotherUsers(std::filesystem::path foreign, std::vector<std::filesystem::path> openToOthers = {})
{
    return [foreign, openToOthers](const std::filesystem::path& path, struct stat& info) {
        info.st_uid = isWithin(path, foreign) ? 1000 : 0;
        const bool open = std::find(openToOthers.begin(), openToOthers.end(), path) != openToOthers.end();
        info.st_mode = (info.st_mode & ~mode_t{S_IWGRP | S_IWOTH}) | (open ? S_IWGRP | S_IWOTH : 0);
    };
}

// A process running as root that finds `foreign`, and all that is in it, owned by another
// user, every other folder and link on the way root's, and only the folders in `openToOthers`
// open to the writes of others: what a root run through sudo -E finds in the user's home, made
// without handing a folder to another user.
inline StoreWriter rootFindingAnotherUsers(std::filesystem::path foreign, std::vector<std::filesystem::path> openToOthers = {})
{
    return rootSeeing(anotherUsers(std::move(foreign), std::move(openToOthers)));
}

// The same process finding every folder root's.
inline StoreWriter rootFindingItsOwn() { return rootFindingAnotherUsers("/nowhere/at/all"); }

// What a made-up filesystem holds at a path: a folder unless said otherwise, its owner, who
// may write in it, and where it leads when it is a link.
struct Seen {
    Seen(uid_t owner = 0, mode_t type = S_IFDIR, mode_t permissions = 0700) : owner(owner), type(type), permissions(permissions) {}
    static Seen link(uid_t owner, std::filesystem::path target)
    {
        Seen seen(owner, S_IFLNK, 0777);
        seen.target = std::move(target);
        return seen;
    }
    uid_t owner;
    mode_t type;
    mode_t permissions;
    std::filesystem::path target;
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
                info.st_mode = at->second.type | at->second.permissions;
                return info;
            },
            .readLink = [found](const std::filesystem::path& path) -> std::optional<std::filesystem::path> {
                const auto at = found.find(path);
                if (at == found.end() || at->second.type != S_IFLNK)
                    return std::nullopt;
                return at->second.target;
            }};
}

// The same where root has no runtime folder of its own (no session of root's is open), so that
// nothing of the machine's /run/user/0 decides a test.
inline StoreWriter rootFindingAnotherUsersWithoutASession(std::filesystem::path foreign)
{
    const auto seen = rootFindingAnotherUsers(std::move(foreign));
    return {.uid = 0, .look = [seen](const std::filesystem::path& path) {
                return path.string().starts_with(rootsRuntimeFolder) ? std::nullopt : seen.look(path);
            }};
}

} // namespace orvane::test
