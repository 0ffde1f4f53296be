/*
 * Pins the exact names given to hwmon temperature channels and thermal zones, and checks that
 * names built from a chip's own name are not mistaken for the sensors behind the CPU, GPU and SSD
 * summaries. Two small builders make chips in memory, so no sysfs tree is read here. A name
 * depends on the chip, the channel's label and a SensorContext describing which processor chips
 * are present. The tables pass that context in as a constant, and the last test derives it from a
 * list of chips.
 */
#include "core/sampling/SensorNaming.h"
#include "core/sampling/SensorsSampler.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using sys::HwmonChip;
using sys::HwmonDisk;
using sys::HwmonTemperature;

// The reading is a fixed 40 because these tests compare names only. An empty label makes the
// expected name fall back to the channel number, as in "temp2" for channel 2.
HwmonTemperature channel(int number, std::optional<std::string> label)
{
    HwmonTemperature t;
    t.channel = number;
    t.label = std::move(label);
    t.celsius = 40;
    return t;
}

// HwmonChip is filled by position, so reordering its members changes what this builder sets. The
// disk is passed only by the drivetemp rows, whose names depend on it.
HwmonChip chip(std::string name, std::vector<HwmonTemperature> temperatures, std::optional<HwmonDisk> disk = {})
{
    return HwmonChip{0, std::move(name), std::move(temperatures), {}, std::move(disk)};
}

struct NamingCase {
    HwmonChip chip;
    // An index into chip.temperatures, not the hwmon channel number: with channels 1 and 3 in the
    // list, index 1 selects channel 3.
    std::size_t channel;
    SensorContext context;
    std::string name;
};

// The three contexts differ in whether coretemp is present and whether a recognised processor chip
// is present at all. The first alone decides what x86_pkg_temp is called.
constexpr SensorContext intel{true, true};
constexpr SensorContext amd{false, true};
constexpr SensorContext arm{false, false};

