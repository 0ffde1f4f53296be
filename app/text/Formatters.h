#pragma once

#include "core/health/HealthAction.h"
#include "core/health/Level.h"
#include "core/health/Module.h"
#include "core/health/ModuleHealth.h"
#include "core/readings/MemoryReading.h"
#include "core/readings/SensorsReading.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace orvane {

// A value rounded to whole units, halves away from zero; none for a value that is not finite
// or does not fit a 64-bit integer.
std::optional<long long> roundedWhole(double value);

// The rounded percentage of a fraction with " %" after it: 0.5 → "50 %".
QString percent(double fraction);
// The same without the space, for the status bar: 0.5 → "50%".
QString percentCompact(double fraction);

// A byte count in decimal units; a count beyond the largest signed 64-bit value is shown as
// that value.
QString bytesText(uint64_t bytes);

// How a rate is written: in bits or bytes, in Russian or English units.
struct RateStyle {
    bool bits = false;
    bool russian = false;
};

// A rate in steps of 1000 up to giga: "1.5 KB/s", "1,5 КБ/с".
QString rateText(double bytesPerSecond, RateStyle style);
// The same in the user's unit and interface language.
QString rateText(double bytesPerSecond);
// The same with a one-letter unit and no space, for the status bar: "1.5K".
QString rateTextCompact(double bytesPerSecond, RateStyle style);
QString rateTextCompact(double bytesPerSecond);

enum class TemperatureScale { celsius, fahrenheit };

// A temperature rounded to whole degrees, "37 °C" or "98 °F"; "—" when there is none.
QString temperatureText(std::optional<double> celsius, TemperatureScale scale);
// The same in the user's scale.
QString temperatureText(std::optional<double> celsius);

// Minutes below an hour, hours and minutes below a day, days and hours from a day on.
QString durationText(int64_t minutes);

// The memory-pressure word.
QString pressureText(MemoryPressure pressure);
// The thermal state word; a state outside the four counts as the nearest of them.
QString thermalText(ThermalLevel level);

// The localised title of a quick action.
QString title(HealthAction action);

// The localised name of a module ("m.cpu" …) and its one-line help ("help.cpu" …).
QString moduleName(Module module);
QString moduleHelp(Module module);

// The state text of a level ("state.ok", "state.warn", "state.bad").
QString stateText(Level level);
// A verdict's reason: its key's text with the reason arguments filled in.
QString reasonText(const ModuleHealth& verdict);

} // namespace orvane
