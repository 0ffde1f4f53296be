/*
 * Checks how page counts, total memory, swap and the pressure level become one memory reading in
 * bytes. Most arithmetic tests feed sampleFrom with fake statistics and fake sysctl values; the
 * others run the sampler on fixture trees, a scratch tree or the live machine. Throughout, used
 * memory is the app, wired and compressed parts, while cached and free make up the rest.
 */
#include "core/sampling/MemorySampler.h"

#include "FakePlatform.h"
#include "support/Fixtures.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

constexpr int64_t page = 4096;

// A machine of 1000 pages whose counts add up exactly: 100 free, 150 wired, 50 compressed, 300
// external and 400 internal. The 20 purgeable pages are part of the internal ones. Each call to
// sample() reads the fakes afresh, so a test may change them in between.
struct Memory {
    test::FakeVmStatistics vm;
    test::FakeSysctl sysctl;

    Memory()
    {
        sysctl.set("hw.memsize", int64_t(1000) * page);
        sysctl.set("hw.pagesize", page);
        SwapUsage swap;
        swap.xsu_total = 2048;
        swap.xsu_avail = 1536;
        swap.xsu_used = 512;
        sysctl.set("vm.swapusage", swap);
        sysctl.set("kern.memorystatus_vm_pressure_level", int32_t(1));
        VmStatistics s;
        s.free_count = 100;
        s.wire_count = 150;
        s.purgeable_count = 20;
        s.compressor_page_count = 50;
        s.external_page_count = 300;
        s.internal_page_count = 400;
        vm.stats = s;
    }
    MemoryReading sample() const { return MemorySampler::sampleFrom(vm, sysctl); }
};

TEST(MemorySampler, BytesFromPageCounts)
{
    const MemoryReading r = Memory().sample();
    EXPECT_EQ(r.total, 1000u * page);
    EXPECT_EQ(r.wired, 150u * page);
    EXPECT_EQ(r.compressed, 50u * page);
    // Purgeable pages can be dropped at will, so they move from app memory to the cache: 400 - 20
    // = 380 and 300 + 20 = 320.
    EXPECT_EQ(r.app, 380u * page);
    EXPECT_EQ(r.cached, 320u * page);
    EXPECT_EQ(r.free, 100u * page);
    // 380 app, 150 wired and 50 compressed pages.
    EXPECT_EQ(r.used, 580u * page);
    EXPECT_EQ(r.swapTotal, 2048u);
    EXPECT_EQ(r.swapUsed, 512u);
    EXPECT_EQ(r.pressure, MemoryPressure::normal);
    EXPECT_DOUBLE_EQ(r.usedFraction(), 0.58);
}

TEST(MemorySampler, FailedStatisticsKeepTotalSwapAndPressure)
{
    Memory m;
    // Models a failed statistics call. Total, swap and pressure come from sysctl and must survive
    // it.
    m.vm.stats.reset();
    m.sysctl.set("kern.memorystatus_vm_pressure_level", int32_t(4));
    const MemoryReading r = m.sample();
    EXPECT_EQ(r.total, 1000u * page);
    EXPECT_EQ(r.used, 0u);
    EXPECT_EQ(r.app + r.wired + r.compressed + r.cached + r.free, 0u);
    EXPECT_EQ(r.swapUsed, 512u);
    EXPECT_EQ(r.pressure, MemoryPressure::critical);
}

TEST(MemorySampler, UsedNeverExceedsTotal)
{
    Memory m;
    // The page counts still say 580 used, which is held down to the 100 pages the machine now has.
    m.sysctl.set("hw.memsize", int64_t(100) * page);
    EXPECT_EQ(m.sample().used, 100u * page);
    m.sysctl.values.erase("hw.memsize");
    EXPECT_EQ(m.sample().used, 0u);
    // An unknown total must give 0, not a division by zero.
    EXPECT_EQ(m.sample().usedFraction(), 0);
}

