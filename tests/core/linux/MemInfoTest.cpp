/*
 * Checks how /proc/meminfo is turned into page counts, together with the zram usage that goes in
 * as compressed memory. parseMemInfo yields kB fields, Zram yields bytes, and vmStatisticsFrom
 * converts both to pages and gives what is left of the total to wired. The central rule is that
 * the counts add up to MemTotal, which pageTotal recomputes for made-up fields and for fixture
 * machines. The Zram tests then cover finding devices, skipping garbled ones and searching again.
 */
#include "core/linux/MemInfo.h"
#include "core/linux/Zram.h"

#include "support/Fixtures.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

constexpr uint64_t page = 4096;

uint64_t pageTotal(const VmStatistics& s)
{
    // Widening the first term makes the whole left-to-right sum 64-bit.
    return uint64_t(s.free_count) + s.wire_count + s.compressor_page_count + s.external_page_count +
           s.internal_page_count - s.purgeable_count;
}

TEST(MemInfo, ParsesTheLinesItNeeds)
{
    const auto fields = parseMemInfo("MemTotal:       16000 kB\nMemFree:         4000 kB\n"
                                     "Active(anon):    1000 kB\nInactive(anon):   500 kB\n"
                                     "HugePages_Total:       0\nSwapTotal:       2048 kB\nSwapFree:        1024 kB\n");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->memTotal, 16000u);
    EXPECT_EQ(fields->memFree, 4000u);
    EXPECT_EQ(fields->activeAnon, 1000u);
    EXPECT_EQ(fields->inactiveAnon, 500u);
    EXPECT_EQ(fields->swapFree, 1024u);
    EXPECT_FALSE(fields->kReclaimable);
    EXPECT_FALSE(fields->memAvailable);
}

TEST(MemInfo, NoReadableMemTotalIsAFailedRead)
{
    // Without a readable MemTotal there is nothing to divide up, so the whole parse fails; other
    // fields may be absent.
    const char* texts[] = {"", "\n", "MemFree: 100 kB\n", "MemTotal:\n", "MemTotal:   lots kB\n", "MemTot"};
    for (const char* text : texts)
        EXPECT_FALSE(parseMemInfo(text)) << text;
    // Truncated after MemTotal: a reading with what is there.
    const auto cut = parseMemInfo("MemTotal:       16000 kB\nMemFr");
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->memFree);

    test::TempTree scratch;
    EXPECT_FALSE(MemInfo(scratch.root()).read());
}

