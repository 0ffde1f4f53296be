#pragma once

#include "core/linux/SockDiag.h"
#include "core/linux/SysRoot.h"
#include "tools/nettop/CacheFolder.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane::nettop {

// The file in the cache folder that carries the machine's TCP sockets from one run to the next.
inline constexpr std::string_view socketCacheFile = "nettop-sockets";

// The kernel's table is walked again at least this often, even when nothing seems to have
// changed: see currentSockets for the changes that look like none.
inline constexpr std::chrono::seconds fullDumpEvery{10};

// How many TCP sockets the kernel holds, of every family and network namespace: "alloc" on
// the TCP line of /proc/net/sockstat. Listening and closing sockets count; TIME_WAIT ones,
// which are no longer sockets of their own, do not.
std::optional<uint64_t> tcpSocketsAllocated(const sys::SysRoot& root);

// The machine's TCP sockets for this run. A dump walks the kernel's whole table, which costs
// milliseconds on a machine with much memory however few sockets it holds, so when the
// kernel holds as many TCP sockets as before the last dump and every socket that dump found
// is still open, those are looked up one by one instead: any socket made since would have
// to be matched by one freed, and none of those was. Two changes look like none that way and
// wait for the next walk, due every fullDumpEvery: a connection made while a listening
// socket was freed, and one made from a socket that was already there unconnected.
// The memory is read from `folder` and written back after each dump; without a folder, or
// when the file is damaged or from an earlier boot, every run dumps. `now` is boot time.
std::optional<std::vector<sys::TcpSocketCounters>> currentSockets(sys::SockDiag& diag, const sys::SysRoot& root,
                                                                  std::string_view bootId, const CacheFolder* folder,
                                                                  std::chrono::nanoseconds now);

} // namespace orvane::nettop
