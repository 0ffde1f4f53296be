/*
 * Checks DiskSampler in its two halves: transfer rates worked out from cumulative byte totals, and
 * the filtered, sorted list of volumes. Rates need an earlier successful reading and time passed
 * on the monotonic clock, otherwise they are zero. The volume list is kept for ten seconds on that
 * same clock, so a test that changes the volumes has to advance the clock or use a new sampler.
 * The last tests check the helper methods of the reading types on their own.
 */
#include "core/sampling/DiskSampler.h"

#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Answers what the test sets, and counts how often the volumes were listed.
struct FakeDiskAnswers {
    // The defaults are successful but empty answers, so a test sets only the half it is about. Use
    // nullopt for a failed read.
    std::optional<std::vector<std::optional<VolumeResourceValues>>> volumes =
        std::vector<std::optional<VolumeResourceValues>>{};
    std::optional<std::vector<BlockStorageStatistics>> statistics = std::vector<BlockStorageStatistics>{};
    int listings = 0;
};

class FakeDiskSource final : public DiskSource {
public:
    explicit FakeDiskSource(FakeDiskAnswers& answers) : answers_(answers) {}
    std::optional<std::vector<std::optional<VolumeResourceValues>>> mountedVolumes() override
    {
        ++answers_.listings;
        return answers_.volumes;
    }
    std::optional<std::vector<BlockStorageStatistics>> blockStorageStatistics() override { return answers_.statistics; }

private:
    FakeDiskAnswers& answers_;
};

VolumeResourceValues volume(std::string path, std::optional<std::string> name, int64_t total, int64_t free)
{
    VolumeResourceValues values;
    // Has to run before the path is moved from. The root is handled apart because the text after
    // its last slash is empty.
    values.lastPathComponent = path == "/" ? "/" : path.substr(path.rfind('/') + 1);
    values.path = std::move(path);
    values.volumeName = std::move(name);
    values.totalCapacity = total;
    values.availableCapacityForImportantUsage = free;
    values.availableCapacity = free;
    return values;
}

class DiskSamplerTest : public ::testing::Test {
protected:
    void setTotals(uint64_t read, uint64_t written)
    {
        answers.statistics = std::vector<BlockStorageStatistics>{{read, written}};
    }
    // Meant for one call per test: a second one within ten seconds of clock time would get the
    // cached list and ignore the new volumes.
    std::vector<VolumeInfo> listed(std::vector<std::optional<VolumeResourceValues>> volumes)
    {
        answers.volumes = std::move(volumes);
        return sampler.sample().volumes;
    }

    // The answers and the clock are declared before the sampler, since it is built from both and
    // its source keeps a reference to the answers.
    FakeDiskAnswers answers;
    test::FakeClock clock;
    DiskSampler sampler{std::make_unique<FakeDiskSource>(answers), clock};
};

TEST_F(DiskSamplerTest, FirstSampleHasZeroRatesAndTheFullList)
{
    answers.volumes = {{volume("/", "System", 500'000'000'000, 100'000'000'000)}};
    setTotals(1'000'000, 2'000'000);
    const auto reading = sampler.sample();
    EXPECT_EQ(reading.readPerSec, 0);
    EXPECT_EQ(reading.writePerSec, 0);
    EXPECT_EQ(reading.volumes, (std::vector<VolumeInfo>{{"System", "/", 500'000'000'000, 100'000'000'000, true}}));
}

TEST_F(DiskSamplerTest, RatesAreDifferencesOverElapsedTime)
{
    setTotals(10'000'000, 5'000'000);
    sampler.sample();
    clock.advance(4s);
    setTotals(18'000'000, 5'000'000);
    const auto reading = sampler.sample();
    // 18,000,000 - 10,000,000 bytes over 4 s.
    EXPECT_DOUBLE_EQ(reading.readPerSec, 2'000'000);
    EXPECT_DOUBLE_EQ(reading.writePerSec, 0);
}

