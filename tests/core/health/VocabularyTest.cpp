/*
 * Checks that levels, modules and health actions convert between raw and typed form, that a list
 * of verdicts sums up to one level and one worst module, and that thresholds survive their stored
 * form. Unknown raw values and malformed text come back as an empty optional, and the tests pin
 * where that border runs. The tests share no state and can run in any order.
 */
#include "core/health/ModuleHealth.h"
#include "core/health/Thresholds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

ModuleHealth verdict(Module module, Level level) { return ModuleHealth{module, level, "", {}, {}, {}}; }

TEST(Vocabulary, RawValuesConvertBothWaysAndRejectOthers)
{
    EXPECT_EQ(levelFromRaw(2), Level::bad);
    EXPECT_EQ(levelFromRaw(3), std::nullopt);
    EXPECT_EQ(levelFromRaw(-1), std::nullopt);
    EXPECT_LT(Level::ok, Level::warn);
    EXPECT_LT(Level::warn, Level::bad);

    for (Module module : allModules)
        EXPECT_EQ(moduleFromRaw(rawValue(module)), module);
    // Raw names match by exact case, so a stored "CPU" is refused rather than folded to lower
    // case.
    EXPECT_EQ(moduleFromRaw("CPU"), std::nullopt);
    EXPECT_EQ(rawValue(Module::sensors), "sensors");

    for (HealthAction action : allHealthActions)
        EXPECT_EQ(healthActionFromRaw(rawValue(action)), action);
    EXPECT_EQ(healthActionFromRaw("openstorage"), std::nullopt);
}

TEST(Vocabulary, OverallAndWorst)
{
    EXPECT_EQ(overall({}), Level::ok);
    EXPECT_EQ(worst({}), std::nullopt);
    // Verdicts that are all ok have no worst module, the same answer as an empty list.
    EXPECT_EQ(worst({verdict(Module::cpu, Level::ok), verdict(Module::disk, Level::ok)}), std::nullopt);

    // Disk and sensors tie at bad; the expected worst is disk, the earlier of the two in the list.
    const std::vector<ModuleHealth> list{verdict(Module::memory, Level::warn), verdict(Module::disk, Level::bad),
                                         verdict(Module::sensors, Level::bad)};
    EXPECT_EQ(overall(list), Level::bad);
    ASSERT_TRUE(worst(list));
    EXPECT_EQ(worst(list)->module, Module::disk);
}

TEST(Thresholds, DefaultRoundTripsThroughStoredForm)
{
    const auto decoded = decodeThresholds(encodeThresholds(Thresholds{}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, Thresholds{});
}

TEST(Thresholds, StoredFormRules)
{
    struct Case {
        const char* text;
        bool readable;
    };
    // The seven keys other than cpuWarn. Each object below adds cpuWarn in a different way or
    // leaves it out, so cpuWarn alone decides whether the text is readable.
    const char* full = R"("cpuWarnSec":30,"cpuBad":0.95,"cpuBadSec":60,"diskWarn":0.9,"diskBad":0.97,)"
                       R"("batteryWarn":0.2,"batteryBad":0.1)";
    const std::string seven = std::string("{") + full + "}";
    const std::string complete = std::string("{\"cpuWarn\":0.5,") + full + "}";
    const std::string asString = std::string("{\"cpuWarn\":\"0.8\",") + full + "}";
    const std::string extraKey = std::string("{\"cpuWarn\":0.5,\"colour\":\"red\",") + full + "}";
    const std::string wrongCase = std::string("{\"CPUWarn\":0.5,") + full + "}";
    const Case cases[] = {
        {complete.c_str(), true}, {seven.c_str(), false},    {asString.c_str(), false},
        {extraKey.c_str(), true}, {wrongCase.c_str(), false}, {"[1,2]", false},
        {"not json", false},      {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeThresholds(c.text).has_value(), c.readable) << c.text;
    EXPECT_EQ(decodeThresholds(extraKey)->cpuWarn, 0.5);
}

TEST(Thresholds, NaNEqualsNothing)
{
    Thresholds t;
    // NaN compares unequal even to itself, so one such field makes a whole Thresholds differ from
    // its own copy.
    t.diskBad = std::nan("");
    EXPECT_FALSE(t == t);
}

} // namespace
} // namespace orvane
