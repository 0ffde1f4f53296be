#include "core/linux/NetlinkMessage.h"

#include <linux/netlink.h>

namespace orvane::sys {

std::optional<std::span<const uint8_t>> findAttribute(std::span<const uint8_t> attributes, uint16_t type)
{
    while (attributes.size() >= NLA_HDRLEN) {
        const auto attr = readStruct<nlattr>(attributes);
        if (attr.nla_len < NLA_HDRLEN || attr.nla_len > attributes.size())
            return std::nullopt;
        if ((attr.nla_type & NLA_TYPE_MASK) == type)
            return attributes.subspan(NLA_HDRLEN, attr.nla_len - NLA_HDRLEN);
        attributes = attributes.subspan(std::min(align4(attr.nla_len), attributes.size()));
    }
    return std::nullopt;
}

} // namespace orvane::sys
