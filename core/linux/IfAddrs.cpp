/*
 * Builds interface lists from the running kernel or from a recorded table, with `makeIfAddrs()`
 * choosing between them by the root. The live list takes the link entries from /proc/net/dev first
 * and appends the IPv4 entries that `ipv4Addresses()` gets from the kernel. The recorded one is
 * parsed line by line into the same `IfAddr` shape. A line that does not parse is dropped alone,
 * whereas a failed live read yields no list at all. The live socket and request buffer are kept
 * from call to call.
 */
#include "core/linux/IfAddrs.h"

#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace orvane::sys {

namespace {

// Room for this many addresses at first; the buffer doubles while the answer fills it.
constexpr size_t firstRequestCount = 16;
// /proc/net/dev: bytes is the first receive field and the first transmit one is the ninth.
constexpr size_t transmitBytesField = 8;

std::optional<IfAddr> netDevLine(std::string_view line)
{
    const size_t colon = line.find(':');
    // The two heading lines of /proc/net/dev have no colon and drop out here.
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = trim(line.substr(0, colon));
    if (name.empty() || name.find_first_of(" |") != std::string_view::npos)
        return std::nullopt;
    std::optional<uint64_t> received, transmitted;
    size_t index = 0;
    // Counting starts after the colon: in "eth0: 1000 5 0 0 0 0 0 0 2000 7" index 0 gives 1000
    // received and index 8 gives 2000 transmitted. A line with fewer than nine fields leaves
    // `transmitted` unset and is refused below, not reported as zero.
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
    entry.counters = IfAddr::LinkCounters{*received, *transmitted};
    return entry;
}

std::optional<IfAddr> parseLine(std::string_view line)
{
    const auto fields = tabSeparatedFields(line);
    // Ensures that `fields[2]` exists before the branches below read it; each branch then checks
    // its own exact count.
    if (fields.size() < 3 || fields[0].empty())
        return std::nullopt;
    IfAddr entry;
    entry.name = std::string(fields[0]);
    if (fields[1] == "inet" && fields.size() == 3) {
        in_addr address{};
        // `inet_pton` needs terminated text, hence the string copy, and returns 1 only for a valid
        // address. Its result is already in network byte order, so it is stored unswapped.
        if (::inet_pton(AF_INET, std::string(fields[2]).c_str(), &address) != 1)
            return std::nullopt;
        entry.family = IfAddr::Family::inet;
        entry.ipv4 = address.s_addr;
        return entry;
    }
    // The address text is neither checked nor kept; the entry only records that the name has an
    // IPv6 address.
    if (fields[1] == "inet6" && fields.size() == 3) {
        entry.family = IfAddr::Family::inet6;
        return entry;
    }
    if (fields[1] == "packet" && fields.size() == 4) {
        const auto rx = parseNumber<uint64_t>(fields[2]);
        const auto tx = parseNumber<uint64_t>(fields[3]);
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

std::vector<IfAddr> ipv4EntriesOf(std::span<const ifreq> requests)
{
    std::vector<IfAddr> entries;
    for (const ifreq& request : requests) {
        if (request.ifr_addr.sa_family != AF_INET)
            continue;
        IfAddr entry;
        // A name may fill the whole array without a terminator, so its length is bounded by the
        // array size.
        entry.name.assign(request.ifr_name, ::strnlen(request.ifr_name, sizeof request.ifr_name));
        entry.family = IfAddr::Family::inet;
        entry.ipv4 = reinterpret_cast<const sockaddr_in*>(&request.ifr_addr)->sin_addr.s_addr;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::vector<IfAddr>> LiveIfAddrs::list() const
{
    const auto netDev = netDev_.read();
    if (!netDev)
        return std::nullopt;
    // The text is a view into the buffer of `netDev_`, which the next read overwrites; the entries
    // own copies of their names and can outlive it.
    auto entries = parseNetDev(*netDev);
    const auto addresses = ipv4Addresses();
    if (!addresses)
        return std::nullopt;
    entries.insert(entries.end(), addresses->begin(), addresses->end());
    return entries;
}

std::optional<std::vector<IfAddr>> LiveIfAddrs::ipv4Addresses() const
{
    // The socket serves only as a handle for the ioctl and is opened on first use.
    if (!socket_)
        socket_.reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket_)
        return std::nullopt;
    if (requests_.empty())
        requests_.resize(firstRequestCount);
    for (;;) {
        ifconf answer{};
        // The length goes in as the buffer's size in bytes and comes back as the bytes filled, so
        // it is set anew for each attempt.
        answer.ifc_len = static_cast<int>(requests_.size() * sizeof(ifreq));
        answer.ifc_req = requests_.data();
        if (::ioctl(socket_.get(), SIOCGIFCONF, &answer) != 0) {
            // Dropping the socket makes the next call open a new one.
            socket_.reset();
            return std::nullopt;
        }
        const size_t count = static_cast<size_t>(answer.ifc_len) / sizeof(ifreq);
        // A full buffer may have cut the list short.
        if (count < requests_.size())
            return ipv4EntriesOf(std::span(requests_.data(), count));
        // With 20 addresses the first request fills all 16 places, the buffer grows to 32, and the
        // second returns 20 and ends the loop. The larger buffer stays for later calls.
        requests_.resize(requests_.size() * 2);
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
