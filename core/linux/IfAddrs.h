#pragma once

#include "core/linux/FileDescriptor.h"
#include "core/linux/KeptFile.h"
#include "core/linux/SysRoot.h"

#include <cstdint>
#include <net/if.h>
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

    // The byte counters of a link entry's statistics: the kernel's 64-bit ones, since 32-bit
    // copies wrap every 34 s at 1 Gbit/s and each wrap would lose an interval's bytes.
    struct LinkCounters {
        uint64_t rxBytes = 0;
        uint64_t txBytes = 0;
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
// entry per line of /proc/net/dev with its 64-bit counters, then the IPv4 addresses under their labels from one SIOCGIFCONF request on a
// kept socket (which sends nothing). It leaves out the IPv6 addresses, which the network figures
// do not use, and fails whole, like getifaddrs, when either part cannot be read. Not safe for
// concurrent use.
class LiveIfAddrs final : public IfAddrs {
public:
    LiveIfAddrs() : netDev_("/proc/net/dev") {}
    LiveIfAddrs(const LiveIfAddrs&) = delete;
    LiveIfAddrs& operator=(const LiveIfAddrs&) = delete;

    std::optional<std::vector<IfAddr>> list() const override;

private:
    std::optional<std::vector<IfAddr>> ipv4Addresses() const;

    KeptFile netDev_;
    mutable FileDescriptor socket_;
    mutable std::vector<ifreq> requests_;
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

// The IPv4 entries of a SIOCGIFCONF answer; entries of other families are skipped.
std::vector<IfAddr> ipv4EntriesOf(std::span<const ifreq> requests);

// The live list for the root "/", the fixture's list for any other root.
std::unique_ptr<IfAddrs> makeIfAddrs(const SysRoot& root);

// The numeric text of an IPv4 address (network byte order); nothing when it cannot be converted.
std::optional<std::string> numericHost(uint32_t ipv4);

} // namespace orvane::sys
