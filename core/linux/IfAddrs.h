#pragma once

#include "core/linux/KeptFile.h"
#include "core/linux/NetlinkSocket.h"
#include "core/linux/SysRoot.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::sys {

// One entry of the interface-address list, shaped like a getifaddrs entry.
struct IfAddr {
    enum class Family { inet, inet6, packet, other };

    // The 32-bit byte counters of a link entry's statistics; they wrap at 4 GiB.
    struct LinkCounters {
        uint32_t rxBytes = 0;
        uint32_t txBytes = 0;
        bool operator==(const LinkCounters&) const = default;
    };

    std::string name;
    Family family = Family::other;
    uint32_t ipv4 = 0;                    // inet entries: the address in network byte order
    std::optional<LinkCounters> counters; // packet entries that carry statistics

    bool operator==(const IfAddr&) const = default;
};

// The machine's interface addresses; nothing when the list cannot be read.
class IfAddrs {
public:
    virtual ~IfAddrs() = default;
    virtual std::optional<std::vector<IfAddr>> list() const = 0;
};

// The machine's own list, as getifaddrs gives it but cheaper to take every second: one link
// entry per line of /proc/net/dev with its counters cut to 32 bits (as the kernel's 32-bit link
// statistics are), then the IPv4 addresses from the kernel's address table over a kept rtnetlink
// socket (opened afresh after a failure). It leaves out the IPv6 addresses, which the network
// figures do not use, and fails whole, like getifaddrs, when either part cannot be read. Not safe
// for concurrent use.
class LiveIfAddrs final : public IfAddrs {
public:
    LiveIfAddrs();
    std::optional<std::vector<IfAddr>> list() const override;

private:
    std::optional<std::vector<IfAddr>> ipv4Addresses() const;
    std::optional<std::vector<IfAddr>> dumpIpv4Addresses(NetlinkSocket& socket) const;

    KeptFile netDev_;
    mutable std::optional<NetlinkSocket> rtnetlink_;
    mutable uint32_t sequence_ = 0;
};

// The list recorded in a fixture tree's ifaddrs.tsv; a tree without that file has no interfaces.
class FixtureIfAddrs final : public IfAddrs {
public:
    explicit FixtureIfAddrs(SysRoot root) : root_(std::move(root)) {}
    std::optional<std::vector<IfAddr>> list() const override;

private:
    SysRoot root_;
};

// Tab-separated lines "name inet ADDRESS", "name inet6 ADDRESS" or "name packet RX TX", in
// the order getifaddrs lists them; '#' starts a comment. Malformed lines are skipped.
std::vector<IfAddr> parseIfAddrsTable(std::string_view text);

// The link entries of /proc/net/dev text; lines that are not "name: counters" are skipped.
std::vector<IfAddr> parseNetDev(std::string_view text);

// What one datagram of an IPv4 address dump holds: the address entries of `sequence`, named by
// their label. A dump ends with a DONE message; an ERROR message (or a malformed one) fails it.
struct AddressBatch {
    std::vector<IfAddr> entries;
    bool done = false;
    bool failed = false;
};
AddressBatch parseAddressReply(std::span<const uint8_t> datagram, uint32_t sequence);

// The live list for the root "/", the fixture's list for any other root.
std::unique_ptr<IfAddrs> makeIfAddrs(const SysRoot& root);

// The numeric text of an IPv4 address (network byte order); nothing when it cannot be converted.
std::optional<std::string> numericHost(uint32_t ipv4);

} // namespace orvane::sys
