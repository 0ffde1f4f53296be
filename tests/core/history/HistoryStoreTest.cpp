/*
 * Feeds a HistoryStore with made-up snapshots and checks the minute points, the monthly traffic
 * and the file it leaves. Snapshot dates are offsets from a fake clock that stands still unless a
 * test advances it, so days of history pass without waiting. A file to be loaded is written before
 * the store is constructed. Saves go through a writer apart from the caller, so tests flush() or
 * close the store before they trust the disk. The last test checks how the environment picks the
 * default folder.
 */
#include "core/history/HistoryFileFormat.h"
#include "core/history/HistoryStore.h"
#include "HistoryTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace orvane {
namespace {

using test::seconds;

class HistoryStoreTest : public ::testing::Test {
protected:
    // Moves the snapshot's date alone: clock.wallTime stays put, so at(60) and at(120) are a
    // minute apart by date, not by the clock.
    Snapshot at(double after, double load = 0.5) const { return test::snapshotAfter(clock, after, load); }

    void writeHistory(const HistoryFile& history) const { folder.write("history.json", *encodeHistory(history)); }

    // A missing file and one that does not decode both give nullopt, so a comparison with
    // store.history() fails in either case.
    std::optional<HistoryFile> onDisk() const
    {
        const auto text = folder.read("history.json");
        return text ? decodeHistory(*text) : std::nullopt;
    }

    test::PinnedTimeZone zone;
    test::TempFolder folder;
    test::FakeClock clock; // 2027-01-15 03:00 in the pinned zone
};

// Values climb by one step a second: 1 to 60 average 30.5, which gives cpu 0.305 and down 305, and
// 61 to 120 average 90.5, which gives cpu 0.905. Sums carried over from the first minute would
// spoil the second point.
TEST_F(HistoryStoreTest, PointsAverageTheSnapshotsOfEachMinute)
{
    HistoryStore store(folder.path, clock);
    for (int i = 1; i <= 120; ++i) {
        Snapshot snapshot = at(i, i / 100.0);
        snapshot.memory.total = 100;
        snapshot.memory.used = static_cast<uint64_t>(i);
        snapshot.network.downPerSec = i * 10.0;
        snapshot.network.upPerSec = i;
        // Just the two snapshots that close a minute carry these. The point still holds 0.42 and
        // 55, not thinned out by the 59 that lack them, and disk is (1000 - 250) / 1000 = 0.75.
        if (i == 60 || i == 120) {
            snapshot.disk.volumes = {{"Root", "/", 1000, 250, true}};
            snapshot.battery.present = true;
            snapshot.battery.percent = 0.42;
            snapshot.sensors.cpuTemp = 55;
        }
        store.add(snapshot, 1);
        EXPECT_EQ(store.history().points.size(), static_cast<size_t>(i / 60)) << i;
    }
    const auto& points = store.history().points;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].t, clock.wallTime + seconds(60));
    EXPECT_DOUBLE_EQ(points[0].cpu, 0.305);
    EXPECT_DOUBLE_EQ(points[0].mem, 0.305);
    EXPECT_DOUBLE_EQ(points[0].down, 305);
    EXPECT_DOUBLE_EQ(points[0].up, 30.5);
    EXPECT_DOUBLE_EQ(points[0].disk, 0.75);
    EXPECT_EQ(points[0].battery, 0.42);
    EXPECT_EQ(points[0].temp, 55);
    EXPECT_EQ(points[1].t, clock.wallTime + seconds(120));
    EXPECT_DOUBLE_EQ(points[1].cpu, 0.905);
}

// The first minute runs from the clock's time when the store is built, later ones from the last
// point: 119.9 is 59.9 seconds after the point at 60 and makes none. The final step goes back from
// 120 to 90 and makes a point at once.
TEST_F(HistoryStoreTest, APointNeedsSixtySecondsOfSnapshotTime)
{
    HistoryStore store(folder.path, clock);
    // Each step: the snapshot's second, whether it makes a point, the points after it.
    const struct {
        double second;
        bool makesPoint;
        size_t points;
    } steps[] = {{59.9, false, 0}, {60, true, 1}, {119.9, false, 1}, {120, true, 2}, {90, true, 3}};
    for (const auto& step : steps) {
        EXPECT_EQ(store.makesPoint(at(step.second)), step.makesPoint) << step.second;
        store.add(at(step.second), 1);
        EXPECT_EQ(store.history().points.size(), step.points) << step.second;
    }
}

