#pragma once

#include "core/linux/SysRoot.h"
#include "tools/nettop/OwnerMemory.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

namespace orvane::nettop {

// The inode in a descriptor link such as "socket:[12345]"; none for any other link.
std::optional<uint64_t> parseSocketLink(std::string_view link);

// Every process's descriptors are read again at least this often, so that a socket remembered
// as nobody's that has since reached one of our processes (or a lower pid that took a
// remembered socket over) is not missed for longer than this.
inline constexpr std::chrono::seconds fullScanEvery{30};

// The owners of the sockets of one run, and what to remember for the next.
struct OwnerLookup {
    std::unordered_map<uint64_t, int32_t> owners; // inode → pid
    OwnerMemory memory;                           // for the sockets of this run only; bootId left to the caller
    size_t processesScanned = 0;
    bool fullScan = false;
};

// Which process holds each of `inodes` (the sockets of this run). A socket shared by several
// processes (inherited) goes to the lowest pid, so it is counted once. A remembered holder is
// checked with one readlink of its descriptor; the processes are scanned, in ascending pid
// order, only for sockets not placed that way, and only until all of them are found, except
// every `fullScanEvery`, when all are read. A socket that no process of ours holds is left
// out. Only the processes of `viewer` are scanned unless it is root: the kernel refuses the
// others' descriptor folders anyway. `now` is boot time.
OwnerLookup lookUpOwners(const sys::SysRoot& root, uid_t viewer, std::span<const uint64_t> inodes,
                         const OwnerMemory& remembered, std::chrono::nanoseconds now);

} // namespace orvane::nettop
