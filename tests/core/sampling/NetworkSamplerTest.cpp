/*
 * Checks which interface the network sampler reports, its address and totals, and the rates it
 * forms from two successive samples. The fixture supplies a route table on disk, a fake interface
 * list and a fake clock, so a test moves the primary interface, the counters and the time
 * independently. A rate needs a valid earlier sample of the same interface, no counter that went
 * back, and time that has passed; otherwise it is 0 and the new sample becomes the reference. The
 * remaining tests use fixture trees and the live kernel counters.
 */
#include "core/sampling/NetworkSampler.h"

#include "support/FakeClock.h"
#include "support/Fixtures.h"
#include "support/RouteAnswers.h"

#include <arpa/inet.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using sys::IfAddr;

// The result is in network byte order, as in_addr stores it.
uint32_t ipv4(const char* text)
{
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return address.s_addr;
}

IfAddr inet(const char* name, const char* address) { return {name, IfAddr::Family::inet, ipv4(address), {}}; }
IfAddr packet(const char* name, uint64_t rx, uint64_t tx)
{
    return {name, IfAddr::Family::packet, 0, IfAddr::LinkCounters{rx, tx}};
}

// An entries value without a list stands for a failed call, which differs from an empty list: that
// call worked and found nothing.
class FakeIfAddrs final : public sys::IfAddrs {
public:
    std::optional<std::vector<IfAddr>> list() const override { return entries; }
    std::optional<std::vector<IfAddr>> entries = std::vector<IfAddr>{};
};

// A root of its own whose route table the test rewrites to move the primary interface.
class NetworkSamplerTest : public ::testing::Test {
protected:
    NetworkSamplerTest()
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a literal.
        char dir[] = "/tmp/orvane-route-XXXXXX";
        root.base = ::mkdtemp(dir);
        std::filesystem::create_directories(root.at("/proc/net"));
        setPrimary("eth0");
        auto owned = std::make_unique<FakeIfAddrs>();
        // The sampler takes ownership below; this plain pointer lets tests change the list and is
        // valid as long as the sampler lives.
        ifAddrs = owned.get();
        sampler = std::make_unique<NetworkSampler>(root, clock, std::move(owned));
    }
    ~NetworkSamplerTest() override { std::filesystem::remove_all(root.base); }

    // Rewrites the whole file, so at most one default route exists at a time; an empty name leaves
    // just the header, which means offline. Destination and mask of zero make the row a default
    // route.
    void setPrimary(const std::string& iface)
    {
        std::ofstream out(root.at("/proc/net/route"));
        out << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        if (!iface.empty())
            out << iface << "\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    }

    // Replaces the whole list, so an interface set earlier disappears.
    void setCounters(const char* iface, uint64_t rx, uint64_t tx)
    {
        ifAddrs->entries = std::vector<IfAddr>{packet(iface, rx, tx), inet(iface, "192.0.2.2")};
    }

    sys::SysRoot root;
    // Declared before the sampler and therefore destroyed after it. The sampler sees later changes
    // to this clock, so the clock has to outlive it.
    test::FakeClock clock;
    FakeIfAddrs* ifAddrs = nullptr;
    std::unique_ptr<NetworkSampler> sampler;
};

TEST_F(NetworkSamplerTest, FirstSampleHasNoRatesButTotals)
{
    setCounters("eth0", 1000, 200);
    // The fields are interface, address, rate down, rate up, total in and total out.
    EXPECT_EQ(sampler->sample(), (NetworkReading{"eth0", "192.0.2.2", 0, 0, 1000, 200}));
}

