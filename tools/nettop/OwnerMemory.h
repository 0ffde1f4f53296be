#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvane::nettop {

// Where a socket was last seen open: a process and one of its descriptors. A pid of 0 means
// that the last full scan found no process of ours holding it (another user's socket).
struct SocketHolder {
    int32_t pid = 0;
    int32_t fd = 0;

    bool operator==(const SocketHolder&) const = default;
};

// What one run of the helper leaves for the next: the holder of each socket it saw, the boot
// those socket inodes belong to, and when every process was last scanned (boot time).
struct OwnerMemory {
    std::string bootId;
    std::chrono::nanoseconds fullScanAt{};
    std::unordered_map<uint64_t, SocketHolder> holders;

    bool operator==(const OwnerMemory&) const = default;
};

// One line of text per socket, sorted, so that an unchanged memory encodes to the same bytes.
std::string encodeOwnerMemory(const OwnerMemory& memory);

// The memory in `text`; nothing when any part of it is not in the form written above, so that
// a damaged file is ignored as a whole rather than half believed.
std::optional<OwnerMemory> parseOwnerMemory(std::string_view text);

} // namespace orvane::nettop
