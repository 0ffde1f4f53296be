#pragma once

#include "app/model/Series.h"
#include "core/health/Level.h"
#include "core/health/Module.h"
#include "core/health/ModuleHealth.h"
#include "core/health/Snapshot.h"

#include <QString>

#include <vector>

namespace orvane {

// What a module's tray image shows: its short label, its value and its chart. The value is a
// fraction, or one of the two markers below.
struct ModuleImageData {
    static constexpr double downloadRateMarker = -1;
    static constexpr double temperatureMarker = -2;

    QString label;
    double value = 0;
    std::vector<double> series; // useful range 0..1
};

// The data of one module's image, from the latest snapshot and the short series.
ModuleImageData miniData(Module module, const Snapshot& snapshot, const Series& series);

// The value text of the images: a compact percentage, the download rate, or the temperature.
QString valueText(double value, const Snapshot& snapshot);

// The tray's form of a temperature: whole degrees with the fraction dropped and "°" after
// them, in the user's scale; "—" for a temperature that is not a finite number.
QString trayTemperatureText(double celsius);

// One module of the combined mini image.
struct MiniEntry {
    Module module = Module::cpu;
    Level level = Level::ok;
    ModuleImageData data;
    QString value; // the value text
};

// The modules of the mini image in the given order, leaving out the battery when the machine
// has none, each with its level, data and value text.
std::vector<MiniEntry> miniEntries(const std::vector<Module>& visible, const Snapshot& snapshot, const Series& series,
                                   const std::vector<ModuleHealth>& verdicts);

} // namespace orvane
