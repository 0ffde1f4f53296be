#pragma once

#include "app/model/Series.h"
#include "core/health/Snapshot.h"

namespace orvane {

// One push onto each of the six series, in their order: load, used memory fraction (0 without
// a total), download, upload, disk read plus write, processor temperature (0 when absent).
void extendSeries(Series& series, const Snapshot& snapshot);

} // namespace orvane