TEST_F(HistoryStoreTest, ClosingSnapshotWithoutVolumeOrBatteryGivesZeroAndAbsent)
{
    HistoryStore store(folder.path, clock);
    Snapshot snapshot = at(60);
    // A volume of size zero has no used share to divide out, so disk must be plain 0.
    snapshot.disk.volumes = {{"Root", "/", 0, 0, true}};
    store.add(snapshot, 1);
    store.flush();
    const auto& point = store.history().points.at(0);
    EXPECT_EQ(point.disk, 0);
    EXPECT_FALSE(point.battery);
    EXPECT_FALSE(point.temp);
    const auto text = folder.read("history.json");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("battery"), std::string::npos);
    EXPECT_EQ(text->find("temp"), std::string::npos);
    EXPECT_EQ(onDisk(), store.history());
}

// JSON cannot express NaN or infinity, so such values could not come back from the file. Required
// fields become 0 and optional ones absent. NaN is also unequal to itself, which would fail the
// last comparison.
TEST_F(HistoryStoreTest, ValuesThatAreNotFiniteAreCleanedSoSavesKeepWorking)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    HistoryStore store(folder.path, clock);
    Snapshot snapshot = at(60, nan);
    snapshot.network.downPerSec = inf;
    snapshot.network.upPerSec = -inf;
    snapshot.battery.present = true;
    snapshot.battery.percent = nan;
    snapshot.sensors.cpuTemp = inf;
    store.add(snapshot, 1);
    store.flush();
    EXPECT_EQ(store.history().points.at(0), (HistoryPoint{snapshot.date, 0, 0, 0, std::nullopt, 0, 0, std::nullopt}));
    EXPECT_EQ(store.monthly().at("2027-01"), (MonthTraffic{0, 0}));
    EXPECT_EQ(onDisk(), store.history());
}

// A snapshot an hour before the store began makes a point straight away. The minute then counts
// from that new date: 30 seconds on gives nothing, 60 gives the second point.
TEST_F(HistoryStoreTest, AClockSetBackwardsStillMakesPoints)
{
    HistoryStore store(folder.path, clock);
    store.add(at(-3600), 1);
    EXPECT_EQ(store.history().points.size(), 1u);
    store.add(at(-3600 + 30), 1);
    EXPECT_EQ(store.history().points.size(), 1u);
    store.add(at(-3600 + 60), 1);
    EXPECT_EQ(store.history().points.size(), 2u);
}

