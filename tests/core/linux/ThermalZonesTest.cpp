/*
 * Checks the reading of thermal zones, their trip points and cooling devices from sysfs trees. The
 * results are plain lists, empty on a machine that has none, and a zone whose temperature cannot
 * be read is dropped without affecting the others.
 */
#include "core/linux/ThermalZones.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

TEST(ThermalZones, ReadsZonesWithTheirTrips)
{
    const auto zones = ThermalZones(test::fixtureRoot("laptop-intel-hybrid")).zones();
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[0].type, "acpitz");
    // sysfs gives millidegrees, so the reader has to divide by 1000.
    EXPECT_DOUBLE_EQ(zones[0].celsius, 48.0);
    ASSERT_EQ(zones[0].trips.size(), 2u);
    EXPECT_EQ(zones[0].trips[0].type, TripType::critical);
    EXPECT_DOUBLE_EQ(zones[0].trips[0].celsius, 128.0);
    EXPECT_EQ(zones[0].trips[1].type, TripType::passive);
    EXPECT_EQ(zones[1].type, "x86_pkg_temp");
}

TEST(ThermalZones, TripTypes)
{
    EXPECT_EQ(parseTripType("critical"), TripType::critical);
    EXPECT_EQ(parseTripType("hot"), TripType::hot);
    EXPECT_EQ(parseTripType("passive"), TripType::passive);
    EXPECT_EQ(parseTripType("active"), TripType::active);
    // The match is case-sensitive, and an unknown word becomes other instead of an error.
    EXPECT_EQ(parseTripType("Critical"), TripType::other);
}

TEST(ThermalZones, ReadsCoolingDevices)
{
    const auto devices = ThermalZones(test::fixtureRoot("laptop-intel-hybrid")).coolingDevices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].type, "Processor");
    EXPECT_EQ(devices[1].type, "intel_powerclamp");
    EXPECT_EQ(devices[2].curState, 0);
}

TEST(ThermalZones, AZoneWithoutAReadableTemperatureIsLeftOut)
{
    // Fails for one file only and passes every other path to the real reader, so the zone's type
    // stays readable and the missing temperature alone must exclude it. The return type is spelled
    // out because the two returns have different types.
    const AttributeReader noSensor = [](const std::filesystem::path& path) -> std::optional<std::string> {
        if (path.filename() == "temp" && path.parent_path().filename() == "thermal_zone0")
            return std::nullopt;
        return sysfsAttributeReader()(path);
    };
    const auto zones = ThermalZones(test::fixtureRoot("arm-biglittle"), noSensor).zones();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].type, "cpu-little-thermal");
}

TEST(ThermalZones, NoneOnAVirtualMachine)
{
    EXPECT_TRUE(ThermalZones(test::fixtureRoot("vm")).zones().empty());
    EXPECT_TRUE(ThermalZones(test::fixtureRoot("vm")).coolingDevices().empty());
}

} // namespace
} // namespace orvane::sys