TEST(SensorNaming, HwmonChannelsFollowTheNamingTable)
{
    const auto none = std::nullopt;
    // Several rows work in pairs. Tctl is "CPU" until the same chip also offers Tdie, which then
    // takes the name and leaves "CPU Tctl". x86_pkg_temp is "CPU" only without coretemp, since
    // otherwise two sources would share that name and be averaged together. A drivetemp disk
    // marked false is "SSD", one marked true is "HDD" plus its device name, and an unknown kind
    // falls back to chip name and channel.
    const NamingCase cases[] = {
        {chip("coretemp", {channel(1, "Package id 0")}), 0, intel, "CPU"},
        {chip("coretemp", {channel(1, "Package id 1")}), 0, intel, "CPU"},
        {chip("coretemp", {channel(6, "Core 4")}), 0, intel, "CPU Core 4"},
        {chip("k10temp", {channel(1, "Tctl"), channel(3, "Tccd1")}), 0, amd, "CPU"},
        {chip("k10temp", {channel(1, "Tctl"), channel(3, "Tccd1")}), 1, amd, "CPU Tccd1"},
        {chip("k10temp", {channel(1, "Tctl"), channel(2, "Tdie")}), 0, amd, "CPU Tctl"},
        {chip("k10temp", {channel(1, "Tctl"), channel(2, "Tdie")}), 1, amd, "CPU"},
        {chip("zenpower", {channel(1, "Tdie")}), 0, amd, "CPU"},
        {chip("k8temp", {channel(2, none)}), 0, arm, "CPU"},
        {chip("via_cputemp", {channel(1, none)}), 0, arm, "CPU"},
        {chip("cpu_thermal", {channel(1, none)}), 0, arm, "CPU"},
        {chip("x86_pkg_temp", {channel(1, none)}), 0, amd, "CPU"},
        {chip("x86_pkg_temp", {channel(1, none)}), 0, intel, "x86_pkg_temp temp1"},
        {chip("cpu_big0_thermal", {channel(1, none)}), 0, arm, "pACC cpu_big0_thermal"},
        {chip("cpu_little_thermal", {channel(1, none)}), 0, arm, "eACC cpu_little_thermal"},
        {chip("amdgpu", {channel(2, "junction")}), 0, amd, "GPU junction"},
        {chip("nouveau", {channel(1, none)}), 0, intel, "GPU temp1"},
        {chip("i915", {channel(1, none)}), 0, intel, "GPU temp1"},
        {chip("xe", {channel(2, "vram")}), 0, intel, "GPU vram"},
        {chip("radeon", {channel(1, none)}), 0, amd, "GPU temp1"},
        {chip("nvme", {channel(1, "Composite")}), 0, intel, "SSD"},
        {chip("nvme", {channel(2, "Sensor 1")}), 0, intel, "NVMe Sensor 1"},
        {chip("nvme", {channel(2, none)}), 0, intel, "NVMe temp2"},
        {chip("drivetemp", {channel(1, none)}, HwmonDisk{"sdc", false}), 0, amd, "SSD"},
        {chip("drivetemp", {channel(1, none)}, HwmonDisk{"sda", true}), 0, amd, "HDD sda"},
        {chip("drivetemp", {channel(1, none)}, HwmonDisk{"sdb", std::nullopt}), 0, amd, "drivetemp temp1"},
        {chip("acpitz", {channel(1, none)}), 0, intel, "acpitz temp1"},
        {chip("nct6775", {channel(1, "SYSTIN")}), 0, amd, "nct6775 SYSTIN"},
        {chip("thinkpad", {channel(3, none)}), 0, intel, "thinkpad temp3"},
        {chip("BAT0", {channel(1, none)}), 0, intel, "BAT0 temp1"},
        {chip("pch_cannonlake", {channel(1, none)}), 0, intel, "pch_cannonlake temp1"},
        {chip("dell_smm", {channel(1, "CPU")}), 0, intel, "dell_smm CPU"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hwmonSensorName(c.chip, c.chip.temperatures[c.channel], c.context), c.name) << c.chip.name;
}

TEST(SensorNaming, ThermalZonesFollowTheZoneRowsOrKeepTheirType)
{
    // Dashes in a zone type come out as underscores, so "cpu-thermal" and "cpu_thermal" meet the
    // same rule. Zones have no channel, so an unmatched type stands alone, without the "temp1" a
    // hwmon chip would get.
    const struct {
        const char* type;
        SensorContext context;
        const char* name;
    } cases[] = {
        {"cpu-thermal", arm, "CPU"},
        {"cpu_thermal", arm, "CPU"},
        {"x86_pkg_temp", amd, "CPU"},
        {"x86_pkg_temp", intel, "x86_pkg_temp"},
        {"cpu-big0-thermal", arm, "pACC cpu_big0_thermal"},
        {"cpu-little-thermal", arm, "eACC cpu_little_thermal"},
        {"cpu0-silver-thermal", arm, "eACC cpu0_silver_thermal"},
        {"cpu-small-thermal", arm, "eACC cpu_small_thermal"},
        {"bigcore0-thermal", arm, "pACC bigcore0_thermal"},
        {"cluster1-thermal", arm, "pACC cluster1_thermal"},
        {"cpu1-thermal", amd, "cpu1_thermal"}, // beside an x86 processor chip: never a cluster
        {"TCPU", arm, "TCPU"},                 // upper case is not a cluster
        {"gpu-thermal", arm, "gpu_thermal"},
        {"soc-thermal", arm, "soc_thermal"},
        {"acpitz", intel, "acpitz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zoneSensorName(c.type, c.context), c.name) << c.type;
}

// Names built from the chip can never be taken for a summary sensor (a label saying NAND aside).
TEST(SensorNaming, FallbackNamesCountForNoSummary)
{
    for (const char* chipName : {"acpitz", "nct6775", "thinkpad", "BAT0", "iwlwifi_1", "dell_smm", "pch_skylake"}) {
        // Each of these labels would pass one of the summary tests if it stood alone. The chip
        // name in front is what keeps "dell_smm CPU" out of the CPU average.
        for (const char* label : {"CPU", "GPU", "SSD", "pACC", "PMU tdie"}) {
            const auto c = chip(chipName, {channel(1, label)});
            const auto name = hwmonSensorName(c, c.temperatures[0], intel);
            EXPECT_FALSE(isCPUSensor(name) || isGPUSensor(name) || isSSDSensor(name)) << name;
        }
    }
}

TEST(SensorNaming, ContextComesFromTheChips)
{
    EXPECT_EQ(sensorContext({chip("coretemp", {})}).hasCoretemp, true);
    EXPECT_EQ(sensorContext({chip("k10temp", {})}).hasCoretemp, false);
    EXPECT_EQ(sensorContext({chip("zenpower", {})}).hasProcessorChip, true);
    // k8temp channels are named "CPU" as well, yet the chip does not set hasProcessorChip, so
    // cluster names for zones stay possible beside it.
    EXPECT_EQ(sensorContext({chip("k8temp", {}), chip("nvme", {})}).hasProcessorChip, false);
    EXPECT_EQ(sensorContext({}).hasProcessorChip, false);
}

} // namespace
} // namespace orvane
