#include "core/linux/Nl80211.h"

#include "core/linux/NetlinkMessage.h"
#include "core/linux/NetlinkSocket.h"

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>
#include <net/if.h>

#include <algorithm>
#include <cstring>

namespace orvane::sys {

namespace {

class MessageBuilder {
public:
    MessageBuilder(uint16_t type, uint8_t command, uint32_t sequence)
    {
        nlmsghdr header{};
        header.nlmsg_type = type;
        header.nlmsg_flags = NLM_F_REQUEST;
        header.nlmsg_seq = sequence;
        append(&header, sizeof header);
        genlmsghdr genl{};
        genl.cmd = command;
        genl.version = 1;
        append(&genl, sizeof genl);
    }

    void attribute(uint16_t type, const void* data, size_t size)
    {
        nlattr attr{};
        attr.nla_len = static_cast<uint16_t>(sizeof attr + size);
        attr.nla_type = type;
        append(&attr, sizeof attr);
        append(data, size);
        bytes_.resize(align4(bytes_.size()));
    }

    std::vector<uint8_t> finish()
    {
        const auto length = static_cast<uint32_t>(bytes_.size());
        std::memcpy(bytes_.data() + offsetof(nlmsghdr, nlmsg_len), &length, sizeof length);
        return std::move(bytes_);
    }

private:
    void append(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }

    std::vector<uint8_t> bytes_;
};

// The attributes of the first generic netlink message of `sequence`; none when the
// datagram holds an error for it or is malformed.
std::optional<std::span<const uint8_t>> genericAttributes(std::span<const uint8_t> datagram, uint32_t sequence)
{
    while (datagram.size() >= NLMSG_HDRLEN) {
        const auto header = readStruct<nlmsghdr>(datagram);
        if (header.nlmsg_len < NLMSG_HDRLEN || header.nlmsg_len > datagram.size())
            return std::nullopt;
        if (header.nlmsg_seq == sequence) {
            if (header.nlmsg_type == NLMSG_ERROR || header.nlmsg_type == NLMSG_DONE)
                return std::nullopt;
            const size_t start = NLMSG_HDRLEN + GENL_HDRLEN;
            if (header.nlmsg_len < start)
                return std::nullopt;
            return datagram.subspan(start, header.nlmsg_len - start);
        }
        datagram = datagram.subspan(std::min<size_t>(NLMSG_ALIGN(header.nlmsg_len), datagram.size()));
    }
    return std::nullopt;
}

// Sends one request and gives the kernel's first answer.
std::optional<std::span<const uint8_t>> exchange(NetlinkSocket& socket, const std::vector<uint8_t>& request)
{
    if (!socket.send(request))
        return std::nullopt;
    return socket.receive();
}

} // namespace

std::vector<uint8_t> encodeGetFamilyRequest(const std::string& family, uint32_t sequence)
{
    MessageBuilder message(GENL_ID_CTRL, CTRL_CMD_GETFAMILY, sequence);
    message.attribute(CTRL_ATTR_FAMILY_NAME, family.c_str(), family.size() + 1);
    return message.finish();
}

std::optional<uint16_t> parseFamilyId(std::span<const uint8_t> datagram, uint32_t sequence)
{
    const auto attrs = genericAttributes(datagram, sequence);
    if (!attrs)
        return std::nullopt;
    const auto id = findAttribute(*attrs, CTRL_ATTR_FAMILY_ID);
    if (!id || id->size() < sizeof(uint16_t))
        return std::nullopt;
    return readStruct<uint16_t>(*id);
}

std::vector<uint8_t> encodeGetInterfaceRequest(uint16_t familyId, uint32_t ifindex, uint32_t sequence)
{
    MessageBuilder message(familyId, NL80211_CMD_GET_INTERFACE, sequence);
    message.attribute(NL80211_ATTR_IFINDEX, &ifindex, sizeof ifindex);
    return message.finish();
}

std::optional<std::string> parseInterfaceSsid(std::span<const uint8_t> datagram, uint32_t sequence)
{
    const auto attrs = genericAttributes(datagram, sequence);
    if (!attrs)
        return std::nullopt;
    const auto ssid = findAttribute(*attrs, NL80211_ATTR_SSID);
    if (!ssid || ssid->empty())
        return std::nullopt;
    return std::string(ssid->begin(), ssid->end());
}

std::optional<std::string> NetlinkNl80211::ssid(const std::string& interface)
{
    const unsigned ifindex = ::if_nametoindex(interface.c_str());
    if (ifindex == 0)
        return std::nullopt;
    // Runs on the main thread: a kernel that does not answer must not freeze it.
    NetlinkSocket socket(NETLINK_GENERIC, std::chrono::milliseconds(500), 16 * 1024);
    const auto familyReply = exchange(socket, encodeGetFamilyRequest("nl80211", 1));
    if (!familyReply)
        return std::nullopt;
    const auto familyId = parseFamilyId(*familyReply, 1);
    if (!familyId)
        return std::nullopt;
    const auto reply = exchange(socket, encodeGetInterfaceRequest(*familyId, ifindex, 2));
    if (!reply)
        return std::nullopt;
    return parseInterfaceSsid(*reply, 2);
}

} // namespace orvane::sys