TEST(MemorySampler, MorePurgeableThanAnonymousGivesNoAppMemory)
{
    Memory m;
    // 500 purgeable against 400 internal pages would wrap an unsigned difference; app memory stops
    // at 0, and the cache takes 300 + 500.
    m.vm.stats->purgeable_count = 500;
    const MemoryReading r = m.sample();
    EXPECT_EQ(r.app, 0u);
    EXPECT_EQ(r.cached, 800u * page);
}

TEST(MemorySampler, PressureLevels)
{
    struct Case {
        std::optional<int32_t> raw;
        MemoryPressure pressure;
    };
    // The levels are 1, 2 and 4. A value outside them, such as 3 or 0, or a missing one, raises no
    // alarm.
    const Case cases[] = {
        {1, MemoryPressure::normal},   {2, MemoryPressure::warning}, {3, MemoryPressure::normal},
        {4, MemoryPressure::critical}, {0, MemoryPressure::normal},  {std::nullopt, MemoryPressure::normal},
    };
    for (const Case& c : cases) {
        Memory m;
        if (c.raw)
            m.sysctl.set("kern.memorystatus_vm_pressure_level", *c.raw);
        else
            m.sysctl.values.erase("kern.memorystatus_vm_pressure_level");
        EXPECT_EQ(m.sample().pressure, c.pressure) << c.raw.value_or(-1);
    }
}

TEST(MemorySampler, MissingSwapAndPageSize)
{
    Memory m;
    m.sysctl.values.erase("vm.swapusage");
    // Without a page size the counts cannot be turned into bytes, so the categories are 0. The
    // total is stated in bytes and is unaffected.
    m.sysctl.values.erase("hw.pagesize");
    const MemoryReading r = m.sample();
    EXPECT_EQ(r.swapTotal, 0u);
    EXPECT_EQ(r.swapUsed, 0u);
    EXPECT_EQ(r.app, 0u);
    EXPECT_EQ(r.total, 1000u * page);
}

TEST(MemorySampler, FixtureTreesAddUpToTheTotal)
{
    struct Case {
        const char* machine;
        uint64_t totalKb;
        uint64_t swapUsedKb;
        MemoryPressure pressure;
    };
    // Swap in use is total minus free, written out in kB: the laptop's 8388604 - 6291452 is
    // 2097152 kB, or 2 GiB.
    const Case cases[] = {
        {"vm", 24682076, 0, MemoryPressure::normal},
        {"laptop-intel-hybrid", 16076512, 8388604 - 6291452, MemoryPressure::warning}, // some stall 14.27
        {"arm-biglittle", 3882260, 1941128 - 1001212, MemoryPressure::warning},       // 8.5 % available, no PSI
    };
    for (const Case& c : cases) {
        const MemoryReading r = MemorySampler(test::fixtureRoot(c.machine)).sample();
        EXPECT_EQ(r.total, c.totalKb * 1024) << c.machine;
        // The five categories are disjoint and cover the whole memory, so this is an exact
        // equality and not a bound.
        EXPECT_EQ(r.app + r.wired + r.compressed + r.cached + r.free, r.total) << c.machine;
        EXPECT_EQ(r.used, r.app + r.wired + r.compressed) << c.machine;
        EXPECT_EQ(r.swapUsed, c.swapUsedKb * 1024) << c.machine;
        EXPECT_EQ(r.pressure, c.pressure) << c.machine;
    }
    // The laptop's zram device holds 640 MiB.
    EXPECT_EQ(MemorySampler(test::fixtureRoot("laptop-intel-hybrid")).sample().compressed, 671088640u);
}

