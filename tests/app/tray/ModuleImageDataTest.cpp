/*
 * Checks how a snapshot and its chart series become the label, value and chart of a module's small
 * tray image, and how that value then turns into text. sample() and series() supply the input,
 * miniData() picks out one module's part, and valueText() words the value. miniEntries() is
 * checked for joining these with the health verdicts. Wording and number format follow the
 * language and units in force, so tests that read text hold a TextChoicesScope while they ask.
 */
#include "app/tray/ModuleImageData.h"

#include "app/text/TextChoicesScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

using test::TextChoicesScope;

ModuleHealth verdict(Module module, Level level)
{
    ModuleHealth health;
    health.module = module;
    health.level = level;
    return health;
}

// The arguments run cpu, mem, down, up, disk, temp; a test passes {} for the ones before the
// series it needs.
Series series(std::vector<double> cpu, std::vector<double> mem, std::vector<double> down = {},
              std::vector<double> up = {}, std::vector<double> disk = {}, std::vector<double> temp = {})
{
    Series result;
    result.cpu = std::move(cpu);
    result.mem = std::move(mem);
    result.down = std::move(down);
    result.up = std::move(up);
    result.disk = std::move(disk);
    result.temp = std::move(temp);
    return result;
}

Snapshot sample()
{
    Snapshot s;
    s.cpu.total = 0.23;
    s.memory.total = 200;
    s.memory.used = 50;
    // The root volume gives 1 - 300/1000 = 0.7, the data volume would give 0.1. The data volume
    // stands first, so simply taking the first one fails the disk checks.
    s.disk.volumes = {{"data", "/data", 1000, 900, false}, {"root", "/", 1000, 300, true}};
    s.battery.present = true;
    s.battery.percent = 0.81;
    s.network.downPerSec = 1'234'567;
    s.sensors.cpuTemp = 57.9;
    return s;
}

TEST(MiniData, LabelsAndValuesPerModule)
{
    TextChoicesScope scope(test::english());
    const Snapshot s = sample();
    const Series charts = series({0.1, 0.2}, {0.5});
    struct Case {
        Module module;
        const char* label;
        double value;
    };
    // A rate and a temperature are no share of a whole, so miniData() returns a marker for them;
    // valueText() recognises it and reads the figure from the snapshot.
    for (const Case& c : {Case{Module::cpu, "CPU", 0.23}, Case{Module::memory, "RAM", 0.25},
                          Case{Module::disk, "SSD", 0.7}, Case{Module::battery, "BAT", 0.81},
                          Case{Module::network, "NET", ModuleImageData::downloadRateMarker},
                          Case{Module::sensors, "TEMP", ModuleImageData::temperatureMarker}}) {
        const ModuleImageData data = miniData(c.module, s, charts);
        EXPECT_EQ(data.label.toStdString(), c.label);
        EXPECT_NEAR(data.value, c.value, 1e-9) << c.label;
    }
    EXPECT_EQ(miniData(Module::cpu, s, charts).series, charts.cpu);
    EXPECT_EQ(miniData(Module::memory, s, charts).series, charts.mem);
    EXPECT_TRUE(miniData(Module::battery, s, charts).series.empty());
}

TEST(MiniData, LabelsFollowTheLanguage)
{
    TextChoicesScope scope(test::russian());
    EXPECT_EQ(miniData(Module::network, Snapshot{}, {}).label, QStringLiteral("СЕТЬ"));
}

TEST(MiniData, MissingReadingsGiveZero)
{
    TextChoicesScope scope(test::english());
    Snapshot s; // no memory total, no volume, no battery
    EXPECT_EQ(miniData(Module::memory, s, {}).value, 0);
    EXPECT_EQ(miniData(Module::disk, s, {}).value, 0);
    EXPECT_EQ(miniData(Module::battery, s, {}).value, 0);
    EXPECT_EQ(valueText(miniData(Module::battery, s, {}).value, s), QStringLiteral("0%"));
    // A volume can be listed and still have no size: 0/0 would be NaN, which equals nothing, so
    // the check below fails unless the division is avoided.
    s.disk.volumes = {{"root", "/", 0, 0, true}};
    EXPECT_EQ(miniData(Module::disk, s, {}).value, 0);
}

TEST(MiniData, ChartsAreScaledToTheirCeilings)
{
    TextChoicesScope scope(test::english());
    // Disk rates are divided by 200,000,000 and capped: 100,000,000 gives 0.5 and 900,000,000
    // stays at 1. Temperatures are divided by 110, so 55 gives 0.5.
    const Series charts = series({}, {}, {}, {}, {0, 100'000'000, 200'000'000, 900'000'000}, {55, 110, 0});
    EXPECT_EQ(miniData(Module::disk, {}, charts).series, (std::vector<double>{0, 0.5, 1, 1}));
    EXPECT_EQ(miniData(Module::sensors, {}, charts).series, (std::vector<double>{0.5, 1, 0}));
}

