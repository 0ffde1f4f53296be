#include "tools/nettop/SocketOwners.h"

#include "core/linux/FileDescriptor.h"
#include "core/linux/ProcFs.h"
#include "core/linux/TextFields.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace orvane::nettop {

namespace {

// A descriptor's number from its entry in a process's fd folder.
std::optional<int32_t> parseId(const char* name)
{
    const auto id = sys::parseNumber<int32_t>(name);
    if (!id || *id < 0)
        return std::nullopt;
    return id;
}

std::string processPath(const sys::SysRoot& root, int32_t pid) { return root.at("/proc/" + std::to_string(pid)).string(); }

bool isOwnedBy(const std::string& processDir, uid_t viewer)
{
    if (viewer == 0)
        return true;
    struct stat info {};
    return ::stat(processDir.c_str(), &info) == 0 && info.st_uid == viewer;
}

std::optional<uint64_t> socketAt(int dirFd, const char* name)
{
    char target[64]; // "socket:[<20 digits>]" fits; anything longer is no socket
    const ssize_t length = ::readlinkat(dirFd, name, target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) == sizeof target)
        return std::nullopt; // closed while we looked, or not a socket
    return parseSocketLink(std::string_view(target, static_cast<size_t>(length)));
}

// The socket a remembered descriptor still holds.
std::optional<uint64_t> socketOf(const sys::SysRoot& root, SocketHolder holder)
{
    const std::string fdDir = processPath(root, holder.pid) + "/fd";
    return socketAt(AT_FDCWD, (fdDir + "/" + std::to_string(holder.fd)).c_str());
}

// Reads the descriptors of the processes of `viewer` in ascending pid order, handing each
// socket to `seen`, until `seen` asks to stop; returns how many processes it read.
template <typename Seen>
size_t scanProcesses(const sys::SysRoot& root, uid_t viewer, Seen&& seen)
{
    const auto pids = sys::processIds(root.at("/proc"));
    size_t scanned = 0;
    for (const int32_t pid : pids) {
        if (pid == 0)
            continue;
        const std::string processDir = processPath(root, pid);
        if (!isOwnedBy(processDir, viewer))
            continue;
        sys::FileDescriptor opened(::open((processDir + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!opened)
            continue; // gone, or not ours to read
        ++scanned;
        DIR* dir = ::fdopendir(opened.get());
        if (dir == nullptr)
            continue;
        const int fdDir = opened.release(); // closedir closes it
        bool more = true;
        while (const dirent* entry = ::readdir(dir)) {
            const auto fd = parseId(entry->d_name);
            const auto inode = fd ? socketAt(fdDir, entry->d_name) : std::nullopt;
            if (inode)
                more = seen(*inode, SocketHolder{.pid = pid, .fd = *fd});
        }
        ::closedir(dir);
        if (!more)
            break;
    }
    return scanned;
}

} // namespace

std::optional<uint64_t> parseSocketLink(std::string_view link)
{
    constexpr std::string_view prefix = "socket:[";
    if (!link.starts_with(prefix) || !link.ends_with(']'))
        return std::nullopt;
    return sys::parseUnsigned(link.substr(prefix.size(), link.size() - prefix.size() - 1));
}

OwnerLookup lookUpOwners(const sys::SysRoot& root, uid_t viewer, std::span<const uint64_t> inodes,
                         const OwnerMemory& remembered, std::chrono::nanoseconds now)
{
    const bool fullScanDue = now < remembered.fullScanAt || now - remembered.fullScanAt >= fullScanEvery;
    OwnerLookup lookup;
    lookup.memory.fullScanAt = remembered.fullScanAt;
    std::unordered_map<uint64_t, SocketHolder>& holders = lookup.memory.holders;
    std::unordered_set<uint64_t> unplaced;
    for (const uint64_t inode : inodes) {
        if (holders.contains(inode) || unplaced.contains(inode))
            continue; // listed twice (a dump that raced a change)
        const auto known = remembered.holders.find(inode);
        if (known != remembered.holders.end()) {
            const SocketHolder holder = known->second;
            if (holder.pid != 0 ? socketOf(root, holder) == inode : !fullScanDue) {
                holders.emplace(inode, holder);
                continue;
            }
        }
        unplaced.insert(inode);
    }

    if (!inodes.empty() && (fullScanDue || !unplaced.empty())) {
        size_t missing = unplaced.size();
        lookup.processesScanned = scanProcesses(root, viewer, [&](uint64_t inode, SocketHolder holder) {
            // Pids ascend, so the first process seen holding a socket is its lowest holder; a
            // remembered holder above it gives way.
            if (unplaced.erase(inode) > 0) {
                holders[inode] = holder;
                --missing;
            } else if (const auto kept = holders.find(inode); kept != holders.end() && (kept->second.pid == 0 || holder.pid < kept->second.pid))
                kept->second = holder;
            return fullScanDue || missing > 0;
        });
        lookup.fullScan = missing > 0 || fullScanDue;
        if (lookup.fullScan) {
            lookup.memory.fullScanAt = now;
            for (const uint64_t inode : unplaced)
                holders[inode] = SocketHolder{}; // held by no process of ours
        }
    }
    for (const auto& [inode, holder] : holders)
        if (holder.pid != 0)
            lookup.owners.emplace(inode, holder.pid);
    return lookup;
}

} // namespace orvane::nettop
