#pragma once

#include "core/linux/Clock.h"
#include "core/linux/DirectoryListing.h"
#include "core/linux/Hwmon.h"
#include "core/linux/SysRoot.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace orvane::sys {

enum class TripType { critical, hot, passive, active, other };

TripType parseTripType(std::string_view text);

struct TripPoint {
    TripType type = TripType::other;
    double celsius = 0;
};

struct ThermalZone {
    int index = 0;    // N of thermal_zoneN
    std::string type; // as the kernel gives it ("acpitz", "cpu-big0-thermal")
    double celsius = 0;
    std::vector<TripPoint> trips;
};

struct CoolingDevice {
    std::string type; // "Processor", "intel_powerclamp", "Fan", ...
    long long curState = 0;
};

// The thermal zones and cooling devices under /sys/class/thermal, by index. A zone whose
// temperature cannot be read (no sensor behind it, EIO) is left out. The class directory is
// listed again once `relistAfter` has passed (by default on every read). Types are cleaned as
// hwmon labels are, since a zone's type can end up on screen as its name.
class ThermalZones {
public:
    explicit ThermalZones(SysRoot root, AttributeReader read = sysfsAttributeReader(),
                          const Clock& clock = SystemClock::instance(), std::chrono::nanoseconds relistAfter = {});

    std::vector<ThermalZone> zones() const;
    std::vector<CoolingDevice> coolingDevices() const;

private:
    std::optional<double> millidegrees(const std::filesystem::path& path) const;

    AttributeReader read_;
    mutable DirectoryListing thermalClass_;
};

} // namespace orvane::sys