TEST(MiniData, NetworkChartIsTheSumOverThePeak)
{
    TextChoicesScope scope(test::english());
    // Samples pair up from the front: 100 + 100 = 200 and 300 + 100 = 400, while the unpaired 50
    // is dropped. The divisor is 300, the peak of a single direction and not of the sums, so the
    // chart may rise above 1.
    const Series busy = series({}, {}, {100, 300, 50}, {100, 100});
    EXPECT_EQ(miniData(Module::network, {}, busy).series, (std::vector<double>{200.0 / 300, 400.0 / 300}));
    // Below one byte per second the divisor is one.
    const Series quiet = series({}, {}, {0.2, 0.5}, {0.1, 0});
    const auto chart = miniData(Module::network, {}, quiet).series;
    ASSERT_EQ(chart.size(), 2u);
    // 0.2 + 0.1 is not exactly 0.3 in binary, so the comparison allows a few units in the last
    // place.
    EXPECT_DOUBLE_EQ(chart[0], 0.3);
    EXPECT_DOUBLE_EQ(chart[1], 0.5);
    EXPECT_TRUE(miniData(Module::network, {}, {}).series.empty());
}

TEST(SumSeries, IsAsLongAsTheShorterSeries)
{
    // The last argument is the divisor: (1 + 3) / 2 = 2 and (2 + 4) / 2 = 3; the 3 without a
    // partner is left out.
    EXPECT_EQ(sumSeries({1, 2, 3}, {3, 4}, 2), (std::vector<double>{2, 3}));
    EXPECT_TRUE(sumSeries({}, {1}, 1).empty());
}

TEST(ValueText, PercentRateAndTemperature)
{
    TextChoicesScope scope(test::english());
    Snapshot s = sample();
    EXPECT_EQ(valueText(0.234, s), QStringLiteral("23%"));
    EXPECT_EQ(valueText(ModuleImageData::downloadRateMarker, s), QStringLiteral("↓1.2M"));
    EXPECT_EQ(valueText(ModuleImageData::temperatureMarker, s), QStringLiteral("57°"));
    s.sensors.cpuTemp.reset();
    EXPECT_EQ(valueText(ModuleImageData::temperatureMarker, s), QStringLiteral("—"));
}

TEST(ValueText, RateInBitsAndRussian)
{
    // 1,234,567 bytes are 9,876,536 bits, shown as 9,9M with the Russian decimal comma.
    TextChoicesScope scope({.language = Lang::ru, .bits = true});
    Snapshot s;
    s.network.downPerSec = 1'234'567;
    EXPECT_EQ(valueText(ModuleImageData::downloadRateMarker, s), QStringLiteral("↓9,9M"));
}

TEST(TrayTemperature, DropsTheFraction)
{
    struct Case {
        double celsius;
        bool fahrenheit;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Fahrenheit is worked out before the fraction goes: 57.9 × 1.8 + 32 = 136.22 gives 136, while
    // cutting first would give 134. The cut is towards zero, so -3.7 becomes -3 and not -4. Values
    // that are not finite, or too large for an integer, give a dash.
    for (const Case& c : {Case{57.9, false, "57°"}, Case{57.9, true, "136°"}, Case{-3.7, false, "-3°"},
                          Case{0.4, false, "0°"}, Case{nan, false, "—"}, Case{inf, true, "—"},
                          Case{-inf, false, "—"}, Case{1e300, false, "—"}}) {
        TextChoicesScope scope({.language = Lang::en, .tempF = c.fahrenheit});
        EXPECT_EQ(trayTemperatureText(c.celsius).toStdString(), c.text) << c.celsius;
    }
}

TEST(MiniEntries, LeaveOutAMissingBatteryAndTakeEachModulesLevel)
{
    TextChoicesScope scope(test::english());
    Snapshot s = sample();
    const std::vector<ModuleHealth> verdicts{verdict(Module::disk, Level::bad), verdict(Module::disk, Level::warn)};
    const std::vector<Module> order{Module::disk, Module::battery, Module::cpu};
    auto entries = miniEntries(order, s, {}, verdicts);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].level, Level::bad); // the first verdict counts
    EXPECT_EQ(entries[0].value, QStringLiteral("70%"));
    EXPECT_EQ(entries[2].level, Level::ok);
    s.battery.present = false;
    entries = miniEntries(order, s, {}, verdicts);
    // With the battery gone the later entries move up, so the processor is now at index 1.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].module, Module::cpu);
}

} // namespace
} // namespace orvane
