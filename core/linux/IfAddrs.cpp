#include "core/linux/IfAddrs.h"

#include "core/linux/NetlinkMessage.h"
#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <arpa/inet.h>
#include <iterator>
#include <linux/if_addr.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <type_traits>

namespace orvane::sys {

// The kernel's 32-bit link statistics are its 64-bit counters cut to their low 32 bits.
static_assert(std::is_same_v<decltype(rtnl_link_stats::rx_bytes), __u32>);
static_assert(std::is_same_v<decltype(rtnl_link_stats::tx_bytes), __u32>);

namespace {

constexpr auto netlinkTimeout = std::chrono::seconds(1);
constexpr size_t netlinkBuffer = 32 * 1024;
// /proc/net/dev: bytes is the first receive field and the first transmit one is the ninth.
constexpr size_t transmitBytesField = 8;

std::optional<IfAddr> netDevLine(std::string_view line)
{
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = trim(line.substr(0, colon));
    if (name.empty() || name.find_first_of(" |") != std::string_view::npos)
        return std::nullopt;
    std::optional<uint64_t> received, transmitted;
    size_t index = 0;
    for (std::string_view word : Words(line.substr(colon + 1))) {
        if (index == 0)
            received = parseUnsigned(word);
        else if (index == transmitBytesField)
            transmitted = parseUnsigned(word);
        ++index;
    }
    if (!received || !transmitted)
        return std::nullopt;
    IfAddr entry{std::string(name), IfAddr::Family::packet, 0, {}};
    entry.counters = IfAddr::LinkCounters{static_cast<uint32_t>(*received), static_cast<uint32_t>(*transmitted)};
    return entry;
}

// An RTM_NEWADDR message's IPv4 entry: the local address (the peer's for point-to-point links
// is IFA_ADDRESS) under the address's label.
std::optional<IfAddr> addressMessage(std::span<const uint8_t> payload)
{
    const size_t header = NLMSG_ALIGN(sizeof(ifaddrmsg));
    if (payload.size() < header || readStruct<ifaddrmsg>(payload).ifa_family != AF_INET)
        return std::nullopt;
    const auto attributes = payload.subspan(header);
    auto address = findAttribute(attributes, IFA_LOCAL);
    if (!address)
        address = findAttribute(attributes, IFA_ADDRESS);
    const auto label = findAttribute(attributes, IFA_LABEL);
    if (!address || address->size() != sizeof(uint32_t) || !label || label->empty())
        return std::nullopt;
    IfAddr entry;
    entry.name.assign(reinterpret_cast<const char*>(label->data()), label->size());
    entry.name.resize(std::strlen(entry.name.c_str()));
    entry.family = IfAddr::Family::inet;
    std::memcpy(&entry.ipv4, address->data(), sizeof entry.ipv4);
    return entry;
}

std::vector<uint8_t> ipv4DumpRequest(uint32_t sequence)
{
    ifaddrmsg request{};
    request.ifa_family = AF_INET;
    return dumpRequest(RTM_GETADDR, sequence, request);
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

std::vector<IfAddr> parseNetDev(std::string_view text)
{
    std::vector<IfAddr> entries;
    for (std::string_view line : Lines(text))
        if (auto entry = netDevLine(line))
            entries.push_back(std::move(*entry));
    return entries;
}

AddressBatch parseAddressReply(std::span<const uint8_t> datagram, uint32_t sequence)
{
    AddressBatch batch;
    const auto progress = forEachDumpMessage(datagram, sequence, [&](uint16_t type, std::span<const uint8_t> payload) {
        if (type == RTM_NEWADDR)
            if (auto entry = addressMessage(payload))
                batch.entries.push_back(std::move(*entry));
    });
    batch.done = progress == DumpProgress::done;
    batch.failed = progress == DumpProgress::failed;
    return batch;
}

LiveIfAddrs::LiveIfAddrs() : netDev_("/proc/net/dev") {}

std::optional<std::vector<IfAddr>> LiveIfAddrs::list() const
{
    const auto netDev = netDev_.read();
    if (!netDev)
        return std::nullopt;
    auto entries = parseNetDev(*netDev);
    const auto addresses = ipv4Addresses();
    if (!addresses)
        return std::nullopt;
    entries.insert(entries.end(), addresses->begin(), addresses->end());
    return entries;
}

std::optional<std::vector<IfAddr>> LiveIfAddrs::ipv4Addresses() const
{
    if (!rtnetlink_)
        rtnetlink_.emplace(NETLINK_ROUTE, netlinkTimeout, netlinkBuffer);
    auto addresses = dumpIpv4Addresses(*rtnetlink_);
    // A socket that failed may hold the rest of an answer or be unusable; the next call opens another.
    if (!addresses)
        rtnetlink_.reset();
    return addresses;
}

std::optional<std::vector<IfAddr>> LiveIfAddrs::dumpIpv4Addresses(NetlinkSocket& socket) const
{
    const uint32_t sequence = ++sequence_;
    if (!socket.send(ipv4DumpRequest(sequence)))
        return std::nullopt;
    std::vector<IfAddr> addresses;
    for (;;) {
        const auto datagram = socket.receive();
        if (!datagram)
            return std::nullopt;
        auto batch = parseAddressReply(*datagram, sequence);
        if (batch.failed)
            return std::nullopt;
        std::move(batch.entries.begin(), batch.entries.end(), std::back_inserter(addresses));
        if (batch.done)
            return addresses;
    }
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
        return std::make_unique<LiveIfAddrs>();
    return std::make_unique<FixtureIfAddrs>(root);
}

std::optional<std::string> numericHost(uint32_t ipv4)
{
    in_addr address{};
    address.s_addr = ipv4;
    char host[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &address, host, sizeof host) == nullptr)
        return std::nullopt;
    return std::string(host);
}

} // namespace orvane::sys
