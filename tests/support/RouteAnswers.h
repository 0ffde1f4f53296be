#pragma once

#include "core/linux/NetlinkMessage.h"
#include "core/linux/RouteNetlink.h"
#include "support/NetlinkDatagrams.h"

#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::test {

inline std::vector<uint8_t> fromHex(std::string_view hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

// The kernel's answers to "which way to 1.1.1.1" (sequence 7), recorded in a private network
// namespace with eth0 (index 3, default route of the main table via 192.168.1.1) and wg0
// (index 2) laid out as a WireGuard full tunnel sets it up: a default route in table 51820 and
// the rules "not fwmark 51820 lookup 51820" and "lookup main suppress_prefixlength 0".
namespace route_answers {
// Through wg0 by table 51820 (RTA_TABLE 51820, RTA_OIF 2, RTA_PREFSRC 10.2.0.2).
inline const std::vector<uint8_t> wireguard = fromHex(
    "6800000018000000070000001f76000002200000fe0000010002000008000f00fe00000008000100010101010800040002000000"
    "080007000a020002080019000000000024000c000200000000000000000000000000000000000000000000000000000000000000");
// Without the rules: through eth0 by the main table (RTA_OIF 3, RTA_GATEWAY 192.168.1.1).
inline const std::vector<uint8_t> mainTable = fromHex(
    "7000000018000000070000001b77000002200000fe0000010002000008000f00fe00000008000100010101010800040003000000"
    "08000700c0a8011708000500c0a80101080019000000000024000c00020000000000000000000000000000000000000000000000"
    "0000000000000000");
// Without any default route: ENETUNREACH, with the request quoted back.
inline const std::vector<uint8_t> unreachable = fromHex(
    "380000000200000007000000457700009bffffff240000001a000100070000000000000002200000000000000000000008000100"
    "01010101");
} // namespace route_answers

// The kernel's answer to a link request (sequence 8) for interface `index` named `name`.
inline std::vector<uint8_t> linkAnswer(uint32_t index, const std::string& name)
{
    ifinfomsg link{};
    link.ifi_type = 65534; // ARPHRD_NONE, as a WireGuard device has
    link.ifi_index = static_cast<int>(index);
    link.ifi_flags = 0x10091; // up, running, lower up
    std::vector<uint8_t> payload;
    append(payload, &link, sizeof link);
    appendAttribute(payload, IFLA_IFNAME, name.c_str(), name.size() + 1);
    const uint32_t mtu = 1420;
    appendAttribute(payload, IFLA_MTU, &mtu, sizeof mtu);
    return message(RTM_NEWLINK, 8, payload);
}

// Answers route requests with `route` and link requests with `links` (by index), as answers to
// the request's own sequence; keeps the requests.
class FakeRouteNetlink final : public sys::RouteNetlink {
public:
    std::optional<std::vector<uint8_t>> exchange(std::span<const uint8_t> request) override
    {
        requests.emplace_back(request.begin(), request.end());
        const auto header = sys::readStruct<nlmsghdr>(request);
        std::optional<std::vector<uint8_t>> answer = route;
        if (header.nlmsg_type == RTM_GETLINK) {
            const auto asked = sys::readStruct<ifinfomsg>(request.subspan(NLMSG_HDRLEN)).ifi_index;
            answer.reset();
            for (const auto& [index, name] : links)
                if (static_cast<int>(index) == asked)
                    answer = linkAnswer(index, name);
        }
        if (answer)
            std::memcpy(answer->data() + offsetof(nlmsghdr, nlmsg_seq), &header.nlmsg_seq, sizeof header.nlmsg_seq);
        return answer;
    }

    std::optional<std::vector<uint8_t>> route;
    std::vector<std::pair<uint32_t, std::string>> links = {{2, "wg0"}, {3, "eth0"}};
    std::vector<std::vector<uint8_t>> requests;
};

} // namespace orvane::test
