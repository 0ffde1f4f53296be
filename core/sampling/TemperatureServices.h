#pragma once

#include "core/linux/Hwmon.h"
#include "core/linux/SysRoot.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// One temperature service as the sensors sampler sees it: its product name (absent when it
// has none that is text) and its current temperature event's level in °C (absent: no event).
struct TemperatureService {
    std::optional<std::string> product;
    std::optional<double> temperature;
};

// The event-system client that sees the temperature services.
class TemperatureServices {
public:
    virtual ~TemperatureServices() = default;
    // The matching services, read now; nothing when the client has no answer.
    virtual std::optional<std::vector<TemperatureService>> copyServices() = 0;
};

// One service per hwmon temperature channel and per thermal zone that is not also a hwmon
// chip, named by the sensor naming rules. The applesmc chip is left to the controller client.
class SysfsTemperatureServices final : public TemperatureServices {
public:
    explicit SysfsTemperatureServices(sys::SysRoot root, sys::AttributeReader read = sys::sysfsAttributeReader());
    std::optional<std::vector<TemperatureService>> copyServices() override;

private:
    sys::SysRoot root_;
    sys::AttributeReader read_;
};

} // namespace orvane
