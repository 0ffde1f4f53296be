#pragma once

#include "core/linux/SysRoot.h"
#include "tools/nettop/CacheFolder.h"
#include "tools/nettop/SocketOwners.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvane::nettop {

// The file in the cache folder that carries the socket holders from one run to the next.
inline constexpr std::string_view ownerCacheFile = "nettop-owners";

// lookUpOwners with the memory of the previous run read from `folder` and this run's written
// back when it changed. Without a folder, or when the file is damaged, not ours or from a
// boot other than `bootId` (socket inodes start again), every process is scanned as on a
// first run.
OwnerLookup rememberedOwners(const sys::SysRoot& root, uid_t viewer, std::span<const uint64_t> inodes,
                             std::string_view bootId, const CacheFolder* folder, std::chrono::nanoseconds now);

} // namespace orvane::nettop
