#pragma once

#include "app/tray/PopoverData.h"
#include "core/health/Level.h"
#include "core/health/Module.h"

#include <QString>

namespace orvane {

// The state text of a level ("state.ok", "state.warn", "state.bad").
QString stateText(Level level);
// A verdict's reason: its key's text with the reason arguments filled in.
QString reasonText(const ModuleHealth& verdict);

// The value at the end of a module's row.
QString moduleValueText(Module module, const PopoverData& data);
// "Up …" from seconds since boot.
QString uptimeText(double uptimeSeconds);
// The top consumer's line, or none below 5 % of one core.
std::optional<QString> topConsumerText(const Snapshot& snap);

} // namespace orvane
