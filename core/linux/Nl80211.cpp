/*
 * Asks the kernel for the SSID of a wireless interface over generic netlink. This takes two round
 * trips on one socket: the first turns the family name "nl80211" into the id the kernel gave it at
 * run time, the second sends the interface query to that id. The encode and parse functions handle
 * bytes alone, and ssid() joins them with the socket. A failure at one step ends the query with no
 * SSID.
 */
#include "core/linux/Nl80211.h"

#include "core/linux/NetlinkMessage.h"
#include "core/linux/NetlinkSocket.h"

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>
#include <net/if.h>

namespace orvane::sys {

namespace {

// A generic netlink request of `command` to the family `type`, before its attributes.
std::vector<uint8_t> genericRequest(uint16_t type, uint8_t command, uint32_t sequence)
{
    genlmsghdr genl{};
    genl.cmd = command;
    genl.version = 1;
    return netlinkRequest(type, NLM_F_REQUEST, sequence, genl);
}

// The attributes of the first generic netlink message of `sequence`; none when the
// datagram holds an error for it or is malformed.
std::optional<std::span<const uint8_t>> genericAttributes(std::span<const uint8_t> datagram, uint32_t sequence)
{
    // Stays empty if the first message of `sequence` is an error, a DONE or too short for the
    // generic header.
    std::optional<std::span<const uint8_t>> attributes;
    const bool wellFormed = forEachMessage(datagram, [&](const nlmsghdr& header, std::span<const uint8_t> payload) {
        if (header.nlmsg_seq != sequence)
            return true;
        const bool answer = header.nlmsg_type != NLMSG_ERROR && header.nlmsg_type != NLMSG_DONE;
        if (answer && payload.size() >= GENL_HDRLEN)
            attributes = payload.subspan(GENL_HDRLEN);
        // Stops at the first message that matches, whether or not it was a usable answer.
        return false;
    });
    return wellFormed ? attributes : std::nullopt;
}

// Sends one request and gives the kernel's first answer.
std::optional<std::span<const uint8_t>> exchange(NetlinkSocket& socket, const std::vector<uint8_t>& request)
{
    if (!socket.send(request))
        return std::nullopt;
    // The span points into the socket's buffer, so an answer has to be parsed before the next
    // exchange overwrites it.
    return socket.receive();
}

} // namespace

std::vector<uint8_t> encodeGetFamilyRequest(const std::string& family, uint32_t sequence)
{
    auto request = genericRequest(GENL_ID_CTRL, CTRL_CMD_GETFAMILY, sequence);
    // The name goes out as a C string, with its terminating zero counted: "nl80211" takes 8 bytes.
    appendAttribute(request, CTRL_ATTR_FAMILY_NAME, family.c_str(), family.size() + 1);
    return request;
}

std::optional<uint16_t> parseFamilyId(std::span<const uint8_t> datagram, uint32_t sequence)
{
    const auto attrs = genericAttributes(datagram, sequence);
    if (!attrs)
        return std::nullopt;
    const auto id = findAttribute(*attrs, CTRL_ATTR_FAMILY_ID);
    // readStruct fills a short payload with zeros, which would pass for an id, so the size is
    // checked first.
    if (!id || id->size() < sizeof(uint16_t))
        return std::nullopt;
    return readStruct<uint16_t>(*id);
}

std::vector<uint8_t> encodeGetInterfaceRequest(uint16_t familyId, uint32_t ifindex, uint32_t sequence)
{
    auto request = genericRequest(familyId, NL80211_CMD_GET_INTERFACE, sequence);
    appendAttribute(request, NL80211_ATTR_IFINDEX, &ifindex, sizeof ifindex);
    return request;
}

std::optional<std::string> parseInterfaceSsid(std::span<const uint8_t> datagram, uint32_t sequence)
{
    const auto attrs = genericAttributes(datagram, sequence);
    if (!attrs)
        return std::nullopt;
    const auto ssid = findAttribute(*attrs, NL80211_ATTR_SSID);
    // A hidden network or an interface that is not connected may have no name; an empty SSID is
    // treated like a missing one.
    if (!ssid || ssid->empty())
        return std::nullopt;
    // An SSID is raw bytes without a terminator, so its length comes from the attribute.
    return std::string(ssid->begin(), ssid->end());
}

std::optional<std::string> NetlinkNl80211::ssid(const std::string& interface)
{
    // Index 0 means that no interface has this name.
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
    // The new sequence number keeps a leftover answer to the first request from being read as the
    // interface's.
    const auto reply = exchange(socket, encodeGetInterfaceRequest(*familyId, ifindex, 2));
    if (!reply)
        return std::nullopt;
    return parseInterfaceSsid(*reply, 2);
}

} // namespace orvane::sys
