/*
 * Checks the functions that turn raw numbers and states into the text the user reads, in English
 * and Russian. Some take their style or scale as an argument; the others read the user's choices,
 * which the tests install through TextChoicesScope. That scope clears the choices when it ends and
 * does not put earlier ones back, so scopes here follow one another and are not nested. formatRU
 * is shared by the whole process, and a formatter call can change it.
 */
#include "app/text/Formatters.h"

#include "core/format/FormatBytes.h"
#include "TextChoicesScope.h"
#include "support/ScopedEnv.h"

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::TextChoicesScope;

TEST(Percent, RoundsHalvesAwayFromZero)
{
    struct Case {
        double fraction;
        const char* spaced;
        const char* compact;
    };
    // A fraction is multiplied by 100 and then rounded, so 0.025 becomes 2.5 and shows 3, and
    // -0.025 shows -3. A small negative such as -0.004 rounds to zero and must not keep its minus
    // sign.
    const Case cases[] = {
        {0.5, "50 %", "50%"},     {0.004, "0 %", "0%"},     {1.234, "123 %", "123%"}, {0, "0 %", "0%"},
        {0.025, "3 %", "3%"},     {-0.004, "0 %", "0%"},    {-0.025, "-3 %", "-3%"},  {1, "100 %", "100%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percent(c.fraction), c.spaced) << c.fraction;
        EXPECT_EQ(percentCompact(c.fraction), c.compact) << c.fraction;
    }
}

TEST(Percent, ValuesOutsideTheIntegerRangeShowThePlaceholder)
{
    // 1e18 by itself fits a 64-bit integer, but as a percentage it is 1e20, which does not, so a
    // range check on the bare fraction would let it through.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e18}) {
        EXPECT_EQ(percent(bad), "—");
        EXPECT_EQ(percentCompact(bad), "—");
    }
}

struct RateCase {
    double bytesPerSecond;
    bool compact;
    RateStyle style;
    const char* expected;
};

constexpr RateStyle bytesEN{.bits = false, .russian = false};
constexpr RateStyle bitsEN{.bits = true, .russian = false};
constexpr RateStyle bytesRU{.bits = false, .russian = true};
constexpr RateStyle bitsRU{.bits = true, .russian = true};

QString rateOf(const RateCase& c)
{
    return c.compact ? rateTextCompact(c.bytesPerSecond, c.style) : rateText(c.bytesPerSecond, c.style);
}

TEST(RateText, EnglishBytes)
{
    // The unit is picked before rounding: 999.6 stays in bytes and shows 1000, and 999600 stays in
    // KB. One decimal is kept below 10 of a unit, also judged before rounding, so 9960 is 9.96 and
    // shows 10.0 while 12345 shows 12. Units step by 1000, plain bytes have no decimal, and GB is
    // the largest, hence 2500 GB.
    const RateCase cases[] = {
        {0, false, bytesEN, "0 B/s"},         {999.4, false, bytesEN, "999 B/s"},
        {999.6, false, bytesEN, "1000 B/s"},  {1500, false, bytesEN, "1.5 KB/s"},
        {9960, false, bytesEN, "10.0 KB/s"},  {12345, false, bytesEN, "12 KB/s"},
        {999600, false, bytesEN, "1000 KB/s"}, {2.5e12, false, bytesEN, "2500 GB/s"},
        {2.5, false, bytesEN, "3 B/s"},       {1000, false, bytesEN, "1.0 KB/s"},
        {3.2e6, false, bytesEN, "3.2 MB/s"},  {45e9, false, bytesEN, "45 GB/s"},
        {512, true, bytesEN, "512B"},         {2048000, true, bytesEN, "2.0M"},
        {1500, true, bytesEN, "1.5K"},        {7.5e9, true, bytesEN, "7.5G"},
    };
    for (const RateCase& c : cases)
        EXPECT_EQ(rateOf(c), QString::fromUtf8(c.expected)) << c.bytesPerSecond;
}