// Bytes are rate times interval, cut to a whole number: 100 x 3 in 2 calls makes 600. A product
// that is negative, not finite or past 64 bits counts as 0, but a sum that grows too large stops
// at the maximum: 1e20 adds nothing, while 1e19 twice passes about 1.8e19 and saturates.
TEST_F(HistoryStoreTest, MonthlyTrafficCountsWholeBytesOfEveryCall)
{
    struct Case {
        const char* name;
        double rate;
        double interval;
        int calls;
        uint64_t expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases{
        {"rate times interval", 100, 3, 2, 600},
        {"the fraction is dropped", 100.9, 1, 1, 100},
        {"a negative rate", -50, 1, 1, 0},
        {"a negative interval", 50, -1, 1, 0},
        {"not a number", nan, 1, 1, 0},
        {"infinite", inf, 1, 1, 0},
        {"too large for 64 bits", 1e20, 1, 1, 0},
        {"large but representable", 1e19, 1, 1, 10'000'000'000'000'000'000u},
        {"totals saturate", 1e19, 1, 2, std::numeric_limits<uint64_t>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder own;
        HistoryStore store(own.path, clock);
        for (int i = 0; i < c.calls; ++i) {
            Snapshot snapshot = at(i);
            snapshot.network.downPerSec = c.rate;
            snapshot.network.upPerSec = c.rate;
            store.add(snapshot, c.interval);
        }
        // at() throws for a month without an entry, so a call that counts 0 bytes must still
        // create one.
        EXPECT_EQ(store.monthly().at("2027-01"), (MonthTraffic{c.expected, c.expected}));
    }
}

TEST_F(HistoryStoreTest, MonthTotalsFromTheFileSaturate)
{
    const uint64_t max = std::numeric_limits<uint64_t>::max();
    // Down has room for 10 more bytes and gets 100: it must stop at the maximum, not wrap round to
    // 89.
    writeHistory(HistoryFile{{}, {{"2027-01", {max - 10, 5}}}});
    HistoryStore store(folder.path, clock);
    Snapshot snapshot = at(1);
    snapshot.network.downPerSec = 100;
    snapshot.network.upPerSec = 100;
    store.add(snapshot, 1);
    EXPECT_EQ(store.monthly().at("2027-01"), (MonthTraffic{max, 105}));
}

TEST_F(HistoryStoreTest, MonthKeysFollowLocalTime)
{
    using test::utc;
    const std::vector<std::pair<std::chrono::system_clock::time_point, std::string>> cases{
        {utc(2028, 1, 1, 4, 30, 0), "2027-12"}, // 23:30 on New Year's Eve locally
        {utc(2028, 1, 1, 5, 0, 0), "2028-01"},
        {utc(2027, 3, 1, 4, 59, 59), "2027-02"},
        {utc(2025, 3, 10, 12, 0, 0), "2025-03"},
        {utc(1999, 12, 31, 23, 0, 0), "1999-12"},
    };
    for (const auto& [date, key] : cases)
        EXPECT_EQ(HistoryStore::monthKey(date), key);

    HistoryStore store(folder.path, clock);
    // This is 04:30 UTC on 1 January, which is 23:30 on 31 December locally, so add() must file
    // the bytes under December, as monthKey() does.
    Snapshot lateEvening(utc(2027, 12, 31, 4, 30, 0) + std::chrono::hours(24));
    lateEvening.network.downPerSec = 10;
    store.add(lateEvening, 1);
    EXPECT_EQ(store.monthly().at("2027-12"), (MonthTraffic{10, 0}));
    EXPECT_FALSE(store.monthly().count("2028-01"));
}

TEST_F(HistoryStoreTest, AZoneChangeWhileRunningIsFollowedWithinAMinute)
{
    // 03:00 UTC on 1 March is still February five hours behind.
    Snapshot snapshot(test::utc(2027, 3, 1, 3, 0, 0));
    snapshot.network.downPerSec = 1;
    HistoryStore store(folder.path, clock);

    ::setenv("TZ", "UTC0", 1);
    store.add(snapshot, 1);
    EXPECT_EQ(store.monthly().at("2027-03"), (MonthTraffic{1, 0})) << "the first snapshot reads the zone";

    ::setenv("TZ", "EST5", 1);
    // The time passed on the clock decides when the zone is read again; the snapshot's date is the
    // same in all three calls. At 59 seconds the UTC month still gets the bytes, at 60 February
    // does.
    clock.advance(std::chrono::seconds(59));
    store.add(snapshot, 1);
    EXPECT_EQ(store.monthly().at("2027-03"), (MonthTraffic{2, 0})) << "the zone is not reread within a minute";
    EXPECT_FALSE(store.monthly().count("2027-02"));

    clock.advance(std::chrono::seconds(1));
    store.add(snapshot, 1);
    EXPECT_EQ(store.monthly().at("2027-02"), (MonthTraffic{1, 0}));
}

TEST_F(HistoryStoreTest, ThirteenLatestMonthsRemainOnceAPointIsMade)
{
    HistoryFile history;
    for (int month = 0; month < 14; ++month) {
        char key[8];
        // Month 0 gives 2026-02, 10 gives 2026-12, 11 gives 2027-01 and 13 gives 2027-03. The zero
        // padding makes the map's text order the order of time.
        std::snprintf(key, sizeof key, "%04d-%02d", 2026 + (month + 1) / 12, (month + 1) % 12 + 1);
        history.monthly[key] = {1, 1};
    }
    ASSERT_EQ(history.monthly.begin()->first, "2026-02");
    ASSERT_TRUE(history.monthly.count("2027-01"));
    writeHistory(history);

    HistoryStore store(folder.path, clock);
    // No point, so no trimming yet. The snapshots fall in 2027-01, which the file already has, so
    // they add no month; the two months ahead of the clock survive the trim.
    store.add(at(30), 1);
    EXPECT_EQ(store.monthly().size(), 14u);
    store.add(at(60), 1);
    EXPECT_EQ(store.monthly().size(), 13u);
    EXPECT_FALSE(store.monthly().count("2026-02"));
    EXPECT_EQ(store.monthly().begin()->first, "2026-03");
}

TEST_F(HistoryStoreTest, PointsOlderThanSevenDaysGoWhenAPointIsMade)
{
    // Age is measured back from the date of the point being made, not from the clock, which stands
    // a minute earlier. A point exactly at the limit stays.
    const auto closing = clock.wallTime + seconds(60);
    const auto old = [&](double secondsBefore) {
        return HistoryPoint{closing - seconds(secondsBefore), 0.1, 0.2, 0.3, std::nullopt, 0, 0, std::nullopt};
    };
    writeHistory(HistoryFile{{old(HistoryStore::keep + 1), old(HistoryStore::keep), old(86400)}, {}});

    HistoryStore store(folder.path, clock);
    store.add(at(30), 1);
    EXPECT_EQ(store.history().points.size(), 3u);
    store.add(at(60), 1);
    const auto& points = store.history().points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], old(HistoryStore::keep));
    EXPECT_EQ(points[1], old(86400));
    EXPECT_EQ(points[2].t, closing);
}

