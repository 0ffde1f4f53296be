#pragma once

#include "core/linux/NetlinkSocket.h"
#include "core/linux/SysRoot.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane::sys {

// rtnetlink's question which way a packet to `destination` (IPv4, network byte order) would
// go, as `ip route get` asks it: the kernel answers after its policy rules, and nothing is sent.
std::vector<uint8_t> encodeRouteRequest(uint32_t destination, uint32_t sequence);

// The index of the output interface in the kernel's answer to `sequence`; none when the answer
// is an error (no route) or malformed.
std::optional<uint32_t> parseRouteInterface(std::span<const uint8_t> datagram, uint32_t sequence);

// rtnetlink's request for one interface by its index, without its statistics.
std::vector<uint8_t> encodeLinkRequest(uint32_t index, uint32_t sequence);

// The name of interface `index` in the kernel's answer to `sequence`; none when the answer is
// an error, speaks of another interface or is malformed.
std::optional<std::string> parseLinkName(std::span<const uint8_t> datagram, uint32_t sequence, uint32_t index);

// One rtnetlink request and the kernel's answer.
class RouteNetlink {
public:
    virtual ~RouteNetlink() = default;
    // The datagram that answers the request (its sequence); none when the kernel could not be asked.
    virtual std::optional<std::vector<uint8_t>> exchange(std::span<const uint8_t> request) = 0;
};

// The kernel's rtnetlink on a socket kept open between requests. Not safe for concurrent use.
class KernelRouteNetlink final : public RouteNetlink {
public:
    KernelRouteNetlink();
    std::optional<std::vector<uint8_t>> exchange(std::span<const uint8_t> request) override;

private:
    NetlinkSocket socket_;
};

// The kernel's rtnetlink for the root "/"; nothing for a fixture tree, which has only its route table.
std::unique_ptr<RouteNetlink> makeRouteNetlink(const SysRoot& root);

} // namespace orvane::sys
