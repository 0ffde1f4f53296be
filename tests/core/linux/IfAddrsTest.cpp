/*
 * Checks the ways an interface list is obtained: from a tab-separated fixture table, from net/dev
 * text and SIOCGIFCONF answers, and from the running kernel. Small builders make the expected
 * entries, so tests compare whole vectors and thereby order as well as content. Link entries carry
 * byte counters and no address, IPv4 entries an address and no counters. An empty list and a
 * failed walk are different results, which is why list() is tested for a value first.
 */
#include "core/linux/IfAddrs.h"

#include "core/linux/ReadFile.h"
#include "support/Fixtures.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

// The result stays in network byte order, as inet_pton writes it, and so matches the ipv4 field
// without swapping.
uint32_t ipv4(const char* text)
{
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return address.s_addr;
}

IfAddr inet(const char* name, const char* address) { return {name, IfAddr::Family::inet, ipv4(address), {}}; }
// An IPv6 entry records that the interface has such an address but not which: the ipv4 field is 0
// and the address text is dropped.
IfAddr inet6(const char* name) { return {name, IfAddr::Family::inet6, 0, {}}; }
IfAddr packet(const char* name, uint64_t rx, uint64_t tx)
{
    return {name, IfAddr::Family::packet, 0, IfAddr::LinkCounters{rx, tx}};
}

struct TableCase {
    const char* what;
    const char* text;
    std::vector<IfAddr> entries;
};