TEST_F(DiskSamplerTest, EitherTotalGoingBackZeroesBothRatesAndBecomesTheReference)
{
    setTotals(10'000'000, 5'000'000);
    sampler.sample();
    clock.advance(1s);
    // Only the written total goes back. The read total grew by 2,000,000, yet its rate is dropped
    // as well, because a counter that fell casts doubt on the whole pair.
    setTotals(12'000'000, 4'000'000);
    auto reading = sampler.sample();
    EXPECT_EQ(reading.readPerSec, 0);
    EXPECT_EQ(reading.writePerSec, 0);

    clock.advance(1s);
    setTotals(13'000'000, 4'500'000);
    reading = sampler.sample();
    // Counted from the totals of the sample that gave zeros: 13,000,000 - 12,000,000 read and
    // 4,500,000 - 4,000,000 written in 1 s.
    EXPECT_DOUBLE_EQ(reading.readPerSec, 1'000'000);
    EXPECT_DOUBLE_EQ(reading.writePerSec, 500'000);
}

TEST_F(DiskSamplerTest, NoElapsedTimeGivesZeroRates)
{
    setTotals(1'000, 1'000);
    sampler.sample();
    // The clock stands still between the samples, so there is no interval to divide by.
    setTotals(9'000, 9'000);
    const auto reading = sampler.sample();
    EXPECT_EQ(reading.readPerSec, 0);
    EXPECT_EQ(reading.writePerSec, 0);
}

// The interval is the monotonic clock's: a wall clock stepped back or ahead during a copy
// neither inflates the rate (and the month's total) nor hides it.
TEST_F(DiskSamplerTest, WallClockStepsDoNotBendTheRates)
{
    for (const auto wallStep : {-800ms, -5000ms, 0ms, 3'600'000ms}) {
        // From the second round on these totals are lower than the last ones seen, so this sample
        // yields zeros and serves as the new reference for the round.
        setTotals(1'000'000'000, 2'000'000'000);
        sampler.sample();
        clock.mono += 1s;
        // With the step of -800 ms the wall clock moves only 200 ms, which would make 315 MB look
        // like 1,575 MB/s; with -5000 ms it even runs backwards by 4 s.
        clock.wallTime += wallStep + 1s;
        setTotals(1'315'000'000, 2'100'000'000);
        const auto reading = sampler.sample();
        EXPECT_DOUBLE_EQ(reading.readPerSec, 315'000'000) << wallStep.count();
        EXPECT_DOUBLE_EQ(reading.writePerSec, 100'000'000) << wallStep.count();
        clock.advance(1s);
    }
}

TEST_F(DiskSamplerTest, FailedReadForgetsThePreviousCounters)
{
    setTotals(1'000'000, 1'000'000);
    sampler.sample();
    clock.advance(1s);
    answers.statistics = std::nullopt;
    auto reading = sampler.sample();
    EXPECT_EQ(reading.readPerSec, 0);
    EXPECT_EQ(reading.writePerSec, 0);

    // The first good read after a failure is only a reference, not a rate from zero.
    clock.advance(1s);
    setTotals(3'000'000, 2'000'000);
    reading = sampler.sample();
    EXPECT_EQ(reading.readPerSec, 0);
    EXPECT_EQ(reading.writePerSec, 0);

    clock.advance(2s);
    setTotals(5'000'000, 2'000'000);
    reading = sampler.sample();
    // The reference is the 3,000,000 from after the failure: 2,000,000 bytes in 2 s.
    EXPECT_DOUBLE_EQ(reading.readPerSec, 1'000'000);
    EXPECT_DOUBLE_EQ(reading.writePerSec, 0);
}

TEST_F(DiskSamplerTest, TotalsSumEveryDeviceAndMissingEntriesAddNothing)
{
    answers.statistics = std::vector<BlockStorageStatistics>{{100, 10}, {std::nullopt, 20}, {50, std::nullopt}, {}};
    sampler.sample();
    clock.advance(1s);
    // The read totals go from 100 + 50 to 200 + 150, a difference of 200; the written ones from 10
    // + 20 to 20 + 40, a difference of 30. A device that lacks one number still contributes the
    // other.
    answers.statistics = std::vector<BlockStorageStatistics>{{200, 20}, {std::nullopt, 40}, {150, std::nullopt}, {}};
    const auto reading = sampler.sample();
    EXPECT_DOUBLE_EQ(reading.readPerSec, 200);
    EXPECT_DOUBLE_EQ(reading.writePerSec, 30);
}

TEST_F(DiskSamplerTest, VolumeListIsCachedForTenSeconds)
{
    answers.volumes = {{volume("/", "System", 2'000'000'000, 1'000'000'000)}};
    sampler.sample();
    answers.volumes = {{volume("/", "System", 2'000'000'000, 500'000'000)}};

    // At 9.9 s the old list is still served, free space included; at exactly 10 s it is read
    // again.
    clock.advance(9900ms);
    EXPECT_EQ(sampler.sample().volumes.front().free, 1'000'000'000);
    EXPECT_EQ(answers.listings, 1);

    clock.advance(100ms);
    EXPECT_EQ(sampler.sample().volumes.front().free, 500'000'000);
    EXPECT_EQ(answers.listings, 2);
}

TEST_F(DiskSamplerTest, VolumeCacheAgesByTheMonotonicClock)
{
    sampler.sample();
    clock.wallTime -= 1h;
    clock.mono += 5s;
    sampler.sample();
    clock.wallTime += 2h;
    // 5 s + 4 s is still inside the ten seconds, although the wall clock has gone back one hour
    // and then ahead two.
    clock.mono += 4s;
    sampler.sample();
    EXPECT_EQ(answers.listings, 1) << "wall steps neither freeze nor renew the list";
    clock.mono += 1s;
    sampler.sample();
    EXPECT_EQ(answers.listings, 2);
}

TEST_F(DiskSamplerTest, OnlyVolumesAboveOneDecimalGigabyteAreListed)
{
    auto noTotal = volume("/mnt/c", "C", 0, 0);
    noTotal.totalCapacity.reset();
    // The limit itself is excluded: 1,000,000,000 bytes is left out and one byte more is listed. A
    // volume of unknown size is left out too.
    const auto volumes = listed({volume("/mnt/a", "A", 1'000'000'000, 0), volume("/mnt/b", "B", 1'000'000'001, 0),
                                 noTotal});
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].name, "B");
}

TEST_F(DiskSamplerTest, FreeSpaceFallbacks)
{
    struct Case {
        std::optional<int64_t> important, available;
        int64_t free;
    };
    // The first value that is present decides, even when it is unusable: an important-usage value
    // of -5 gives 0 and does not fall back to the 9. Negative free space never gets through.
    const Case cases[] = {
        {7, 9, 7}, {std::nullopt, 9, 9}, {std::nullopt, std::nullopt, 0}, {-5, 9, 0}, {std::nullopt, -1, 0},
    };
    for (const auto& c : cases) {
        auto values = volume("/", "System", 2'000'000'000, 0);
        values.availableCapacityForImportantUsage = c.important;
        values.availableCapacity = c.available;
        // A new sampler per case, because the clock does not move and a shared one would keep
        // returning the list cached from the first case.
        DiskSampler fresh{std::make_unique<FakeDiskSource>(answers), clock};
        answers.volumes = {{values}};
        EXPECT_EQ(fresh.sample().volumes.at(0).free, c.free);
    }
}

TEST_F(DiskSamplerTest, UnnamedVolumeTakesTheLastPathComponent)
{
    EXPECT_EQ(listed({volume("/Volumes/Backup", std::nullopt, 2'000'000'000, 0)}).at(0).name, "Backup");
}

TEST_F(DiskSamplerTest, UnreadableAndUnbrowsableVolumesAreSkipped)
{
    auto hidden = volume("/mnt/hidden", "Hidden", 2'000'000'000, 0);
    hidden.isBrowsable = false;
    auto unknown = volume("/mnt/unknown", "Unknown", 2'000'000'000, 0);
    // An unknown flag counts as browsable; only an explicit false hides the volume.
    unknown.isBrowsable.reset();
    const auto volumes = listed({std::nullopt, hidden, unknown});
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].name, "Unknown");
}

TEST_F(DiskSamplerTest, NoAnswerGivesNoVolumes)
{
    answers.volumes = std::nullopt;
    const auto reading = sampler.sample();
    EXPECT_TRUE(reading.volumes.empty());
    EXPECT_FALSE(reading.boot());
}

TEST_F(DiskSamplerTest, StartupVolumeFirstThenCodePointOrderStable)
{
    // By name, System would fall between Alpha and zeta, but the startup volume goes first. The
    // two volumes called Alpha keep the order in which they were given.
    const auto volumes = listed({volume("/mnt/z", "zeta", 2'000'000'000, 1), volume("/mnt/a", "Alpha", 2'000'000'000, 2),
                                 volume("/", "System", 2'000'000'000, 3), volume("/mnt/a2", "Alpha", 2'000'000'000, 4)});
    std::vector<std::string> order;
    for (const auto& v : volumes)
        order.push_back(v.path);
    EXPECT_EQ(order, (std::vector<std::string>{"/", "/mnt/a", "/mnt/a2", "/mnt/z"}));
    EXPECT_TRUE(volumes[0].isBoot);
    EXPECT_FALSE(volumes[1].isBoot);
}

TEST(DiskReadingTest, BootIsTheStartupVolumeElseTheFirst)
{
    DiskReading reading;
    EXPECT_FALSE(reading.boot());
    reading.volumes = {{"Alpha", "/mnt/a", 10, 5, false}, {"zeta", "/mnt/z", 10, 5, false}};
    EXPECT_EQ(reading.boot()->path, "/mnt/a");
    // Added last on purpose: the startup flag decides, not the position.
    reading.volumes.push_back({"System", "/", 10, 5, true});
    EXPECT_EQ(reading.boot()->path, "/");
}

TEST(DiskReadingTest, UsedFraction)
{
    // A total of zero or below gives 0 instead of a division.
    EXPECT_EQ((VolumeInfo{"a", "/a", 0, 0, false}).usedFraction(), 0);
    EXPECT_EQ((VolumeInfo{"a", "/a", -3, 0, false}).usedFraction(), 0);
    // (500 - 125) / 500.
    EXPECT_DOUBLE_EQ((VolumeInfo{"a", "/a", 500, 125, false}).usedFraction(), 0.75);
}

} // namespace
} // namespace orvane
