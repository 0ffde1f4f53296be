#include "core/history/HistoryTime.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A file's time read, written and read again stays the same instant, so loading and saving the
// history never moves a point.
TEST(HistoryTime, ATimeReadFromTheFileSurvivesASave)
{
    const double cases[] = {787392120.05, 787392120.999999999, 0.3, -0.25, -787392120.05,
                            123.456789, 8388608.3, 1765699320.123456, 8.0e9, -9.7e8};
    for (const double seconds : cases) {
        const auto first = timeFromHistorySeconds(seconds);
        ASSERT_TRUE(first) << seconds;
        const auto again = timeFromHistorySeconds(historySeconds(*first));
        ASSERT_TRUE(again) << seconds;
        EXPECT_EQ(again->time_since_epoch().count(), first->time_since_epoch().count()) << std::to_string(seconds);
    }
}

} // namespace
} // namespace orvane
