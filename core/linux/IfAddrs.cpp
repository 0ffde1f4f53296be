#include "core/linux/IfAddrs.h"

#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_link.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <type_traits>

namespace orvane::sys {

// The byte counters glibc hands over for a link are the kernel's 32-bit statistics.
static_assert(std::is_same_v<decltype(rtnl_link_stats::rx_bytes), __u32>);
static_assert(std::is_same_v<decltype(rtnl_link_stats::tx_bytes), __u32>);

namespace {

IfAddr entryOf(const ifaddrs& entry)
{
    IfAddr out;
    out.name = entry.ifa_name != nullptr ? entry.ifa_name : "";
    switch (entry.ifa_addr->sa_family) {
    case AF_INET:
        out.family = IfAddr::Family::inet;
        out.ipv4 = reinterpret_cast<const sockaddr_in*>(entry.ifa_addr)->sin_addr.s_addr;
        break;
    case AF_INET6:
        out.family = IfAddr::Family::inet6;
        break;
    case AF_PACKET:
        out.family = IfAddr::Family::packet;
        if (entry.ifa_data != nullptr) {
            const auto* stats = static_cast<const rtnl_link_stats*>(entry.ifa_data);
            out.counters = IfAddr::LinkCounters{stats->rx_bytes, stats->tx_bytes};
        }
        break;
    default:
        break;
    }
    return out;
}

std::optional<IfAddr> parseLine(std::string_view line)
{
    const auto fields = tabSeparatedFields(line);
    if (fields.size() < 3 || fields[0].empty())
        return std::nullopt;
    IfAddr entry;
    entry.name = std::string(fields[0]);
    if (fields[1] == "inet" && fields.size() == 3) {
        in_addr address{};
        if (::inet_pton(AF_INET, std::string(fields[2]).c_str(), &address) != 1)
            return std::nullopt;
        entry.family = IfAddr::Family::inet;
        entry.ipv4 = address.s_addr;
        return entry;
    }
    if (fields[1] == "inet6" && fields.size() == 3) {
        entry.family = IfAddr::Family::inet6;
        return entry;
    }
    if (fields[1] == "packet" && fields.size() == 4) {
        const auto rx = parseNumber<uint32_t>(fields[2]);
        const auto tx = parseNumber<uint32_t>(fields[3]);
        if (!rx || !tx)
            return std::nullopt;
        entry.family = IfAddr::Family::packet;
        entry.counters = IfAddr::LinkCounters{*rx, *tx};
        return entry;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<IfAddr>> SystemIfAddrs::list() const
{
    ifaddrs* head = nullptr;
    if (::getifaddrs(&head) != 0)
        return std::nullopt;
    std::vector<IfAddr> entries;
    for (const ifaddrs* entry = head; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr != nullptr)
            entries.push_back(entryOf(*entry));
    }
    ::freeifaddrs(head);
    return entries;
}

std::optional<std::vector<IfAddr>> FixtureIfAddrs::list() const
{
    const auto text = readFile(root_.at("/ifaddrs.tsv"));
    if (!text)
        return std::vector<IfAddr>{};
    return parseIfAddrsTable(*text);
}

std::vector<IfAddr> parseIfAddrsTable(std::string_view text)
{
    std::vector<IfAddr> entries;
    for (std::string_view line : Lines(text)) {
        if (line.empty() || line.front() == '#')
            continue;
        if (auto entry = parseLine(line))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

std::unique_ptr<IfAddrs> makeIfAddrs(const SysRoot& root)
{
    if (root.isLive())
        return std::make_unique<SystemIfAddrs>();
    return std::make_unique<FixtureIfAddrs>(root);
}

std::optional<std::string> numericHost(uint32_t ipv4)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = ipv4;
    char host[1025] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host, sizeof host, nullptr, 0,
                      NI_NUMERICHOST)
        != 0)
        return std::nullopt;
    return std::string(host);
}

} // namespace orvane::sys
