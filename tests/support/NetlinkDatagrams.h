#pragma once

#include <linux/netlink.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace orvane::test {

// Netlink datagrams built by hand, laid out as the kernel sends them.

// Appends `size` bytes and pads to four bytes.
inline void append(std::vector<uint8_t>& bytes, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    bytes.resize((bytes.size() + 3) & ~size_t{3});
}

// An attribute of `type` holding `size` bytes.
inline void appendAttribute(std::vector<uint8_t>& bytes, uint16_t type, const void* data, size_t size)
{
    const nlattr header{static_cast<uint16_t>(NLA_HDRLEN + size), type};
    append(bytes, &header, sizeof header);
    append(bytes, data, size);
}

// One message of a multipart reply.
inline std::vector<uint8_t> message(uint16_t type, uint32_t sequence, const std::vector<uint8_t>& payload)
{
    nlmsghdr header{};
    header.nlmsg_len = static_cast<uint32_t>(NLMSG_HDRLEN + payload.size());
    header.nlmsg_type = type;
    header.nlmsg_flags = NLM_F_MULTI;
    header.nlmsg_seq = sequence;
    std::vector<uint8_t> bytes;
    append(bytes, &header, sizeof header);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

inline std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> bytes;
    for (const auto& p : parts)
        bytes.insert(bytes.end(), p.begin(), p.end());
    return bytes;
}

inline std::vector<uint8_t> truncated(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// A copy with the byte at `at` replaced, to spoil one field of a recorded datagram.
inline std::vector<uint8_t> withByte(std::vector<uint8_t> bytes, size_t at, uint8_t value)
{
    bytes[at] = value;
    return bytes;
}

} // namespace orvane::test