TEST(MemInfo, PageCountsAddUpToTheTotalWithWiredAsTheRest)
{
    // With 4 kB pages the wired rest is 1,000,000 - 200,000 free - 200,000 anonymous - 200,000
    // file and reclaimable - 100,000 compressed = 300,000 kB, or 75,000 pages.
    MemInfoFields m;
    m.memTotal = 1'000'000;
    m.memFree = 200'000;
    m.activeAnon = 150'000;
    m.inactiveAnon = 50'000;
    m.activeFile = 100'000;
    m.inactiveFile = 60'000;
    m.kReclaimable = 40'000;
    m.sReclaimable = 39'000;
    // Bytes, unlike the kB fields above.
    const uint64_t compressor = 100'000 * 1024;
    const VmStatistics s = vmStatisticsFrom(m, page, compressor);
    EXPECT_EQ(s.purgeable_count, 0u);
    EXPECT_EQ(s.internal_page_count, 200'000u / 4);
    EXPECT_EQ(s.external_page_count, 200'000u / 4); // KReclaimable taken, SReclaimable not
    EXPECT_EQ(s.compressor_page_count, 100'000u / 4);
    EXPECT_EQ(s.wire_count, 300'000u / 4);
    EXPECT_EQ(pageTotal(s), m.memTotal / 4);

    m.kReclaimable.reset(); // kernels before 4.20
    EXPECT_EQ(vmStatisticsFrom(m, page, compressor).external_page_count, 199'000u / 4);
}

TEST(MemInfo, WiredIsNeverNegativeAndCountsSaturate)
{
    MemInfoFields over;
    over.memTotal = 1000;
    over.memFree = 900;
    over.activeFile = 900;
    // Free and file memory come to 1800 of 1000 kB; the rest would be -800 and is held at 0.
    EXPECT_EQ(vmStatisticsFrom(over, page, 0).wire_count, 0u);

    MemInfoFields huge; // 32 TiB in 4 KiB pages is 2^33 pages
    huge.memTotal = uint64_t(32) << 30;
    huge.memFree = huge.memTotal;
    // Cutting 2^33 to 32 bits would give 0, so the count stops at the largest value instead.
    EXPECT_EQ(vmStatisticsFrom(huge, page, 0).free_count, UINT32_MAX);
    // A page size of 0 gives 0 pages, not a division by zero.
    EXPECT_EQ(vmStatisticsFrom(huge, 0, 0).free_count, 0u);
}

TEST(MemInfo, FixtureTreesAddUpAndIncludeZram)
{
    const char* machines[] = {"vm", "laptop-intel-hybrid", "arm-biglittle"};
    for (const char* machine : machines) {
        const auto m = MemInfo(test::fixtureRoot(machine)).read();
        ASSERT_TRUE(m) << machine;
        const auto s = MemoryStatistics(m, Zram(test::fixtureRoot(machine)).usedBytes()).hostStatistics64();
        ASSERT_TRUE(s) << machine;
        EXPECT_EQ(pageTotal(*s), m->memTotal / 4) << machine;
    }
    // 640 MiB used by the laptop's zram swap.
    EXPECT_EQ(Zram(test::fixtureRoot("laptop-intel-hybrid")).usedBytes(), 671088640u);
    EXPECT_EQ(Zram(test::fixtureRoot("vm")).usedBytes(), 0u);
    EXPECT_FALSE(MemoryStatistics(std::nullopt, 0).hostStatistics64());
}

TEST(Zram, MmStatThirdFieldAndGarbledDevices)
{
    EXPECT_EQ(parseMmStat("  4096  1024  8192  0  8192  0  0  0  0\n"), 8192u);
    EXPECT_FALSE(parseMmStat("4096 1024\n"));
    EXPECT_FALSE(parseMmStat("4096 1024 x\n"));

    test::TempTree scratch;
    EXPECT_EQ(Zram(scratch.root()).usedBytes(), 0u);
    scratch.write("/sys/block/zram0/mm_stat", "1 2 300 0 0 0 0 0 0\n");
    // Too few fields: zram1 adds nothing, yet probing goes on past it, as zram2 shows below with
    // 300 + 40 = 340.
    scratch.write("/sys/block/zram1/mm_stat", "1 2\n");
    scratch.write("/sys/block/sda/mm_stat", "1 2 5000\n");
    EXPECT_EQ(Zram(scratch.root()).usedBytes(), 300u);
    scratch.write("/sys/block/zram2/mm_stat", "1 2 40 0 0 0 0 0 0\n");
    EXPECT_EQ(Zram(scratch.root()).usedBytes(), 340u);
    // Devices are probed upwards from zram0: one above a gap is not seen.
    scratch.write("/sys/block/zram4/mm_stat", "1 2 5000 0 0 0 0 0 0\n");
    EXPECT_EQ(Zram(scratch.root()).usedBytes(), 340u);
}

// The devices' files stay open; a device added later is found at the next search.
TEST(Zram, OneReaderFindsNewDevicesAtItsNextSearch)
{
    test::TempTree scratch;
    scratch.write("/sys/block/zram0/mm_stat", "1 2 300 0 0 0 0 0 0\n");
    const Zram zram(scratch.root());
    EXPECT_EQ(zram.usedBytes(), 300u);
    scratch.write("/sys/block/zram0/mm_stat", "1 2 310 0 0 0 0 0 0\n");
    scratch.write("/sys/block/zram1/mm_stat", "1 2 40 0 0 0 0 0 0\n");
    // The first read searched, so the next searchEvery - 1 reads see zram0's new value but not
    // zram1. The read after the loop searches again: 310 + 40 = 350.
    for (int read = 1; read < Zram::searchEvery; ++read)
        ASSERT_EQ(zram.usedBytes(), 310u) << read;
    EXPECT_EQ(zram.usedBytes(), 350u);
}

} // namespace
} // namespace orvane::sys