// Zswap's pool and zram's devices are any number of bytes; the categories still add up to
// the total exactly, whatever the page size.
TEST(MemorySampler, CategoriesAddUpToTheTotalWithAnyCompressorSize)
{
    sys::MemInfoFields m; // a machine with 15.5 GiB, every count whole pages of 64 KiB as the kernel's are
    m.memTotal = 16'252'928;
    m.memFree = 1'048'576;
    m.activeAnon = 4'194'304;
    m.inactiveAnon = 524'288;
    m.activeFile = 2'097'152;
    m.inactiveFile = 1'048'576;
    m.kReclaimable = 262'144;
    struct Case {
        uint64_t pageBytes;
        uint64_t zswapKb;
        uint64_t zramBytes;
    };
    // The last case tells apart two ways of rounding: 63 kB and 65535 bytes are each less than a
    // 64 KiB page, but their sum of 130047 bytes fills one. In the case of 1 kB and 1 byte, even
    // the sum stays below a page and counts as 0.
    const Case cases[] = {
        {4096, 0, 0},      {4096, 12'345, 0},      {4096, 0, 671'088'641},  {4096, 12'345, 123'457},
        {4096, 1, 1},      {65536, 12'345, 0},     {65536, 0, 671'088'641}, {65536, 12'345, 123'457},
        {65536, 63, 65'535},
    };
    for (const Case& c : cases) {
        // The pool's size goes in twice, in kB among the fields and in bytes within the
        // compressor's total, and the two must agree.
        m.zswap = c.zswapKb;
        test::FakeVmStatistics vm;
        vm.stats = sys::vmStatisticsFrom(m, c.pageBytes, c.zswapKb * 1024 + c.zramBytes);
        test::FakeSysctl sysctl;
        sysctl.set("hw.memsize", int64_t(m.memTotal * 1024));
        sysctl.set("hw.pagesize", int64_t(c.pageBytes));
        const MemoryReading r = MemorySampler::sampleFrom(vm, sysctl);
        const auto what = testing::Message() << c.pageBytes << " " << c.zswapKb << " " << c.zramBytes;
        EXPECT_EQ(r.app + r.wired + r.compressed + r.cached + r.free, r.total) << what;
        // The compressor's bytes are rounded down to whole pages after adding; the remainder must
        // turn up in another category for the sum above to hold.
        EXPECT_EQ(r.compressed, (c.zswapKb * 1024 + c.zramBytes) / c.pageBytes * c.pageBytes) << what;
        EXPECT_EQ(r.used, r.app + r.wired + r.compressed) << what;
    }
}

TEST(MemorySampler, GarbledMeminfo)
{
    test::TempTree scratch;
    // First no file at all, then an empty one: both give the default reading.
    EXPECT_EQ(MemorySampler(scratch.root()).sample(), MemoryReading{});

    scratch.write("/proc/meminfo", "");
    EXPECT_EQ(MemorySampler(scratch.root()).sample(), MemoryReading{});

    // The text breaks off inside a key. The 2000000 kB that no complete line accounts for are
    // counted as wired, and the lost available figure must not be taken for zero and raise the
    // pressure.
    scratch.write("/proc/meminfo", "MemTotal:       8000000 kB\nMemFree:        6000000 kB\nMemAvai");
    const MemoryReading cut = MemorySampler(scratch.root()).sample();
    EXPECT_EQ(cut.total, uint64_t(8000000) * 1024);
    EXPECT_EQ(cut.free, uint64_t(6000000) * 1024);
    EXPECT_EQ(cut.wired, uint64_t(2000000) * 1024);
    EXPECT_EQ(cut.used, cut.wired);
    EXPECT_EQ(cut.pressure, MemoryPressure::normal);
}

TEST(MemorySampler, LiveMachine)
{
    const MemoryReading r = MemorySampler(sys::SysRoot{}).sample();
    EXPECT_GT(r.total, 0u);
    EXPECT_LE(r.used, r.total);
    EXPECT_GT(r.free + r.cached, 0u);
    // A bound and not an equality, as the counts come from a running machine.
    EXPECT_LE(r.app + r.wired + r.compressed + r.cached + r.free, r.total);
    EXPECT_LE(r.swapUsed, r.swapTotal);
}

} // namespace
} // namespace orvane
