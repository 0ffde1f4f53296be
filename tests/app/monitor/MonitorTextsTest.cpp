/*
 * Checks the functions that turn raw readings into the short texts of the monitor pages: load,
 * cores, battery state, fan speed and chart rates. They take the language and the unit of rates
 * from the text choices in force, so each test opens a TextChoicesScope before it asks for a text.
 * The expected strings are exact, down to the spaces and the dash that stands for no value.
 */
#include "app/monitor/MonitorTexts.h"

#include "app/text/TextChoicesScope.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

TEST(MonitorTextsTest, ProcessorFigures)
{
    test::TextChoicesScope english(test::english());
    EXPECT_EQ(loadText({1.52, 1.87, 2.031}), "1.52 · 1.87 · 2.03");
    EXPECT_EQ(loadText({0, 0, 0}), "0.00 · 0.00 · 0.00");
    EXPECT_EQ(coresText({.cores = std::vector<double>(8, 0.1)}), "8");
    EXPECT_EQ(coresText({}), "0") << "right after the sampler was created";
    // The split is shown when both kinds of core are counted; without those counts the text is the
    // length of `cores`.
    EXPECT_EQ(coresText({.cores = std::vector<double>(12, 0), .perfCores = 8, .effCores = 4}),
              "8 performance + 4 efficiency");

    // Lies over the English scope, which is still open, and holds to the end of the test.
    test::TextChoicesScope russian(test::russian());
    EXPECT_EQ(loadText({1.5, 0, 12.345}), "1.50 · 0.00 · 12.35") << "a point in every language";
}

TEST(MonitorTextsTest, BatteryStateWords)
{
    test::TextChoicesScope english(test::english());
    const auto battery = [](bool charging, bool onAC) {
        BatteryReading reading;
        reading.present = true;
        reading.charging = charging;
        reading.onAC = onAC;
        return batteryStateText(reading);
    };
    // Charging wins over being on power, and a battery that is neither gets the dash.
    EXPECT_EQ(battery(true, true), "charging");
    EXPECT_EQ(battery(false, true), "on power");
    EXPECT_EQ(battery(false, false), "—");
}

TEST(MonitorTextsTest, FanSpeedsDropTheFractionAndRefuseWhatNoIntegerHolds)
{
    test::TextChoicesScope english(test::english());
    const double inf = std::numeric_limits<double>::infinity();
    // A 64-bit signed integer ends near 9.22e18, so 9.2e18 still has a text and 9.3e18 gets the
    // dash, as do infinity and NaN. Truncation goes towards zero: 1799.6 gives 1799, and -0.5
    // gives 0 without a sign.
    const std::vector<std::pair<double, QString>> cases{
        {1799.6, "1799 rpm"}, {0, "0 rpm"},   {-0.5, "0 rpm"},     {9.2e18, "9200000000000000000 rpm"},
        {9.3e18, "—"},         {-9.3e18, "—"}, {inf, "—"},          {std::numeric_limits<double>::quiet_NaN(), "—"}};
    for (const auto& [rpm, text] : cases)
        EXPECT_EQ(fanSpeedText(rpm), text) << rpm;
}

// A rate between 0 and 1 byte has no mark, as whole bytes can't tell it from zero or one. Zero
// itself keeps its mark, and in bits half a byte is a plain 4 b/s.
TEST(MonitorTextsTest, RateMarksLeaveOutOnlyFractionsOfAByte)
{
    struct Case {
        TextChoices choices;
        double rate;
        QString mark;
    };
    const TextChoices bits{.language = Lang::en, .bits = true};
    for (const Case& c : {Case{test::english(), 0, "0 B/s"}, Case{test::english(), 0.5, ""},
                          Case{test::english(), 0.999, ""}, Case{test::english(), 1, "1 B/s"},
                          Case{test::english(), 2.5, "3 B/s"}, Case{test::english(), 1500, "1.5 KB/s"},
                          Case{bits, 0.5, "4 b/s"}, Case{test::russian(), 0.5, ""}, Case{test::russian(), 1, "1 Б/с"}}) {
        test::TextChoicesScope choices(c.choices);
        EXPECT_EQ(rateMark(c.rate), c.mark) << c.rate;
    }
}

} // namespace
} // namespace orvane
