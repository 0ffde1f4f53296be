/*
 * Runs the hwmon reader against fixture sysfs trees and checks what it makes of them. The free
 * parsers are tested first on plain texts; the other tests build an Hwmon on a fixture root, take
 * its chips and index into them by position. Those positions follow the chips' index order, so a
 * changed fixture tree can shift the numbers used here. Two tests wrap the normal attribute reader
 * in a lambda that alters chosen files of hwmon3 and passes other paths on.
 */
#include "core/linux/Hwmon.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace orvane::sys {
namespace {

TEST(SysfsInteger, ParsesOneIntegerWithItsNewline)
{
    // The whole text has to be one integer, with or without a final newline: 4x gives no value
    // rather than 4, and an empty text gives none rather than 0. The numbers come back unscaled.
    const struct {
        const char* text;
        std::optional<long long> value;
    } cases[] = {
        {"45000\n", 45000}, {"-273150\n", -273150}, {"0", 0},      {"65261850\n", 65261850},
        {"", std::nullopt}, {"\n", std::nullopt},   {"4x\n", std::nullopt}, {"N/A\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseSysfsInteger(c.text), c.value) << c.text;
}

TEST(SysfsInteger, NumberedNamesNeedDigitsBetweenPrefixAndSuffix)
{
    EXPECT_EQ(numberedName("hwmon12", "hwmon", ""), 12);
    EXPECT_EQ(numberedName("temp3_input", "temp", "_input"), 3);
    EXPECT_EQ(numberedName("temp3_label", "temp", "_input"), std::nullopt);
    EXPECT_EQ(numberedName("temp_input", "temp", "_input"), std::nullopt);
    // With an empty suffix the rest of the name must still be digits; freq after cpu is not, so
    // cpufreq is not taken for a numbered cpu.
    EXPECT_EQ(numberedName("cpufreq", "cpu", ""), std::nullopt);
    EXPECT_EQ(numberedName("F1Ac", "F", "Ac"), 1);
}

TEST(Hwmon, ReadsEveryChipInIndexOrderThroughTheClassLinks)
{
    const auto chips = Hwmon(test::fixtureRoot("desktop-amd")).chips();
    ASSERT_EQ(chips.size(), 6u);
    std::vector<std::string> names;
    for (const auto& chip : chips)
        names.push_back(chip.name);
    EXPECT_EQ(names, (std::vector<std::string>{"k10temp", "amdgpu", "nvme", "nct6775", "drivetemp", "drivetemp"}));

    const auto& gpu = chips[1];
    ASSERT_EQ(gpu.temperatures.size(), 3u);
    EXPECT_EQ(gpu.temperatures[1].label, "junction");
    EXPECT_DOUBLE_EQ(gpu.temperatures[1].celsius, 60.0);
    EXPECT_EQ(gpu.temperatures[1].critCelsius, 110.0);
    // An absent limit is an empty optional, not a zero that could pass for a real limit.
    EXPECT_EQ(gpu.temperatures[1].maxCelsius, std::nullopt);

    const auto& k10 = chips[0];
    ASSERT_EQ(k10.temperatures.size(), 2u);
    // Position and channel differ: the second entry is channel 3, as the list holds no channel 2
    // for this chip.
    EXPECT_EQ(k10.temperatures[1].channel, 3);
    EXPECT_EQ(k10.temperatures[1].label, "Tccd1");
}

TEST(Hwmon, ListsFansAndReadsTheirSpeedAtCallTime)
{
    const Hwmon hwmon(test::fixtureRoot("desktop-amd"));
    const auto chips = hwmon.chips();
    const auto& superIo = chips[3];
    ASSERT_EQ(superIo.fans.size(), 5u);
    // A standing fan reads 0.0, which is a value; an empty result is kept for a speed that cannot
    // be read.
    EXPECT_EQ(hwmon.fanRpm(superIo.fans[0]), 0.0);
    EXPECT_EQ(hwmon.fanRpm(superIo.fans[1]), 1142.0);
    EXPECT_EQ(superIo.temperatures.size(), 4u); // AUXTIN values are odd but readable
}

TEST(Hwmon, FindsTheDiskOfADriveTemperatureChip)
{
    const auto chips = Hwmon(test::fixtureRoot("desktop-amd")).chips();
    ASSERT_TRUE(chips[4].disk && chips[5].disk);
    EXPECT_EQ(chips[4].disk->name, "sda");
    EXPECT_EQ(chips[4].disk->rotational, true);
    EXPECT_EQ(chips[5].disk->name, "sdc");
    EXPECT_EQ(chips[5].disk->rotational, false);
    EXPECT_FALSE(chips[0].disk);
}

TEST(Hwmon, ReadsOldDriversFromTheirDeviceDirectory)
{
    const auto chips = Hwmon(test::fixtureRoot("intel-mac")).chips();
    ASSERT_EQ(chips.size(), 1u);
    EXPECT_EQ(chips[0].name, "applesmc");
    ASSERT_EQ(chips[0].temperatures.size(), 3u);
    EXPECT_EQ(chips[0].temperatures[0].label, "TC0P");
    EXPECT_DOUBLE_EQ(chips[0].temperatures[0].celsius, 51.25);
    EXPECT_EQ(chips[0].fans.size(), 2u);
}

TEST(Hwmon, AMachineWithoutTheClassHasNoChips)
{
    EXPECT_TRUE(Hwmon(test::fixtureRoot("vm")).chips().empty());
    EXPECT_TRUE(Hwmon(test::fixtureRoot("arm-biglittle")).chips().empty());
}

// Sleeping drives, NVMe in D3 and radios that are off answer EIO, ENODATA or EAGAIN.
TEST(Hwmon, AnUnreadableInputOrLabelSkipsOnlyThatChannel)
{
    const std::set<std::string> failing{"temp1_input", "temp3_label", "fan2_input"};
    const AttributeReader asleep = [&](const std::filesystem::path& path) -> std::optional<std::string> {
        // Other chips have files of the same names, so the parent directory is compared as well.
        if (failing.count(path.filename().string()) && path.parent_path().filename() == "hwmon3")
            return std::nullopt;
        return sysfsAttributeReader()(path);
    };
    const Hwmon hwmon(test::fixtureRoot("desktop-amd"), asleep);
    const auto chips = hwmon.chips();
    const auto& superIo = chips[3];
    // Four channels less two: SYSTIN falls with temp1_input and AUXTIN0 with temp3_label, which
    // leaves CPUTIN and AUXTIN1.
    ASSERT_EQ(superIo.temperatures.size(), 2u);
    EXPECT_EQ(superIo.temperatures[0].label, "CPUTIN");
    EXPECT_EQ(superIo.temperatures[1].label, "AUXTIN1");
    // Listing fans does not need their speed, so fan2 stays listed and its failure shows when
    // fanRpm reads it.
    EXPECT_EQ(superIo.fans.size(), 5u);
    EXPECT_EQ(hwmon.fanRpm(superIo.fans[1]), std::nullopt);
    EXPECT_EQ(chips[0].temperatures.size(), 2u); // other chips untouched
}

TEST(Hwmon, AMissingLabelIsNoLabel)
{
    const auto chips = Hwmon(test::fixtureRoot("laptop-intel-hybrid")).chips();
    ASSERT_EQ(chips[2].name, "thinkpad");
    ASSERT_EQ(chips[2].temperatures.size(), 1u);
    // A label that is absent leaves the channel in place, whereas one that fails to read drops it,
    // as the test with the sleeping reader shows.
    EXPECT_EQ(chips[2].temperatures[0].label, std::nullopt);
}

// A label of nothing but characters that cleaning drops would name the sensor with an empty
// text; it is named as a channel without a label instead.
TEST(Hwmon, ALabelLeftEmptyByCleaningIsNoLabel)
{
    const AttributeReader emptied = [](const std::filesystem::path& path) -> std::optional<std::string> {
        if (path.filename() == "temp2_label" && path.parent_path().filename() == "hwmon3")
            return "\u202E\u2028\x1b";
        return sysfsAttributeReader()(path);
    };
    const auto chips = Hwmon(test::fixtureRoot("desktop-amd"), emptied).chips();
    const auto& superIo = chips[3];
    ASSERT_EQ(superIo.temperatures.size(), 4u);
    EXPECT_EQ(superIo.temperatures[0].label, "SYSTIN");
    EXPECT_EQ(superIo.temperatures[1].label, std::nullopt);
    EXPECT_EQ(superIo.temperatures[2].label, "AUXTIN0");
}

TEST(Hwmon, ReadsLimitsAndAlarms)
{
    const auto chips = Hwmon(test::fixtureRoot("laptop-intel-hybrid")).chips();
    const auto& core = chips[3];
    ASSERT_EQ(core.name, "coretemp");
    ASSERT_EQ(core.temperatures.size(), 5u);
    EXPECT_EQ(core.temperatures[0].label, "Package id 0");
    EXPECT_EQ(core.temperatures[0].maxCelsius, 100.0);
    EXPECT_EQ(core.temperatures[0].critCelsius, 100.0);
    EXPECT_FALSE(core.temperatures[0].critAlarm);
    EXPECT_EQ(core.temperatures[4].channel, 18);
    // An implausible limit is handed on as it stands: 65261850 thousandths are 65261.85 degrees.
    EXPECT_EQ(chips[1].temperatures[1].maxCelsius, 65261.85);
}

} // namespace
} // namespace orvane::sys