TEST(RateText, Bits)
{
    // Rates arrive in bytes and are multiplied by 8 before the unit is picked: 125 becomes 1000
    // bits and already moves to Kb, while 100 becomes 800 and stays in bits.
    const RateCase cases[] = {
        {1500, false, bitsEN, "12 Kb/s"}, {1500, true, bitsEN, "12K"},      {100, false, bitsEN, "800 b/s"},
        {100, true, bitsEN, "800b"},      {125, false, bitsEN, "1.0 Kb/s"}, {1.25e6, false, bitsEN, "10 Mb/s"},
    };
    for (const RateCase& c : cases)
        EXPECT_EQ(rateOf(c), QString::fromUtf8(c.expected)) << c.bytesPerSecond;
}

TEST(RateText, Russian)
{
    // The compact form takes the Russian comma but keeps the Latin letter: 1500 gives 1,5K. For
    // 12345 in bits, 98760 is 98.76 thousand and rounds to 99K.
    const RateCase cases[] = {
        {1500, false, bytesRU, "1,5 КБ/с"}, {1500, true, bytesRU, "1,5K"},        {100, false, bitsRU, "800 бит/с"},
        {125, false, bitsRU, "1,0 Кбит/с"}, {512, false, bytesRU, "512 Б/с"},     {3.2e6, false, bytesRU, "3,2 МБ/с"},
        {2.5e12, false, bytesRU, "2500 ГБ/с"}, {1.25e8, false, bitsRU, "1,0 Гбит/с"}, {12345, true, bitsRU, "99K"},
    };
    for (const RateCase& c : cases)
        EXPECT_EQ(rateOf(c), QString::fromUtf8(c.expected)) << c.bytesPerSecond;
}

TEST(RateText, FollowsTheUsersChoicesAndSetsTheByteLanguage)
{
    {
        TextChoicesScope scope({.language = Lang::automatic, .bits = true}, {"ru-RU"});
        // Set to the opposite of what is expected, so that only the rateText call can have made it
        // true.
        formatRU = false;
        EXPECT_EQ(rateText(1500), "12 Кбит/с");
        EXPECT_TRUE(formatRU.load());
    }
    {
        TextChoicesScope scope(test::english());
        EXPECT_EQ(rateTextCompact(1500), "1.5K");
        EXPECT_FALSE(formatRU.load());
    }
}

// An installed locale that writes a decimal comma, or else the Russian one the build compiled
// into its own folder.
bool useDecimalCommaLocale()
{
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8") || std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
#ifdef ORVANE_TEST_LOCPATH
    // Once LOCPATH is set, glibc searches this folder instead of the system's own locales, so the
    // installed ones are tried first. The variable matters only while setlocale loads the locale.
    const test::ScopedEnv localeFolder("LOCPATH", ORVANE_TEST_LOCPATH);
    return std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
#else
    return false;
#endif
}

TEST(RateText, WritesThePointWhateverTheProcessLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the buffer it returned.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!useDecimalCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string point = std::localeconv()->decimal_point;
    const QString english = rateText(1500, bytesEN);
    // Restored before the assertions, since ASSERT_EQ leaves the test at once and the locale
    // belongs to the whole process. point and english were taken while the comma was still in
    // force.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_EQ(point, ",");
    EXPECT_EQ(english, "1.5 KB/s");
}

