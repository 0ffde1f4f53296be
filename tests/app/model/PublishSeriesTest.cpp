/*
 * Checks how one snapshot is appended to the series: each call adds one value to each, with memory
 * as the used share of its total and disk as reads plus writes. A missing total or temperature
 * counts as 0, and a series holds at most 60 values.
 */
#include "app/model/PublishSeries.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(PublishSeries, oneValueOnEachSeriesFromTheSnapshot)
{
    Snapshot snap;
    snap.cpu.total = 0.25;
    snap.memory.total = 400;
    snap.memory.used = 100;
    snap.network.downPerSec = 10;
    snap.network.upPerSec = 20;
    snap.disk.readPerSec = 3;
    snap.disk.writePerSec = 4;
    snap.sensors.cpuTemp = 55.5;
    Series series;
    extendSeries(series, snap);
    EXPECT_EQ(series, (Series{{0.25}, {0.25}, {10}, {20}, {7}, {55.5}}));
}

TEST(PublishSeries, noMemoryTotalAndNoTemperatureGiveZero)
{
    Series series;
    extendSeries(series, Snapshot());
    EXPECT_EQ(series.mem, std::vector<double>{0});
    EXPECT_EQ(series.temp, std::vector<double>{0});
}

TEST(PublishSeries, theSixtyFirstValuePushesOutTheOldest)
{
    Series series;
    Snapshot snap;
    // Counting from 1 shows which value was dropped: 1 goes, 2 is left in front.
    for (int i = 1; i <= 61; ++i) {
        snap.cpu.total = i;
        extendSeries(series, snap);
    }
    ASSERT_EQ(series.cpu.size(), 60u);
    EXPECT_EQ(series.cpu.front(), 2);
    EXPECT_EQ(series.cpu.back(), 61);
    EXPECT_EQ(series.temp.size(), 60u);
}

} // namespace
} // namespace orvane
