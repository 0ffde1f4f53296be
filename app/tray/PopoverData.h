#pragma once

#include "core/health/ModuleHealth.h"
#include "core/health/Snapshot.h"
#include "core/linux/SysRoot.h"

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

class TalvexModel;

// The model's published values now, with the time since boot read under the root.
PopoverData currentPopoverData(const TalvexModel& model, const sys::SysRoot& root);

} // namespace orvane