// Age alone cannot limit the history once the clock is set back: the loaded points are then less
// than a week old or lie ahead, so all 11520 and the 30 new ones would stay. The count must be
// held to keptPoints as well.
TEST_F(HistoryStoreTest, AfterEightDaysOfAnyClockOrderAtMostAWeekOfMinutesRemains)
{
    const auto now = clock.wallTime;
    const auto minutesBefore = [&](long minutes, std::chrono::system_clock::time_point from) {
        return HistoryPoint{from - seconds(60.0 * double(minutes)), 0.1, 0.2, 0.3, std::nullopt, 0, 0, std::nullopt};
    };
    const auto eightDaysTo = [&](std::chrono::system_clock::time_point end) {
        std::vector<HistoryPoint> points;
        // Stops a minute before the end. With no clock step, a week back from the latest date, 30
        // minutes past now, reaches minute 10050; 10050 loaded and 30 new points make 10080, one
        // for each minute of seven days.
        for (long minute = 8 * 1440; minute > 0; --minute)
            points.push_back(minutesBefore(minute, end));
        return points;
    };
    struct Case {
        const char* name;
        std::vector<HistoryPoint> loaded;
        double clockStep; // seconds the clock moves before the new points
    };
    std::vector<Case> cases{
        {"a future point first", eightDaysTo(now), 0},
        {"unsorted points loaded", eightDaysTo(now), 0},
        {"the clock set back two days", eightDaysTo(now), -2 * 86400.0},
        {"the clock set back a month", eightDaysTo(now), -30 * 86400.0},
    };
    // A negative count puts this point a year ahead, yet first in the list, so trimming cannot
    // rely on the first point being the oldest.
    cases[0].loaded.insert(cases[0].loaded.begin(), minutesBefore(-365 * 1440, now));
    std::shuffle(cases[1].loaded.begin(), cases[1].loaded.end(), std::mt19937(7));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder own;
        own.write("history.json", *encodeHistory(HistoryFile{c.loaded, {}}));
        HistoryStore store(own.path, clock);
        const double start = c.clockStep;
        for (int minute = 1; minute <= 30; ++minute)
            store.add(at(start + 60.0 * minute), 1);
        const auto latest = clock.wallTime + seconds(start + 60.0 * 30);
        const auto& points = store.history().points;
        EXPECT_EQ(points.size(), HistoryStore::keptPoints);
        EXPECT_EQ(points.back().t, latest) << "the newest point stays";
        EXPECT_NE(std::find(points.begin(), points.end(), minutesBefore(1, now)), points.end())
            << "the newest loaded point stays, even when the clock now says it is ahead";
        for (const auto& point : points)
            ASSERT_LE(std::chrono::duration<double>(latest - point.t).count(), HistoryStore::keep);
    }
}

