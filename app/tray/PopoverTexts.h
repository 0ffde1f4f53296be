#pragma once

#include "app/text/Formatters.h"
#include "app/tray/PopoverData.h"
#include "core/health/Level.h"
#include "core/health/Module.h"

#include <QString>

namespace orvane {

// The value at the end of a module's row.
QString moduleValueText(Module module, const PopoverData& data);
// "Up …" from seconds since boot.
QString uptimeText(double uptimeSeconds);
// The top consumer's line, or none below 5 % of one core.
std::optional<QString> topConsumerText(const Snapshot& snap);

} // namespace orvane
