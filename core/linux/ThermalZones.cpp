/*
 * Turns the numbered directories of /sys/class/thermal into readings: a zone with its trip points,
 * or a cooling device with its current state. Both listings take their directories from the shared
 * thermalClass_ and read attributes through read_. An attribute that is missing or not a number
 * drops only the entry it belongs to, not the whole list.
 */
#include "core/linux/ThermalZones.h"

#include "core/format/Utf8.h"

namespace orvane::sys {

namespace fs = std::filesystem;

TripType parseTripType(std::string_view text)
{
    if (text == "critical")
        return TripType::critical;
    if (text == "hot")
        return TripType::hot;
    if (text == "passive")
        return TripType::passive;
    if (text == "active")
        return TripType::active;
    return TripType::other;
}

ThermalZones::ThermalZones(SysRoot root, AttributeReader read, const Clock& clock, std::chrono::nanoseconds relistAfter)
    : read_(std::move(read)), thermalClass_(root.at("/sys/class/thermal"), clock, relistAfter)
{
}

std::optional<double> ThermalZones::millidegrees(const fs::path& path) const
{
    const auto text = read_(path);
    const auto value = text ? parseSysfsInteger(*text) : std::nullopt;
    if (!value)
        return std::nullopt;
    // The file's integer is in thousandths: 45500 becomes 45.5.
    return static_cast<double>(*value) / 1000.0;
}

std::vector<ThermalZone> ThermalZones::zones() const
{
    std::vector<ThermalZone> zones;
    for (const auto& [index, dir] : thermalClass_.numbered("thermal_zone")) {
        const auto type = read_(dir / "type");
        const auto celsius = millidegrees(dir / "temp");
        if (!type || !celsius)
            continue;
        ThermalZone zone{index, sanitizedName(*type), *celsius, {}};
        for (int trip = 0;; ++trip) {
            const std::string prefix = "trip_point_" + std::to_string(trip);
            const auto tripType = read_(dir / (prefix + "_type"));
            // Trips are probed from 0 upwards, and the first one without a type is the loop's only
            // end.
            if (!tripType)
                break;
            // A trip whose temperature cannot be read is skipped while the numbering goes on, so a
            // position in trips need not be the trip's number.
            if (const auto tripCelsius = millidegrees(dir / (prefix + "_temp")))
                zone.trips.push_back(TripPoint{parseTripType(*tripType), *tripCelsius});
        }
        zones.push_back(std::move(zone));
    }
    return zones;
}

std::vector<CoolingDevice> ThermalZones::coolingDevices() const
{
    std::vector<CoolingDevice> devices;
    for (const auto& [index, dir] : thermalClass_.numbered("cooling_device")) {
        const auto type = read_(dir / "type");
        const auto state = read_(dir / "cur_state");
        const auto value = state ? parseSysfsInteger(*state) : std::nullopt;
        // This tests whether a state was read, not its value, so a device at state 0 is kept.
        if (type && value)
            devices.push_back(CoolingDevice{sanitizedName(*type), *value});
    }
    return devices;
}

} // namespace orvane::sys
