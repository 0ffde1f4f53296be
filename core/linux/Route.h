#pragma once

#include "core/linux/KeptFile.h"
#include "core/linux/RouteNetlink.h"
#include "core/linux/SysRoot.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvane::sys {

// The interface of the IPv4 default route with the lowest metric, from the text of
// /proc/net/route (which shows the main routing table); ties go to the first row.
std::optional<std::string> parsePrimaryInterface(std::string_view routeTable);

// The primary IPv4 interface of the machine under a root, anew on every call: the one the
// kernel would send a packet to a public address through, after its policy rules (a VPN's
// full tunnel puts its default route in a table of its own behind a rule, which the main table
// does not show); the main table's default route when the kernel cannot be asked or has no
// answer. Not safe for concurrent use.
class Route {
public:
    // The latency probe's target, 1.1.1.1: asking the way to it sends nothing.
    static constexpr uint32_t publicDestination = 0x01010101;

    // The kernel is asked through `kernel`; without one only the main table is read.
    explicit Route(const SysRoot& root) : Route(root, makeRouteNetlink(root)) {}
    Route(const SysRoot& root, std::unique_ptr<RouteNetlink> kernel, uint32_t destination = publicDestination)
        : file_(root.at("/proc/net/route")), kernel_(std::move(kernel)), destination_(destination)
    {
    }

    std::optional<std::string> primaryInterface() const;

private:
    std::optional<std::string> kernelChoice() const;

    KeptFile file_;
    std::unique_ptr<RouteNetlink> kernel_;
    uint32_t destination_;
    mutable uint32_t sequence_ = 0;
};

} // namespace orvane::sys
