#pragma once

#include "core/linux/SysRoot.h"

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace orvane::nettop {

// The inode in a descriptor link such as "socket:[12345]"; none for any other link.
std::optional<uint64_t> parseSocketLink(std::string_view link);

// Which process holds each socket, by inode, from the descriptor links under /proc. A socket
// shared by several processes (inherited) goes to the lowest pid, so it is counted once.
// Only the processes of `viewer` are scanned unless it is root: the kernel refuses the
// others' descriptor folders anyway.
std::unordered_map<uint64_t, int32_t> socketOwners(const sys::SysRoot& root, uid_t viewer);

} // namespace orvane::nettop
