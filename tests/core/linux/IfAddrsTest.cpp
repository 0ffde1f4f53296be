#include "core/linux/IfAddrs.h"

#include "core/linux/ReadFile.h"
#include "support/Fixtures.h"
#include "support/NetlinkDatagrams.h"

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <charconv>
#include <cstring>
#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

uint32_t ipv4(const char* text)
{
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return address.s_addr;
}

IfAddr inet(const char* name, const char* address) { return {name, IfAddr::Family::inet, ipv4(address), {}}; }
IfAddr inet6(const char* name) { return {name, IfAddr::Family::inet6, 0, {}}; }
IfAddr packet(const char* name, uint32_t rx, uint32_t tx)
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
    const TableCase cases[] = {
        {"every kind in order", "eth0\tpacket\t10\t20\neth0\tinet\t192.0.2.2\neth0\tinet6\tfe80::1\n",
         {packet("eth0", 10, 20), inet("eth0", "192.0.2.2"), inet6("eth0")}},
        {"counters up to 2^32 - 1", "eth0\tpacket\t4294967295\t0\n", {packet("eth0", 4294967295u, 0)}},
        {"a counter beyond 32 bits is malformed", "eth0\tpacket\t4294967296\t0\n", {}},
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

TEST(IfAddrsTest, NetDevGivesEachLinkWithItsCountersCutTo32Bits)
{
    const char* text = "Inter-|   Receive                                                |  Transmit\n"
                       " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls carrier compressed\n"
                       "    lo:  987654     100    0    0    0     0          0         0   987654     100    0    0    0     0       0          0\n"
                       "  eth0: 4294967306  5000    0    0    0     0          0         0 8589934594  4000    0    0    0     0       0          0\n"
                       "wlan0:1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n"
                       "  bad: 1 2 3\n"
                       "  odd: x 0 0 0 0 0 0 0 5 0 0 0 0 0 0 0\n"
                       " no colon here 1 2 3\n";
    const std::vector<IfAddr> expected = {packet("lo", 987654, 987654), packet("eth0", 10, 2), packet("wlan0", 1, 9)};
    EXPECT_EQ(parseNetDev(text), expected);
    EXPECT_TRUE(parseNetDev("").empty());
}

// An RTM_NEWADDR message: ifaddrmsg, then the attributes given.
std::vector<uint8_t> addressMessage(uint32_t sequence, uint8_t family, std::optional<uint32_t> local,
                                    std::optional<uint32_t> address, const char* label)
{
    ifaddrmsg header{};
    header.ifa_family = family;
    header.ifa_prefixlen = 24;
    std::vector<uint8_t> payload;
    test::append(payload, &header, sizeof header);
    if (address)
        test::appendAttribute(payload, IFA_ADDRESS, &*address, sizeof *address);
    if (local)
        test::appendAttribute(payload, IFA_LOCAL, &*local, sizeof *local);
    if (label)
        test::appendAttribute(payload, IFA_LABEL, label, std::strlen(label) + 1);
    return test::message(RTM_NEWADDR, sequence, payload);
}

TEST(IfAddrsTest, AddressDumpRepliesGiveTheIPv4EntriesOfTheirRequest)
{
    const auto done = test::message(NLMSG_DONE, 7, {0, 0, 0, 0});
    const auto loopback = addressMessage(7, AF_INET, ipv4("127.0.0.1"), ipv4("127.0.0.1"), "lo");
    struct Case {
        const char* what;
        std::vector<uint8_t> datagram;
        std::vector<IfAddr> entries;
        bool done;
        bool failed;
    };
    const Case cases[] = {
        {"one address, more to come", loopback, {inet("lo", "127.0.0.1")}, false, false},
        {"then done", test::join({loopback, done}), {inet("lo", "127.0.0.1")}, true, false},
        // On a point-to-point link IFA_ADDRESS is the peer; the local address is IFA_LOCAL.
        {"point to point",
         addressMessage(7, AF_INET, ipv4("10.8.0.2"), ipv4("10.8.0.1"), "tun0"),
         {inet("tun0", "10.8.0.2")}, false, false},
        {"address alone", addressMessage(7, AF_INET, std::nullopt, ipv4("192.0.2.2"), "eth0:1"),
         {inet("eth0:1", "192.0.2.2")}, false, false},
        {"another request's answer", addressMessage(6, AF_INET, ipv4("192.0.2.9"), std::nullopt, "eth1"), {}, false, false},
        {"an IPv6 entry", addressMessage(7, AF_INET6, std::nullopt, std::nullopt, "eth0"), {}, false, false},
        {"no label", addressMessage(7, AF_INET, ipv4("192.0.2.3"), std::nullopt, nullptr), {}, false, false},
        {"error", test::join({loopback, test::message(NLMSG_ERROR, 7, std::vector<uint8_t>(20, 0))}),
         {inet("lo", "127.0.0.1")}, false, true},
        {"length beyond the datagram", test::truncated(loopback, 20), {}, false, true},
    };
    for (const Case& c : cases) {
        const auto batch = parseAddressReply(c.datagram, 7);
        EXPECT_EQ(batch.entries, c.entries) << c.what;
        EXPECT_EQ(batch.done, c.done) << c.what;
        EXPECT_EQ(batch.failed, c.failed) << c.what;
    }
}

TEST(IfAddrsTest, NumericHostGivesDottedQuads)
{
    EXPECT_EQ(numericHost(ipv4("192.0.2.2")), "192.0.2.2");
    EXPECT_EQ(numericHost(ipv4("0.0.0.0")), "0.0.0.0");
    EXPECT_EQ(numericHost(ipv4("255.255.255.255")), "255.255.255.255");
}

uint64_t loopbackCounter(const char* which)
{
    const auto text = readLine("/sys/class/net/lo/statistics/" + std::string(which));
    uint64_t value = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

// The live list hands over the kernel's 32-bit statistics: the loopback's received
// counter equals the 64-bit sysfs counter cut to 32 bits, read around the walk.
TEST(IfAddrsTest, LiveLoopbackCountersAreTheLow32BitsOfTheKernelCounters)
{
    const LiveIfAddrs live;
    ASSERT_TRUE(live.list()); // a second list reads the kept file and socket again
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
    const uint64_t low = before & 0xFFFFFFFFu;
    const uint64_t high = after & 0xFFFFFFFFu;
    if (low <= high) {
        EXPECT_GE(counters->rxBytes, low);
        EXPECT_LE(counters->rxBytes, high);
    }
}

} // namespace
} // namespace orvane::sys
