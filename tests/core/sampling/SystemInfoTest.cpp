/*
 * Tests the small readers for named system values, uptime and load average, first on fakes that
 * supply exact bytes and times, then on recorded or scratch trees, and last on the running
 * machine. Much of it concerns what callers get when data is missing or malformed: zero, an empty
 * string or three zeros, rather than an error. The fake clock makes the uptime arithmetic exact.
 */
#include "core/sampling/SystemInfo.h"

#include "FakePlatform.h"
#include "support/FakeClock.h"
#include "support/Fixtures.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SystemInfo, SysctlIntWidths)
{
    test::FakeSysctl sysctl;
    // Four-byte values are read as signed and then widened, so all ones must give -1 and not
    // 4294967295.
    sysctl.set("four.ones", uint32_t(0xFFFFFFFF));
    sysctl.set("four.positive", int32_t(12));
    sysctl.set("eight.negative", int64_t(-7));
    sysctl.set("eight.large", int64_t(1) << 40);
    // A structure wider than eight bytes cannot be an integer and reads as 0, the same answer as
    // an unknown name, so callers cannot tell these from a real zero.
    sysctl.set("too.wide", SwapUsage{});
    struct Case {
        const char* name;
        int64_t value;
    };
    const Case cases[] = {
        {"four.ones", -1}, {"four.positive", 12}, {"eight.negative", -7},
        {"eight.large", int64_t(1) << 40}, {"too.wide", 0}, {"no.such.name", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sysctlInt(sysctl, c.name), c.value) << c.name;
}

TEST(SystemInfo, SysctlString)
{
    test::FakeSysctl sysctl;
    // The explicit length of 10 keeps the bytes after the zero; the reader must stop at "Linux".
    sysctl.values["text"] = std::string("Linux\0junk", 10);
    sysctl.values["no.zero"] = "abc";
    sysctl.values["empty"] = "";
    // The literal is split because \x28 followed by "b" would be read as one longer hex escape.
    // The lone C3 gives one replacement character and leaves the "(" intact, and the cut four-byte
    // sequence F0 9F 98 gives three.
    sysctl.values["bad.utf8"] = std::string("a\xC3\x28" "b\xF0\x9F\x98\0", 9);
    sysctl.values["russian"] = std::string("Привет\0", 13);
    sysctl.values["shifting"] = "Linux\u202E\n" "xunil\u2028";
    EXPECT_EQ(sysctlString(sysctl, "text"), "Linux");
    EXPECT_EQ(sysctlString(sysctl, "no.zero"), "abc");
    EXPECT_EQ(sysctlString(sysctl, "empty"), "");
    EXPECT_EQ(sysctlString(sysctl, "missing"), "");
    EXPECT_EQ(sysctlString(sysctl, "bad.utf8"), "a\xEF\xBF\xBD(b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(sysctlString(sysctl, "russian"), "Привет");
    EXPECT_EQ(sysctlString(sysctl, "shifting"), "Linuxxunil"); // cleaned as every outside text is
}

TEST(SystemInfo, UptimeFromBootTimeOrTheFallback)
{
    test::FakeClock clock; // wall time 1'800'000'000 s
    test::FakeSysctl sysctl;
    const test::FakeSystemUptime fallback;
    EXPECT_DOUBLE_EQ(uptime(sysctl, fallback, clock), 42.5);

    // The microseconds are ignored: 1'800'000'000 minus 1'799'990'000 is exactly 10'000, where
    // counting the 999'999 would give about 9'999. The clock's own fraction does count, as the 1.5
    // seconds below show.
    sysctl.set("kern.boottime", BootTime{1'799'990'000, 999'999});
    EXPECT_DOUBLE_EQ(uptime(sysctl, fallback, clock), 10'000);
    clock.advance(std::chrono::milliseconds(1500));
    EXPECT_DOUBLE_EQ(uptime(sysctl, fallback, clock), 10'001.5);
}

TEST(SystemInfo, UptimeOnTrees)
{
    test::FakeClock clock;
    // Set to 600 seconds after the boot time recorded in the vm tree.
    clock.wallTime = std::chrono::system_clock::time_point(std::chrono::seconds(1797478008 + 600));
    EXPECT_DOUBLE_EQ(uptime(test::fixtureRoot("vm"), clock), 600);

    test::TempTree scratch;
    // Without a boot time line in /proc/stat, uptime has to come from the first number in
    // /proc/uptime; once that file is gone too, the result is 0.
    scratch.write("/proc/stat", "cpu0 1 2 3 4\n");
    scratch.write("/proc/uptime", "77.25 100.00\n");
    EXPECT_DOUBLE_EQ(uptime(scratch.root(), clock), 77.25);
    std::filesystem::remove(scratch.root().at("/proc/uptime"));
    EXPECT_DOUBLE_EQ(uptime(scratch.root(), clock), 0);
}

TEST(SystemInfo, LoadAverageIsAlwaysThreeValues)
{
    // Anything but three filled values counts as failure and gives zeros, so a partly filled
    // result never mixes with stale numbers.
    for (int filled : {-1, 0, 1, 2}) {
        EXPECT_EQ(loadAverage(test::FakeLoadAvg(filled)), (std::vector<double>{0, 0, 0})) << filled;
    }
    EXPECT_EQ(loadAverage(test::FakeLoadAvg(3)), (std::vector<double>{1.5, 2.5, 3.5}));
    EXPECT_EQ(loadAverage(test::fixtureRoot("arm-biglittle")), (std::vector<double>{5.12, 4.87, 4.02}));

    test::TempTree scratch;
    EXPECT_EQ(loadAverage(scratch.root()), (std::vector<double>{0, 0, 0}));
    // The file follows the same rule: two numbers are not padded to three but discarded.
    scratch.write("/proc/loadavg", "0.50 0.40\n");
    EXPECT_EQ(loadAverage(scratch.root()), (std::vector<double>{0, 0, 0}));
}

TEST(SystemInfo, SysctlOnTheTrees)
{
    EXPECT_EQ(sysctlInt(test::fixtureRoot("arm-biglittle"), "hw.perflevel1.logicalcpu"), 4);
    // A tree without this performance level answers 0, which callers can take as "no such level".
    EXPECT_EQ(sysctlInt(test::fixtureRoot("vm"), "hw.perflevel0.logicalcpu"), 0);
    EXPECT_EQ(sysctlInt(test::fixtureRoot("vm"), "kern.memorystatus_vm_pressure_level"), 1);
    EXPECT_EQ(sysctlString(test::fixtureRoot("vm"), "no.such.name"), "");
}

TEST(SystemInfo, LiveMachine)
{
    const sys::SysRoot live;
    EXPECT_GT(uptime(live), 0);
    EXPECT_EQ(loadAverage(live).size(), 3u);
    EXPECT_GT(sysctlInt(live, "hw.memsize"), 0);
    EXPECT_GT(sysctlInt(live, "hw.pagesize"), 0);
    const int64_t pressure = sysctlInt(live, "kern.memorystatus_vm_pressure_level");
    EXPECT_TRUE(pressure == 1 || pressure == 2 || pressure == 4) << pressure;
    EXPECT_FALSE(sysctlString(live, "kernel.ostype").empty());
}

} // namespace
} // namespace orvane
