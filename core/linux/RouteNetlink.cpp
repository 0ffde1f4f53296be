/*
 * Builds the two rtnetlink requests that lead from a destination address to an interface name, and
 * reads their answers. An answer is first matched by sequence number and message type, then its
 * fixed header is skipped and the one attribute needed is looked up. KernelRouteNetlink carries
 * the bytes over its socket, while encoding and parsing work on plain buffers and need no kernel.
 */
#include "core/linux/RouteNetlink.h"

#include "core/linux/NetlinkMessage.h"

#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cstring>

namespace orvane::sys {

namespace {

// Stale answers (to a request that timed out) are skipped; this many at most.
constexpr int kStaleAnswers = 8;

// The payload of the message of `type` that answers `sequence`; none when the answer is an error.
std::optional<std::span<const uint8_t>> answerOf(std::span<const uint8_t> datagram, uint32_t sequence, uint16_t type)
{
    std::optional<std::span<const uint8_t>> found;
    const auto progress = forEachDumpMessage(datagram, sequence, [&](uint16_t messageType, std::span<const uint8_t> payload) {
        // The first message of the type wins. The span points into the datagram, which must stay
        // alive while the payload is read.
        if (messageType == type && !found)
            found = payload;
    });
    // A failure discards even a payload that was found before it.
    if (progress == DumpProgress::failed)
        return std::nullopt;
    return found;
}

// The attributes after a message's fixed header `Header`; none when the payload is shorter.
template <typename Header>
std::optional<std::span<const uint8_t>> attributesAfter(std::span<const uint8_t> payload)
{
    // Attributes start at the next multiple of 4 after the header, so the padded size is both the
    // least length and the offset.
    if (payload.size() < NLMSG_ALIGN(sizeof(Header)))
        return std::nullopt;
    return payload.subspan(NLMSG_ALIGN(sizeof(Header)));
}

} // namespace

std::vector<uint8_t> encodeRouteRequest(uint32_t destination, uint32_t sequence)
{
    rtmsg route{};
    route.rtm_family = AF_INET;
    // All 32 bits count, so the question is about this one address and not a network.
    route.rtm_dst_len = 32;
    auto request = netlinkRequest(RTM_GETROUTE, NLM_F_REQUEST, sequence, route);
    // Copied byte for byte, hence the address must already be in network byte order.
    appendAttribute(request, RTA_DST, &destination, sizeof destination);
    return request;
}

std::optional<uint32_t> parseRouteInterface(std::span<const uint8_t> datagram, uint32_t sequence)
{
    const auto payload = answerOf(datagram, sequence, RTM_NEWROUTE);
    if (!payload || readStruct<rtmsg>(*payload).rtm_family != AF_INET)
        return std::nullopt;
    const auto attributes = attributesAfter<rtmsg>(*payload);
    const auto oif = attributes ? findAttribute(*attributes, RTA_OIF) : std::nullopt;
    // Guards the four-byte read below against a shorter attribute.
    if (!oif || oif->size() < sizeof(uint32_t))
        return std::nullopt;
    return readStruct<uint32_t>(*oif);
}

std::vector<uint8_t> encodeLinkRequest(uint32_t index, uint32_t sequence)
{
    ifinfomsg link{};
    link.ifi_family = AF_UNSPEC;
    link.ifi_index = static_cast<int>(index);
    auto request = netlinkRequest(RTM_GETLINK, NLM_F_REQUEST, sequence, link);
    // Asks the kernel to leave out the interface's counters, which keeps the answer small.
    const uint32_t mask = RTEXT_FILTER_SKIP_STATS;
    appendAttribute(request, IFLA_EXT_MASK, &mask, sizeof mask);
    return request;
}

std::optional<std::string> parseLinkName(std::span<const uint8_t> datagram, uint32_t sequence, uint32_t index)
{
    const auto payload = answerOf(datagram, sequence, RTM_NEWLINK);
    if (!payload || readStruct<ifinfomsg>(*payload).ifi_index != static_cast<int>(index))
        return std::nullopt;
    const auto attributes = attributesAfter<ifinfomsg>(*payload);
    const auto name = attributes ? findAttribute(*attributes, IFLA_IFNAME) : std::nullopt;
    if (!name)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(name->data());
    // The attribute normally includes its terminating zero; the bounded length stops there, or at
    // the attribute's end if there is none.
    std::string result(text, ::strnlen(text, name->size()));
    if (result.empty())
        return std::nullopt;
    return result;
}

// The kernel answers a route or link request at once, so a short wait is plenty; it bounds the
// sampler's wait should it ever not answer.
KernelRouteNetlink::KernelRouteNetlink() : socket_(NETLINK_ROUTE, std::chrono::milliseconds(500), 16 * 1024) {}

std::optional<std::vector<uint8_t>> KernelRouteNetlink::exchange(std::span<const uint8_t> request)
{
    // The length is checked first because the sequence number is read back from the request's own
    // header below.
    if (request.size() < sizeof(nlmsghdr) || !socket_.send(request))
        return std::nullopt;
    const uint32_t sequence = readStruct<nlmsghdr>(request).nlmsg_seq;
    // Reads at most nine datagrams: eight stale ones and the answer.
    for (int skipped = 0; skipped <= kStaleAnswers; ++skipped) {
        const auto datagram = socket_.receive();
        if (!datagram)
            return std::nullopt;
        // If request 7 timed out and its answer arrives after request 8 was sent, that datagram
        // still carries 7 and is passed over.
        if (datagram->size() >= sizeof(nlmsghdr) && readStruct<nlmsghdr>(*datagram).nlmsg_seq == sequence)
            return std::vector<uint8_t>(datagram->begin(), datagram->end());
    }
    return std::nullopt;
}

std::unique_ptr<RouteNetlink> makeRouteNetlink(const SysRoot& root)
{
    if (root.isLive())
        return std::make_unique<KernelRouteNetlink>();
    // Without an exchange object, Route reads only the route table under its root, so the running
    // machine's routes do not mix in.
    return nullptr;
}

} // namespace orvane::sys
