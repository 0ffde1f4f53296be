#include "tools/nettop/SocketOwners.h"

#include "core/linux/TextFields.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace orvane::nettop {

namespace {

std::optional<int32_t> parsePid(const std::string& name)
{
    const auto pid = sys::parseNumber<int32_t>(name);
    if (!pid || *pid <= 0)
        return std::nullopt;
    return pid;
}

std::vector<int32_t> processIds(const sys::SysRoot& root)
{
    std::vector<int32_t> pids;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root.at("/proc"), error))
        if (auto pid = parsePid(entry.path().filename().string()))
            pids.push_back(*pid);
    std::sort(pids.begin(), pids.end());
    return pids;
}

bool isOwnedBy(const std::filesystem::path& processDir, uid_t viewer)
{
    if (viewer == 0)
        return true;
    struct stat info {};
    return ::stat(processDir.c_str(), &info) == 0 && info.st_uid == viewer;
}

} // namespace

std::optional<uint64_t> parseSocketLink(std::string_view link)
{
    constexpr std::string_view prefix = "socket:[";
    if (!link.starts_with(prefix) || !link.ends_with(']'))
        return std::nullopt;
    return sys::parseUnsigned(link.substr(prefix.size(), link.size() - prefix.size() - 1));
}

std::unordered_map<uint64_t, int32_t> socketOwners(const sys::SysRoot& root, uid_t viewer)
{
    std::unordered_map<uint64_t, int32_t> owners;
    for (const int32_t pid : processIds(root)) {
        const auto processDir = root.at("/proc/" + std::to_string(pid));
        if (!isOwnedBy(processDir, viewer))
            continue;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(processDir / "fd", error)) {
            std::error_code linkError;
            const auto target = std::filesystem::read_symlink(entry.path(), linkError);
            if (linkError)
                continue; // the descriptor closed while we looked
            if (auto inode = parseSocketLink(target.native()))
                owners.emplace(*inode, pid); // pids ascend, so the first holder is the lowest
        }
    }
    return owners;
}

} // namespace orvane::nettop
