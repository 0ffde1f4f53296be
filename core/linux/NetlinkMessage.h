#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace orvane::sys {

// Netlink pads messages and attributes to four bytes.
constexpr size_t align4(size_t n) { return (n + 3) & ~size_t{3}; }

// The struct at the start of `bytes`, its tail zeroed where the bytes run short; copied, since
// a datagram gives no alignment.
template <typename T>
T readStruct(std::span<const uint8_t> bytes)
{
    T value{};
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof(T)));
    return value;
}

// The payload of the first attribute of `type` in a run of attributes; none when it is missing
// or the run is malformed before it.
std::optional<std::span<const uint8_t>> findAttribute(std::span<const uint8_t> attributes, uint16_t type);

} // namespace orvane::sys