TEST(IfAddrsTest, ParsesTheFixtureTable)
{
    // A bad line costs just itself: after the truncated 192.0.2 the lo line is still taken. The
    // large counters need a full 64-bit path, since 32 bits would turn 4294967296 into 0 and
    // 8589934594 into 2; one past 2^64 - 1 drops the line instead of wrapping.
    const TableCase cases[] = {
        {"every kind in order", "eth0\tpacket\t10\t20\neth0\tinet\t192.0.2.2\neth0\tinet6\tfe80::1\n",
         {packet("eth0", 10, 20), inet("eth0", "192.0.2.2"), inet6("eth0")}},
        {"counters across 2^32", "eth0\tpacket\t4294967296\t8589934594\n", {packet("eth0", 4294967296u, 8589934594u)}},
        {"counters up to 2^64 - 1", "eth0\tpacket\t18446744073709551615\t0\n",
         {packet("eth0", 18446744073709551615u, 0)}},
        {"a counter beyond 64 bits is malformed", "eth0\tpacket\t18446744073709551616\t0\n", {}},
        {"comments and blank lines", "# name kind value\n\nlo\tinet\t127.0.0.1\n", {inet("lo", "127.0.0.1")}},
        {"a bad address is skipped", "eth0\tinet\t192.0.2\nlo\tinet\t127.0.0.1\n", {inet("lo", "127.0.0.1")}},
        {"missing counters", "eth0\tpacket\t10\n", {}},
        {"unknown kind", "eth0\tlink\t10\t20\n", {}},
        {"spaces are no separators", "eth0 inet 192.0.2.2\n", {}},
        {"no trailing newline", "wlan0\tpacket\t1\t2", {packet("wlan0", 1, 2)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseIfAddrsTable(c.text), c.entries) << c.what;
}

TEST(IfAddrsTest, FixtureRootsUseTheirOwnTable)
{
    const auto vm = makeIfAddrs(test::fixtureRoot("vm"))->list();
    ASSERT_TRUE(vm);
    EXPECT_EQ(vm->size(), 6u);
    EXPECT_EQ(vm->at(1), packet("eth0", 47015756, 1893402));

    // A tree without the table has no interfaces, which is not a failed walk.
    const auto none = makeIfAddrs(test::fixtureRoot("procs"))->list();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(IfAddrsTest, NetDevGivesEachLinkWithItsWholeCounters)
{
    // Received bytes are the first number after the colon and sent bytes the ninth, so wlan0 gives
    // 1 and 9, even with no space after the colon. The bad line has no ninth number and the odd
    // one starts with a letter; both are left out, as are the two headings and the line without a
    // colon.
    const char* text = "Inter-|   Receive                                                |  Transmit\n"
                       " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls carrier compressed\n"
                       "    lo:  987654     100    0    0    0     0          0         0   987654     100    0    0    0     0       0          0\n"
                       "  eth0: 4294967306  5000    0    0    0     0          0         0 8589934594  4000    0    0    0     0       0          0\n"
                       "wlan0:1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n"
                       "  bad: 1 2 3\n"
                       "  odd: x 0 0 0 0 0 0 0 5 0 0 0 0 0 0 0\n"
                       " no colon here 1 2 3\n";
    const std::vector<IfAddr> expected = {packet("lo", 987654, 987654), packet("eth0", 4294967306u, 8589934594u), packet("wlan0", 1, 9)};
    EXPECT_EQ(parseNetDev(text), expected);
    EXPECT_TRUE(parseNetDev("").empty());
}

ifreq request(const char* label, int family, const char* address)
{
    ifreq entry{};
    // At most 15 characters are copied into the zeroed 16-byte name, so a terminating null is
    // left; a-fifteen-chars fills it to the limit.
    std::memcpy(entry.ifr_name, label, std::min(std::strlen(label), sizeof entry.ifr_name - 1));
    entry.ifr_addr.sa_family = static_cast<sa_family_t>(family);
    // The IPv4 layout is laid over the generic address for the AF_INET6 request too; that entry is
    // to be dropped by its family alone.
    reinterpret_cast<sockaddr_in*>(&entry.ifr_addr)->sin_addr.s_addr = ipv4(address);
    return entry;
}

// What SIOCGIFCONF answers: one request per IPv4 address under its label (an alias has its own).
TEST(IfAddrsTest, AddressRequestsGiveTheIPv4EntriesUnderTheirLabels)
{
    const ifreq answer[] = {request("lo", AF_INET, "127.0.0.1"), request("eth0", AF_INET, "192.0.2.2"),
                            request("eth0:1", AF_INET, "192.0.2.3"), request("odd", AF_INET6, "0.0.0.0"),
                            request("a-fifteen-chars", AF_INET, "10.8.0.2")};
    const std::vector<IfAddr> expected = {inet("lo", "127.0.0.1"), inet("eth0", "192.0.2.2"),
                                          inet("eth0:1", "192.0.2.3"), inet("a-fifteen-chars", "10.8.0.2")};
    EXPECT_EQ(ipv4EntriesOf(answer), expected);
    EXPECT_TRUE(ipv4EntriesOf({}).empty());
}

TEST(IfAddrsTest, NumericHostGivesDottedQuads)
{
    EXPECT_EQ(numericHost(ipv4("192.0.2.2")), "192.0.2.2");
    EXPECT_EQ(numericHost(ipv4("0.0.0.0")), "0.0.0.0");
    EXPECT_EQ(numericHost(ipv4("255.255.255.255")), "255.255.255.255");
}

// Gives 0 when the file cannot be read or does not start with a number.
uint64_t loopbackCounter(const char* which)
{
    const auto text = readLine("/sys/class/net/lo/statistics/" + std::string(which));
    uint64_t value = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

// The live list hands over the kernel's 64-bit statistics: the loopback's received counter
// lies between the sysfs counter read before and after the walk.
TEST(IfAddrsTest, LiveLoopbackCountersAreTheKernelCounters)
{
    const LiveIfAddrs live;
    ASSERT_TRUE(live.list()); // a second list reads the kept file and asks the kept socket again
    // Loopback traffic may go on during the test, so equality cannot be asked for; the order of
    // these three reads matters.
    const uint64_t before = loopbackCounter("rx_bytes");
    const auto entries = live.list();
    const uint64_t after = loopbackCounter("rx_bytes");
    ASSERT_TRUE(entries);

    std::optional<IfAddr::LinkCounters> counters;
    bool hasLoopbackAddress = false;
    for (const auto& entry : *entries) {
        if (entry.name == "lo" && entry.family == IfAddr::Family::packet)
            counters = entry.counters;
        if (entry.name == "lo" && entry.family == IfAddr::Family::inet)
            hasLoopbackAddress = numericHost(entry.ipv4) == "127.0.0.1";
    }
    ASSERT_TRUE(counters);
    EXPECT_TRUE(hasLoopbackAddress);
    EXPECT_GE(counters->rxBytes, before);
    EXPECT_LE(counters->rxBytes, after);
}

} // namespace
} // namespace orvane::sys