TEST(TemperatureText, WholeDegreesInEitherScale)
{
    struct Case {
        std::optional<double> celsius;
        TemperatureScale scale;
        const char* expected;
    };
    constexpr auto C = TemperatureScale::celsius;
    constexpr auto F = TemperatureScale::fahrenheit;
    // Conversion comes before rounding: 36.6 °C is 97.88 °F and shows 98. Halves go away from
    // zero, a result that rounds to zero loses its minus sign, and a NaN reading shows the same
    // dash as no reading.
    const Case cases[] = {
        {std::nullopt, C, "—"}, {std::nullopt, F, "—"}, {36.6, C, "37 °C"},  {36.6, F, "98 °F"},
        {-0.4, C, "0 °C"},      {0.5, C, "1 °C"},       {-0.5, C, "-1 °C"},  {-40, F, "-40 °F"},
        {100, F, "212 °F"},     {std::nan(""), C, "—"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(temperatureText(c.celsius, c.scale), QString::fromUtf8(c.expected));
}

TEST(TemperatureText, FollowsTheUsersScale)
{
    {
        TextChoicesScope scope({.language = Lang::en, .tempF = true});
        EXPECT_EQ(temperatureText(36.6), "98 °F");
    }
    TextChoicesScope scope(test::russian());
    EXPECT_EQ(temperatureText(36.6), "37 °C");
    EXPECT_EQ(temperatureText(std::nullopt), "—");
}

TEST(DurationText, DaysHoursAndMinutesInBothLanguages)
{
    struct Case {
        int64_t minutes;
        const char* english;
        const char* russian;
    };
    // At most two units show: hours and minutes from 60 minutes, days and hours from 1440. 3000 is
    // 2 days of 1440 plus 120 minutes, so 2 d 2 h. The lower unit stays even when it is zero, as
    // in 1 h 0 min.
    const Case cases[] = {
        {0, "0 min", "0 мин"},         {59, "59 min", "59 мин"},      {60, "1 h 0 min", "1 ч 0 мин"},
        {1439, "23 h 59 min", "23 ч 59 мин"}, {1440, "1 d 0 h", "1 д 0 ч"}, {3000, "2 d 2 h", "2 д 2 ч"},
        {-5, "-5 min", "-5 мин"},
    };
    for (const Case& c : cases) {
        {
            TextChoicesScope scope(test::english());
            EXPECT_EQ(durationText(c.minutes), QString::fromUtf8(c.english)) << c.minutes;
        }
        TextChoicesScope scope(test::russian());
        EXPECT_EQ(durationText(c.minutes), QString::fromUtf8(c.russian)) << c.minutes;
    }
}

TEST(PressureText, OneWordPerCase)
{
    struct Case {
        MemoryPressure pressure;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {MemoryPressure::normal, "normal", "норма"},
        {MemoryPressure::warning, "pressure", "давление"},
        {MemoryPressure::critical, "critical", "критично"},
    };
    for (const Case& c : cases) {
        {
            TextChoicesScope scope(test::english());
            EXPECT_EQ(pressureText(c.pressure), QString::fromUtf8(c.english));
        }
        TextChoicesScope scope(test::russian());
        EXPECT_EQ(pressureText(c.pressure), QString::fromUtf8(c.russian));
    }
}

TEST(ThermalText, OneWordPerStateAndTheNearestOutsideThem)
{
    TextChoicesScope english(test::english());
    const std::vector<std::pair<int, QString>> thermal{
        {-1, "normal"}, {0, "normal"}, {1, "warm"}, {2, "hot"}, {3, "overheating"}, {7, "overheating"}};
    // The cast passes on numbers that no state has: -1 gets the word of state 0, and 7 the word of
    // state 3.
    for (const auto& [state, word] : thermal)
        EXPECT_EQ(thermalText(static_cast<ThermalLevel>(state)), word) << state;
}

TEST(ActionTitle, OneTitlePerAction)
{
    struct Case {
        HealthAction action;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {HealthAction::showProcess, "Show", "Показать"},
        {HealthAction::quitProcess, "Quit", "Завершить"},
        {HealthAction::openStorage, "Free up space…", "Освободить место…"},
        {HealthAction::openBattery, "Power saving…", "Режим экономии…"},
        {HealthAction::openActivityMonitor, "System Monitor", "Системный монитор"},
        {HealthAction::openNetwork, "Network settings…", "Настройки сети…"},
    };
    for (const Case& c : cases) {
        {
            TextChoicesScope scope(test::english());
            EXPECT_EQ(title(c.action), QString::fromUtf8(c.english));
        }
        TextChoicesScope scope(test::russian());
        EXPECT_EQ(title(c.action), QString::fromUtf8(c.russian));
    }
}

} // namespace
} // namespace orvane
