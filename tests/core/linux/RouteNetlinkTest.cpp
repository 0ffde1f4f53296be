/*
 * Checks how the primary interface is found by asking the kernel over netlink, from the bytes of a
 * request to the final name. The encoders and parsers are tested first, on recorded and altered
 * datagrams. Then a Route is run over a fake netlink port, where a route answer yields an
 * interface index, a link answer turns that index into a name, and /proc/net/route in a scratch
 * tree serves as the fallback. One live test asks the running kernel.
 */
#include "core/linux/Route.h"
#include "core/linux/RouteNetlink.h"

#include "support/NetlinkDatagrams.h"
#include "support/RouteAnswers.h"
#include "support/TempTree.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

using test::fromHex;
using test::truncated;
using test::withByte;
namespace answers = test::route_answers;

TEST(RouteNetlinkTest, EncodesRequestsAsTheKernelExpects)
{
    // Byte for byte what the recording asked: RTM_GETROUTE for 1.1.1.1/32, no dump.
    EXPECT_EQ(encodeRouteRequest(Route::publicDestination, 7),
              fromHex("240000001a00010007000000000000000220000000000000000000000800010001010101"));
    // RTM_GETLINK for index 2, with IFLA_EXT_MASK asking to leave the statistics out.
    EXPECT_EQ(encodeLinkRequest(2, 8),
              fromHex("280000001200010008000000000000000000000002000000000000000000000008001d0008000000"));
}

TEST(RouteNetlinkTest, ReadsTheOutputInterfaceOfTheKernelsAnswer)
{
    // Each altered case changes one byte of an answer that is otherwise accepted, so a rejection
    // can be traced to that field. Offset 8 is the sequence in nlmsghdr, offset 16 the family that
    // opens rtmsg, and offset 46 the type of the attribute starting at 44.
    const std::pair<std::vector<uint8_t>, std::optional<uint32_t>> cases[] = {
        {answers::wireguard, 2},
        {answers::mainTable, 3},
        {answers::unreachable, std::nullopt},
        {withByte(answers::wireguard, 8, 6), std::nullopt},  // an answer to another request
        {withByte(answers::wireguard, 16, 10), std::nullopt}, // an IPv6 answer
        {withByte(answers::wireguard, 46, 6), std::nullopt},  // no RTA_OIF (it reads as RTA_PRIORITY)
        {truncated(answers::wireguard, 50), std::nullopt},     // shorter than its header says
        {truncated(answers::wireguard, 20), std::nullopt},
        {{}, std::nullopt},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(parseRouteInterface(cases[i].first, 7), cases[i].second) << i;
}

TEST(RouteNetlinkTest, ReadsTheNameOfTheAskedInterface)
{
    // The arguments after the datagram are the sequence and the interface index, and both must
    // match before the name is believed.
    EXPECT_EQ(parseLinkName(test::linkAnswer(2, "wg0"), 8, 2), "wg0");
    EXPECT_EQ(parseLinkName(test::linkAnswer(2, "wg0"), 8, 3), std::nullopt) << "another interface";
    EXPECT_EQ(parseLinkName(test::linkAnswer(2, "wg0"), 9, 2), std::nullopt) << "another request";
    // An empty name counts as no answer, so a caller never gets an interface called "".
    EXPECT_EQ(parseLinkName(test::linkAnswer(2, ""), 8, 2), std::nullopt);
    EXPECT_EQ(parseLinkName(truncated(test::linkAnswer(2, "wg0"), 30), 8, 2), std::nullopt);
    EXPECT_EQ(parseLinkName(answers::unreachable, 7, 2), std::nullopt);
}

// The primary interface is where the kernel would send a packet to a public address, rules and
// all; the main table's default route only when the kernel has no answer.
TEST(RouteNetlinkTest, PrimaryInterfaceFollowsTheKernelOverItsRules)
{
    struct Case {
        const char* what;
        std::optional<std::vector<uint8_t>> route;
        std::vector<std::pair<uint32_t, std::string>> links;
        std::optional<std::string> primary;
    };
    // eth1 is left out of the links on purpose: a result of eth1 can only have come from the table
    // file.
    const std::vector<std::pair<uint32_t, std::string>> both = {{2, "wg0"}, {3, "eth0"}};
    const Case cases[] = {
        {"a full tunnel in table 51820 behind a rule", answers::wireguard, both, "wg0"},
        {"the main table's own route", answers::mainTable, both, "eth0"},
        {"no route: the main table", answers::unreachable, both, "eth1"},
        {"no answer: the main table", std::nullopt, both, "eth1"},
        {"an interface gone before its name was asked: the main table", answers::wireguard, {{3, "eth0"}}, "eth1"},
    };
    test::TempTree tree;
    tree.write("/proc/net/route", "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                                  "eth1\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n");
    for (const auto& c : cases) {
        auto kernel = std::make_unique<test::FakeRouteNetlink>();
        kernel->route = c.route;
        kernel->links = c.links;
        // Route takes ownership of the fake, so the raw pointer is fetched before the move and is
        // valid only while this round's route lives.
        const auto* asked = kernel.get();
        const Route route(tree.root(), std::move(kernel));
        EXPECT_EQ(route.primaryInterface(), c.primary) << c.what;
        // Must stop the test, since front() on an empty vector is undefined.
        ASSERT_FALSE(asked->requests.empty()) << c.what;
        // A new Route numbers its questions from 1.
        EXPECT_EQ(asked->requests.front(), encodeRouteRequest(Route::publicDestination, 1)) << c.what;
    }
    EXPECT_EQ(Route(tree.root(), nullptr).primaryInterface(), "eth1") << "no kernel to ask, as in a fixture tree";
}

TEST(RouteNetlinkTest, EachQuestionHasItsOwnSequence)
{
    test::TempTree tree;
    auto kernel = std::make_unique<test::FakeRouteNetlink>();
    kernel->route = answers::wireguard;
    const auto* asked = kernel.get();
    const Route route(tree.root(), std::move(kernel));
    EXPECT_EQ(route.primaryInterface(), "wg0");
    EXPECT_EQ(route.primaryInterface(), "wg0");
    // Each call asks for the route and then for the link's name, so two calls make four requests:
    // nothing is remembered between them.
    ASSERT_EQ(asked->requests.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(readStruct<nlmsghdr>(asked->requests[i]).nlmsg_seq, i + 1);
}

// The live kernel: the way to this machine's own loopback address is the loopback interface.
TEST(RouteNetlinkLiveTest, TheKernelRoutesLoopbackThroughLo)
{
    // The tree holds no route table, so "lo" can only come from the kernel.
    test::TempTree tree;
    const Route route(tree.root(), std::make_unique<KernelRouteNetlink>(), htonl(INADDR_LOOPBACK));
    EXPECT_EQ(route.primaryInterface(), "lo");
    EXPECT_EQ(route.primaryInterface(), "lo") << "the kept socket answers again";
}

} // namespace
} // namespace orvane::sys
