#pragma once

#include "core/linux/Clock.h"
#include "core/linux/Hwmon.h"
#include "core/linux/SysRoot.h"
#include "core/linux/ThermalZones.h"
#include "core/linux/ThrottleCounters.h"
#include "core/readings/SensorsReading.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvane {

// The system's thermal state.
class ThermalStateProvider {
public:
    virtual ~ThermalStateProvider() = default;
    virtual ThermalLevel thermalState() = 0;
};

// A hwmon temperature channel as the thermal rules see it.
struct ThermalChannel {
    bool processor = false; // a processor channel: reaching its "high" limit is only fair
    double celsius = 0;
    std::optional<double> maxCelsius;
    std::optional<double> critCelsius;
    bool maxAlarm = false;
    bool critAlarm = false;
};

struct ThermalObservations {
    std::vector<sys::ThermalZone> zones;
    std::vector<sys::CoolingDevice> coolingDevices;
    std::vector<ThermalChannel> channels;
    bool throttledRecently = false;
};

// The rule table: the highest level any observation reaches.
ThermalLevel thermalLevel(const ThermalObservations& observations);

// The thermal state of the machine under a root, read anew on every call; the zones, chips
// and counters to read are listed again every minute. It keeps the throttle counters'
// previous total, so one object serves every caller.
class ThermalState final : public ThermalStateProvider {
public:
    explicit ThermalState(sys::SysRoot root, const sys::Clock& clock = sys::SystemClock::instance(),
                          sys::AttributeReader read = sys::sysfsAttributeReader());

    ThermalLevel thermalState() override;

private:
    bool throttledRecently();

    sys::Hwmon hwmon_;
    sys::ThermalZones zones_;
    sys::ThrottleCounters throttle_;
    const sys::Clock& clock_;
    std::optional<std::uint64_t> lastThrottleTotal_;
    std::optional<std::chrono::nanoseconds> lastThrottleRise_;
};

} // namespace orvane
