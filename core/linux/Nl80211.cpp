#include "core/linux/Nl80211.h"

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace orvane::sys {

namespace {

size_t align4(size_t n) { return (n + 3) & ~size_t{3}; }

template <typename T>
T readStruct(std::span<const uint8_t> bytes)
{
    T value{};
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof(T)));
    return value;
}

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

std::optional<std::span<const uint8_t>> findAttribute(std::span<const uint8_t> attrs, uint16_t type)
{
    while (attrs.size() >= NLA_HDRLEN) {
        const auto attr = readStruct<nlattr>(attrs);
        if (attr.nla_len < NLA_HDRLEN || attr.nla_len > attrs.size())
            return std::nullopt;
        if ((attr.nla_type & NLA_TYPE_MASK) == type)
            return attrs.subspan(NLA_HDRLEN, attr.nla_len - NLA_HDRLEN);
        attrs = attrs.subspan(std::min(align4(attr.nla_len), attrs.size()));
    }
    return std::nullopt;
}

class GenericSocket {
public:
    GenericSocket() : fd_(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_GENERIC))
    {
        if (fd_ < 0)
            return;
        // Runs on the main thread: a kernel that does not answer must not freeze it.
        timeval timeout{0, 500'000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~GenericSocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    GenericSocket(const GenericSocket&) = delete;
    GenericSocket& operator=(const GenericSocket&) = delete;

    // Sends one request and returns the kernel's first answer.
    std::optional<std::vector<uint8_t>> exchange(const std::vector<uint8_t>& request)
    {
        if (fd_ < 0)
            return std::nullopt;
        sockaddr_nl kernel{};
        kernel.nl_family = AF_NETLINK;
        if (::sendto(fd_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel)
            != static_cast<ssize_t>(request.size()))
            return std::nullopt;
        std::vector<uint8_t> buffer(16 * 1024);
        for (;;) {
            sockaddr_nl from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n < 0)
                return std::nullopt;
            if (from.nl_pid == 0) {
                buffer.resize(static_cast<size_t>(n));
                return buffer;
            }
        }
    }

private:
    int fd_;
};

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
    GenericSocket socket;
    const auto familyReply = socket.exchange(encodeGetFamilyRequest("nl80211", 1));
    if (!familyReply)
        return std::nullopt;
    const auto familyId = parseFamilyId(*familyReply, 1);
    if (!familyId)
        return std::nullopt;
    const auto reply = socket.exchange(encodeGetInterfaceRequest(*familyId, ifindex, 2));
    if (!reply)
        return std::nullopt;
    return parseInterfaceSsid(*reply, 2);
}

} // namespace orvane::sys