// Points stand at 60, 120, 180 and 240. The 120 seconds before 240 begin right at the second
// point, which counts, so three are found; a span of 0 still finds the one at 240.
TEST_F(HistoryStoreTest, PointsOfTheLastSecondsIncludeTheBoundary)
{
    HistoryStore store(folder.path, clock);
    for (int minute = 1; minute <= 4; ++minute)
        store.add(at(60 * minute), 1);
    const auto now = clock.wallTime + seconds(240);
    const auto recent = store.points(120, now);
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent.front().t, clock.wallTime + seconds(120));
    EXPECT_EQ(store.points(0, now).size(), 1u);
    EXPECT_EQ(store.points(HistoryStore::keep, now).size(), 4u);
    EXPECT_TRUE(store.points(std::numeric_limits<double>::quiet_NaN(), now).empty());
    for (double last : {0.0, 120.0, HistoryStore::keep, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(store.pointCount(last, now), store.points(last, now).size()) << last;
}

// Loading hands the history to the writer to encode ahead of the first save; that writes
// nothing, and the first save still writes the whole history.
TEST_F(HistoryStoreTest, LoadingWritesNothingAndTheFirstSaveWritesEverything)
{
    HistoryFile saved;
    saved.points = {HistoryPoint{clock.wallTime - seconds(120), 0.5, 0.5, 0.5, std::nullopt, 1, 2, 40},
                    HistoryPoint{clock.wallTime - seconds(60), 0.25, 0.5, 0.5, 0.75, 3, 4, std::nullopt}};
    // Spaces the writer would never write: the file is left exactly as it was.
    const std::string text = " " + *encodeHistory(saved) + "\n";
    folder.write("history.json", text);
    HistoryStore store(folder.path, clock);
    // Waits for whatever the load handed to the writer, so that an unwanted write would show in
    // the text below.
    store.flush();
    EXPECT_EQ(folder.read("history.json"), text);
    EXPECT_FALSE(std::filesystem::exists(folder / "history.json.bad"));

    store.add(at(60), 1);
    store.flush();
    ASSERT_EQ(store.history().points.size(), 3u);
    EXPECT_EQ(onDisk(), store.history());
}

TEST_F(HistoryStoreTest, EraseForgetsEverythingAndRemovesTheFile)
{
    HistoryStore store(folder.path, clock);
    store.add(at(60), 1);
    store.flush();
    ASSERT_TRUE(folder.read("history.json"));

    store.erase();
    store.flush();
    EXPECT_TRUE(store.points(HistoryStore::keep, clock.wallTime + seconds(60)).empty());
    EXPECT_TRUE(store.monthly().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "history.json"));

    // The accumulator keeps its timing: the next point comes a minute after the last one.
    store.add(at(90), 1);
    // 90 is just 30 seconds after the erased point at 60, so no point is made, though the month is
    // counted anew.
    EXPECT_TRUE(store.history().points.empty());
    EXPECT_EQ(store.monthly().size(), 1u);
    store.add(at(120), 1);
    store.flush();
    EXPECT_EQ(store.history().points.size(), 1u);
    EXPECT_EQ(onDisk(), store.history());
}

TEST_F(HistoryStoreTest, AnEraseIsNeverUndoneByASaveHandedOverBefore)
{
    HistoryStore store(folder.path, clock);
    // The save is not flushed before erase(), so it may be waiting or under way when the erase
    // comes. That depends on timing, hence the many rounds.
    for (int round = 1; round <= 40; ++round) {
        store.add(at(60 * round), 1); // makes a point and hands a save to the writer
        store.erase();
        store.flush();
        EXPECT_FALSE(std::filesystem::exists(folder / "history.json")) << round;
    }
}

TEST_F(HistoryStoreTest, FlushWaitsForTheLatestSave)
{
    HistoryStore store(folder.path, clock);
    for (int minute = 1; minute <= 30; ++minute) {
        // Snapshots come 20, 40 and 60 seconds into each minute. The last makes the point and
        // hands over the save, so after the flush memory and file must match in full.
        for (int tick = 1; tick <= 3; ++tick)
            store.add(at(60 * minute - 60 + 20 * tick), 1);
        store.flush();
        EXPECT_EQ(onDisk(), store.history()) << minute;
    }
    // Saving after an erase writes an empty history, which is not the same as no file: onDisk()
    // would then give nullopt.
    store.erase();
    store.save();
    store.flush();
    EXPECT_EQ(onDisk(), HistoryFile{});
}

TEST_F(HistoryStoreTest, TheLastSaveIsWrittenWhenTheStoreCloses)
{
    HistoryFile expected;
    {
        HistoryStore store(folder.path, clock);
        store.add(at(60), 1);
        store.add(at(61), 1);
        store.save();
        // Copied because the store ends at the closing brace, where its destructor must finish the
        // write without a flush().
        expected = store.history();
    }
    EXPECT_EQ(onDisk(), expected);
    HistoryStore reopened(folder.path, clock);
    EXPECT_EQ(reopened.history(), expected);
}

TEST(HistoryFolder, FollowsTheDataHomeOfTheBaseFolders)
{
    const char* savedData = std::getenv("XDG_DATA_HOME");
    // Copied into a string, because setenv() may invalidate the pointer getenv() returned.
    const std::optional<std::string> previousData = savedData ? std::optional<std::string>(savedData) : std::nullopt;
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";

    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(defaultHistoryFolder(), "/srv/data/Orvane");
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    // The base folder rules accept absolute paths only, so a relative one is passed over as if the
    // variable were unset.
    EXPECT_EQ(defaultHistoryFolder(), "/home/someone/.local/share/Orvane");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultHistoryFolder(), "/home/someone/.local/share/Orvane");

    // The checks above use EXPECT, so even after a failure this point is reached and later tests
    // get their environment back. An empty HOME is treated like an unset one.
    if (previousData)
        ::setenv("XDG_DATA_HOME", previousData->c_str(), 1);
    if (home.empty())
        ::unsetenv("HOME");
    else
        ::setenv("HOME", home.c_str(), 1);
}

} // namespace
} // namespace orvane
