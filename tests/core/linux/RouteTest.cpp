/*
 * Checks the choice of the primary interface from the text of /proc/net/route, first on tables
 * built row by row and then on whole fixture trees. A row counts when it is up and both its
 * destination and its mask are zero; among those the lowest metric wins.
 */
#include "core/linux/Route.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

const std::string kHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT   \n";

// Destination, flags and mask are hexadecimal text as in the kernel's table, while the metric is
// decimal. The trailing blanks imitate the kernel's padding, which the parser has to tolerate.
std::string row(const std::string& iface, const std::string& destination, const std::string& flags, int metric,
                const std::string& mask)
{
    return iface + "\t" + destination + "\t0101A8C0\t" + flags + "\t0\t0\t" + std::to_string(metric) + "\t" + mask
        + "\t0\t0\t0      \n";
}

struct RouteCase {
    const char* what;
    std::string table;
    std::optional<std::string> primary;
};

TEST(RouteTest, PrimaryInterfaceIsTheLowestMetricDefaultRoute)
{
    const RouteCase cases[] = {
        {"one default route", kHeader + row("eth0", "00000000", "0003", 0, "00000000"), "eth0"},
        {"lowest metric wins", kHeader + row("wlan0", "00000000", "0003", 600, "00000000")
                                   + row("eth0", "00000000", "0003", 100, "00000000"),
         "eth0"},
        {"a tie goes to the first row", kHeader + row("wlan0", "00000000", "0003", 100, "00000000")
                                            + row("eth0", "00000000", "0003", 100, "00000000"),
         "wlan0"},
        {"a route that is not up is ignored", kHeader + row("eth0", "00000000", "0002", 0, "00000000")
                                                  + row("wlan0", "00000000", "0003", 600, "00000000"),
         "wlan0"},
        {"a subnet route is no default", kHeader + row("eth0", "0001A8C0", "0001", 0, "00FFFFFF"), std::nullopt},
        {"a default destination with a mask is no default",
         kHeader + row("eth0", "00000000", "0001", 0, "000000FF"), std::nullopt},
        {"only the header", kHeader, std::nullopt},
        {"empty text", "", std::nullopt},
        {"garbled rows are skipped", kHeader + "eth0\tzz\t\n" + "wlan0 00000000\n"
                                         + row("tun0", "00000000", "0001", 50, "00000000"),
         "tun0"},
        {"no trailing newline", kHeader + "ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0", "ppp0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsePrimaryInterface(c.table), c.primary) << c.what;
}

TEST(RouteTest, ReadsTheRouteTableOfAFixtureTree)
{
    EXPECT_EQ(Route(test::fixtureRoot("vm")).primaryInterface(), "eth0");
    // The wired default there is down; the wireless one is the way out.
    EXPECT_EQ(Route(test::fixtureRoot("laptop-intel-hybrid")).primaryInterface(), "wlan0");
    // A tree that yields no default route gives an empty result, not an empty name.
    EXPECT_EQ(Route(test::fixtureRoot("procs")).primaryInterface(), std::nullopt);
}

} // namespace
} // namespace orvane::sys
