#include "core/linux/IfAddrs.h"

#include "core/linux/ReadFile.h"
#include "support/Fixtures.h"

#include <arpa/inet.h>
#include <charconv>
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

// The live walk hands over the kernel's 32-bit statistics: the loopback's received
// counter equals the 64-bit sysfs counter cut to 32 bits, read around the walk.
TEST(IfAddrsTest, LiveLoopbackCountersAreTheLow32BitsOfTheKernelCounters)
{
    const uint64_t before = loopbackCounter("rx_bytes");
    const auto entries = SystemIfAddrs().list();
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
