/*
 * Walks and builds netlink messages in plain byte buffers, without touching a socket.
 * forEachMessage splits a datagram into messages, forEachDumpMessage adds the rules of a dump
 * reply on top of it, and findAttribute searches a payload's attributes. Lengths are checked
 * before a span is cut from them.
 */
#include "core/linux/NetlinkMessage.h"

#include <linux/netlink.h>

#include <cstddef>
#include <cstring>

namespace orvane::sys {

bool forEachMessage(std::span<const uint8_t> datagram,
                    const std::function<bool(const nlmsghdr& header, std::span<const uint8_t> payload)>& take)
{
    while (datagram.size() >= sizeof(nlmsghdr)) {
        const auto header = readStruct<nlmsghdr>(datagram);
        // A length below the header would wrap in the payload subtraction, and could keep the loop
        // from advancing.
        if (header.nlmsg_len < NLMSG_HDRLEN || header.nlmsg_len > datagram.size())
            return false;
        if (!take(header, datagram.subspan(NLMSG_HDRLEN, header.nlmsg_len - NLMSG_HDRLEN)))
            return true;
        // The last message may lack its padding: with 18 bytes left and a length of 18, the
        // aligned 20 is cut back to 18.
        datagram = datagram.subspan(std::min(NLMSG_ALIGN(header.nlmsg_len), static_cast<unsigned>(datagram.size())));
    }
    return true;
}

void appendAttribute(std::vector<uint8_t>& request, uint16_t type, const void* data, size_t size)
{
    // The attribute's length leaves out its padding: 5 bytes of data give 9, while 12 are taken in
    // the request.
    const nlattr attr{static_cast<uint16_t>(NLA_HDRLEN + size), type};
    const size_t at = align4(request.size());
    request.resize(at + align4(attr.nla_len));
    std::memcpy(request.data() + at, &attr, sizeof attr);
    std::memcpy(request.data() + at + NLA_HDRLEN, data, size);
    // The request must begin with its nlmsghdr, whose length is rewritten here after the buffer
    // has grown.
    const auto length = static_cast<uint32_t>(request.size());
    std::memcpy(request.data() + offsetof(nlmsghdr, nlmsg_len), &length, sizeof length);
}

DumpProgress forEachDumpMessage(std::span<const uint8_t> datagram, uint32_t sequence,
                                const std::function<void(uint16_t type, std::span<const uint8_t> payload)>& take)
{
    DumpProgress progress = DumpProgress::more;
    const bool wellFormed = forEachMessage(datagram, [&](const nlmsghdr& header, std::span<const uint8_t> payload) {
        if (header.nlmsg_seq != sequence)
            return true;
        if (header.nlmsg_type == NLMSG_DONE || header.nlmsg_type == NLMSG_ERROR) {
            progress = header.nlmsg_type == NLMSG_DONE ? DumpProgress::done : DumpProgress::failed;
            return false;
        }
        take(header.nlmsg_type, payload);
        return true;
    });
    // A malformed length outweighs the progress so far, though earlier messages have already
    // reached `take`.
    return wellFormed ? progress : DumpProgress::failed;
}

std::optional<std::span<const uint8_t>> findAttribute(std::span<const uint8_t> attributes, uint16_t type)
{
    while (attributes.size() >= NLA_HDRLEN) {
        const auto attr = readStruct<nlattr>(attributes);
        if (attr.nla_len < NLA_HDRLEN || attr.nla_len > attributes.size())
            return std::nullopt;
        // The mask strips the nested and byte-order flags, which share the type's 16 bits.
        if ((attr.nla_type & NLA_TYPE_MASK) == type)
            return attributes.subspan(NLA_HDRLEN, attr.nla_len - NLA_HDRLEN);
        attributes = attributes.subspan(std::min(align4(attr.nla_len), attributes.size()));
    }
    return std::nullopt;
}

} // namespace orvane::sys
