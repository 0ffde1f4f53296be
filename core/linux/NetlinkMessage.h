#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <linux/netlink.h>
#include <functional>
#include <optional>
#include <span>
#include <vector>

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

// A request: the netlink header of `type`, `flags` and `sequence`, then `body`.
template <typename Body>
std::vector<uint8_t> netlinkRequest(uint16_t type, uint16_t flags, uint32_t sequence, const Body& body)
{
    nlmsghdr header{};
    header.nlmsg_len = NLMSG_LENGTH(sizeof(Body));
    header.nlmsg_type = type;
    header.nlmsg_flags = flags;
    header.nlmsg_seq = sequence;
    std::vector<uint8_t> bytes(header.nlmsg_len);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + NLMSG_HDRLEN, &body, sizeof body);
    return bytes;
}

// A request that dumps a table.
template <typename Body>
std::vector<uint8_t> dumpRequest(uint16_t type, uint32_t sequence, const Body& body)
{
    return netlinkRequest(type, NLM_F_REQUEST | NLM_F_DUMP, sequence, body);
}

// Appends an attribute of `type` carrying `size` bytes at `data` to `request`, padded to four
// bytes, and counts it in the request's length.
void appendAttribute(std::vector<uint8_t>& request, uint16_t type, const void* data, size_t size);

// Hands each message of one datagram to `take` (its header and payload) until `take` returns
// false; false when a message's length runs outside the datagram or below its header.
bool forEachMessage(std::span<const uint8_t> datagram,
                    const std::function<bool(const nlmsghdr& header, std::span<const uint8_t> payload)>& take);

// How far one datagram took a dump reply.
enum class DumpProgress { more, done, failed };

// Hands each message of `sequence` in one datagram of a dump reply to `take` (its type and
// payload) and skips the messages of other requests. A DONE message ends the dump; an ERROR
// message or a malformed one fails it.
DumpProgress forEachDumpMessage(std::span<const uint8_t> datagram, uint32_t sequence,
                                const std::function<void(uint16_t type, std::span<const uint8_t> payload)>& take);

// The payload of the first attribute of `type` in a run of attributes; none when it is missing
// or the run is malformed before it.
std::optional<std::span<const uint8_t>> findAttribute(std::span<const uint8_t> attributes, uint16_t type);

} // namespace orvane::sys
