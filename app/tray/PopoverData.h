#pragma once

#include "core/health/ModuleHealth.h"
#include "core/health/Snapshot.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// What the popover shows of the model at one moment.
struct PopoverData {
    Snapshot snap;
    std::vector<ModuleHealth> health;
    std::optional<QString> wifiSSID;
    QString connectionLabel;
    double uptimeSeconds = 0;
};

} // namespace orvane