TEST_F(NetworkSamplerTest, RatesAreCounterGrowthOverTime)
{
    setCounters("eth0", 1'000'000, 100'000);
    sampler->sample();
    clock.advance(2s);
    setCounters("eth0", 4'000'000, 600'000);
    const auto reading = sampler->sample();
    // 3000000 bytes in 2 seconds.
    EXPECT_DOUBLE_EQ(reading.downPerSec, 1'500'000);
    EXPECT_DOUBLE_EQ(reading.upPerSec, 250'000);
    EXPECT_EQ(reading.totalIn, 4'000'000u);
}

TEST_F(NetworkSamplerTest, SamplesWithoutUsableIntervalReportNoRates)
{
    struct Case {
        const char* what;
        std::chrono::nanoseconds step;
        uint32_t rx;
        uint32_t tx;
    };
    // 5000 is a shorthand for growth by 5000 bytes; 10 is the literal value of a counter that
    // started over.
    const Case cases[] = {
        {"same timestamp", 0s, 5000, 5000},
        {"received counter reset", 1s, 10, 5000},
        {"sent counter reset", 1s, 5000, 10},
    };
    for (const auto& c : cases) {
        setCounters("eth0", 4'294'000'000u, 4'294'000'000u);
        clock.advance(1s);
        // Makes a fresh reference in each round; whatever rate it shows against the round before
        // is discarded.
        sampler->sample();
        clock.mono += c.step;
        setCounters("eth0", c.rx == 5000 ? 4'294'005'000u : c.rx, c.tx == 5000 ? 4'294'005'000u : c.tx);
        const auto reading = sampler->sample();
        // Both rates are checked in each case: one counter going back discards the other
        // direction's growth too.
        EXPECT_EQ(reading.downPerSec, 0) << c.what;
        EXPECT_EQ(reading.upPerSec, 0) << c.what;
    }
}

// The interval is the monotonic clock's: a wall clock stepped back or ahead between two
// samples neither inflates the rate (and the month's total) nor hides it.
TEST_F(NetworkSamplerTest, WallClockStepsDoNotBendTheRates)
{
    for (const auto wallStep : {-800ms, -5000ms, 0ms, 3'600'000ms}) {
        setCounters("eth0", 1'000'000, 2'000'000);
        sampler->sample();
        // The monotonic clock moves by one second in each round while the wall clock moves by that
        // second plus the step, so a rate based on the wall clock would differ from 125000000 in
        // each round but the one with no step.
        clock.mono += 1s;
        clock.wallTime += wallStep + 1s;
        setCounters("eth0", 126'000'000, 2'500'000);
        const auto reading = sampler->sample();
        EXPECT_DOUBLE_EQ(reading.downPerSec, 125'000'000) << wallStep.count();
        EXPECT_DOUBLE_EQ(reading.upPerSec, 500'000) << wallStep.count();
        clock.advance(1s);
    }
}

// The counters are the kernel's 64-bit ones: passing 2^32 is traffic like any other, which a
// 32-bit copy would have read as a wrap, that is as a second of nothing.
TEST_F(NetworkSamplerTest, CountersAcross2To32KeepTheirRates)
{
    struct Case {
        const char* what;
        uint64_t before;
        uint64_t after;
    };
    // 2^32 is 4294967296, and the first three cases pass it. The last starts at five times that
    // value, where the upper half of the counter no longer changes.
    const Case cases[] = {
        {"just below to just above", 4'294'967'000u, 4'294'968'000u},
        {"1 Gbit/s for a second across", 4'200'000'000u, 4'325'000'000u},
        {"10 Gbit/s for a second across", 4'000'000'000u, 5'250'000'000u},
        {"far above", (uint64_t{5} << 32) + 100, (uint64_t{5} << 32) + 1'100},
    };
    for (const auto& c : cases) {
        setCounters("eth0", c.before, c.before);
        clock.advance(1s);
        sampler->sample();
        clock.advance(1s);
        setCounters("eth0", c.after, c.after);
        const auto reading = sampler->sample();
        EXPECT_DOUBLE_EQ(reading.downPerSec, double(c.after - c.before)) << c.what;
        EXPECT_DOUBLE_EQ(reading.upPerSec, double(c.after - c.before)) << c.what;
        EXPECT_EQ(reading.totalIn, c.after) << c.what;
    }
}

TEST_F(NetworkSamplerTest, AfterAResetTheNextSampleMeasuresAgain)
{
    setCounters("eth0", 9'000'000'000u, 0);
    sampler->sample();
    clock.advance(1s);
    setCounters("eth0", 700, 0);
    // The lower counter gives no rate but is kept as the reference, so the next sample yields 1700
    // - 700 = 1000.
    EXPECT_EQ(sampler->sample().downPerSec, 0);
    clock.advance(1s);
    setCounters("eth0", 1700, 0);
    EXPECT_DOUBLE_EQ(sampler->sample().downPerSec, 1000);
}

TEST_F(NetworkSamplerTest, ChangedOrMissingInterfaceRestartsTheMeasurement)
{
    setCounters("eth0", 1000, 1000);
    sampler->sample();

    setPrimary("wlan0");
    setCounters("wlan0", 9000, 9000);
    clock.advance(1s);
    // Counters of different interfaces are unrelated: 9000 - 1000 would have shown 8000 bytes that
    // were never transferred in that second.
    EXPECT_EQ(sampler->sample(), (NetworkReading{"wlan0", "192.0.2.2", 0, 0, 9000, 9000}));

    setPrimary("");
    clock.advance(1s);
    const auto offline = sampler->sample();
    EXPECT_EQ(offline, NetworkReading{});
    EXPECT_FALSE(offline.online());

    setPrimary("wlan0");
    setCounters("wlan0", 19000, 19000);
    clock.advance(1s);
    // The interface is the same as before the gap, but the offline sample cleared the reference,
    // so the growth of 10000 is not reported.
    EXPECT_EQ(sampler->sample().downPerSec, 0);
}

TEST_F(NetworkSamplerTest, AFailedCounterReadIsNoReference)
{
    setCounters("eth0", 1000, 1000);
    sampler->sample();

    ifAddrs->entries.reset();
    clock.advance(1s);
    // The interface is still known from the route table; the address and totals are not.
    EXPECT_EQ(sampler->sample(), (NetworkReading{"eth0", "", 0, 0, 0, 0}));

    setCounters("eth0", 3'000'000'000u, 3'000'000'000u);
    clock.advance(1s);
    EXPECT_EQ(sampler->sample().downPerSec, 0) << "not the whole counter as one second's traffic";

    // A link entry without statistics is a failed read as well.
    ifAddrs->entries = std::vector<IfAddr>{{"eth0", IfAddr::Family::packet, 0, std::nullopt}};
    // This sample must not leave a zero behind as the reference, or the next one would report
    // 3000001000 bytes in a second.
    clock.advance(1s);
    EXPECT_EQ(sampler->sample().totalIn, 0u);
    setCounters("eth0", 3'000'001'000u, 3'000'001'000u);
    clock.advance(1s);
    EXPECT_EQ(sampler->sample().downPerSec, 0);
}

TEST_F(NetworkSamplerTest, AddressIsTheLastIPv4EntryOfThePrimaryInterface)
{
    ifAddrs->entries = std::vector<IfAddr>{
        packet("eth0", 1, 2),      inet("eth0", "10.0.0.1"), inet("eth0", "10.0.0.2"),
        inet("eth0:1", "10.9.9.9"), inet("lo", "127.0.0.1"),
    };
    // The alias eth0:1 comes later in the list but is a different name, so it does not replace the
    // address.
    EXPECT_EQ(sampler->sample().localIP, "10.0.0.2");

    ifAddrs->entries = std::vector<IfAddr>{packet("eth0", 500, 600), {"eth0", IfAddr::Family::inet6, 0, {}}};
    clock.advance(1s);
    const auto noAddress = sampler->sample();
    EXPECT_EQ(noAddress.localIP, "");
    EXPECT_EQ(noAddress.totalIn, 500u);
    // The counters do not depend on an address: 500 - 1 bytes in one second.
    EXPECT_DOUBLE_EQ(noAddress.downPerSec, 499);
}

// With a full tunnel whose default route sits in a table of its own behind a rule, the
// primary interface is the tunnel the kernel would use, not the physical one of the main table.
TEST_F(NetworkSamplerTest, ThePrimaryInterfaceIsTheKernelsChoiceOverItsRules)
{
    // The route table on disk still names eth0 from the fixture's constructor, so a result of wg0
    // can come from the kernel's answer alone.
    auto kernel = std::make_unique<test::FakeRouteNetlink>();
    kernel->route = test::route_answers::wireguard;
    auto owned = std::make_unique<FakeIfAddrs>();
    owned->entries = std::vector<IfAddr>{packet("eth0", 9000, 9000), packet("wg0", 5000, 700),
                                         inet("eth0", "192.168.1.23"), inet("wg0", "10.2.0.2")};
    // A separate sampler, since the fixture's own is built without a route source.
    NetworkSampler tunnelled(root, clock, std::move(owned), std::move(kernel));
    EXPECT_EQ(tunnelled.sample(), (NetworkReading{"wg0", "10.2.0.2", 0, 0, 5000, 700}));
}

TEST(NetworkSamplerFixtureTest, ReadsTheFixtureTreesInterface)
{
    test::FakeClock clock;
    // A single sample from a new sampler, hence rates of 0 next to the stored totals.
    EXPECT_EQ(NetworkSampler(test::fixtureRoot("vm"), clock).sample(),
              (NetworkReading{"eth0", "192.0.2.2", 0, 0, 47015756, 1893402}));
    EXPECT_EQ(NetworkSampler(test::fixtureRoot("laptop-intel-hybrid"), clock).sample(),
              (NetworkReading{"wlan0", "192.168.1.23", 0, 0, 4294000000u, 301522110}));
    EXPECT_EQ(NetworkSampler(test::fixtureRoot("procs"), clock).sample(), NetworkReading{});
}

// Returns 0 if the file cannot be opened, as the value then stays as initialised.
uint64_t kernelCounter(const std::string& iface, const char* which)
{
    std::ifstream in("/sys/class/net/" + iface + "/statistics/" + which);
    uint64_t value = 0;
    in >> value;
    return value;
}

// The totals are the kernel's counters: read around the sample, they bound it.
TEST(NetworkSamplerLiveTest, PrimaryCountersFollowTheKernelCounters)
{
    NetworkSampler sampler;
    // Finds out which interface to read the counters of, before the measured sample is taken.
    const auto probe = sampler.sample();
    if (!probe.online())
        GTEST_SKIP() << "no default route on this machine";
    const uint64_t rxBefore = kernelCounter(probe.interface, "rx_bytes");
    const uint64_t txBefore = kernelCounter(probe.interface, "tx_bytes");
    // Must stay between the two pairs of reads: the counters only grow while the interface stays
    // up, so before <= sample <= after.
    const auto reading = sampler.sample();
    const uint64_t rxAfter = kernelCounter(probe.interface, "rx_bytes");
    const uint64_t txAfter = kernelCounter(probe.interface, "tx_bytes");
    // The bounds belong to the probed interface and say nothing about another, so the test is
    // skipped rather than failed.
    if (reading.interface != probe.interface)
        GTEST_SKIP() << "the primary interface changed";
    EXPECT_GE(reading.totalIn, rxBefore);
    EXPECT_LE(reading.totalIn, rxAfter);
    EXPECT_GE(reading.totalOut, txBefore);
    EXPECT_LE(reading.totalOut, txAfter);
}

} // namespace
} // namespace orvane
