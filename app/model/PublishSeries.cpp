/*
 * Adds one snapshot to the chart series, one value each, so that the six lists grow in step.
 */
#include "app/model/PublishSeries.h"

namespace orvane {

void extendSeries(Series& series, const Snapshot& snapshot)
{
    const auto& memory = snapshot.memory;
    Series::push(series.cpu, snapshot.cpu.total);
    // Without the zero test, 0.0 / 0.0 would put a NaN into the chart.
    Series::push(series.mem, memory.total == 0 ? 0.0 : static_cast<double>(memory.used) / static_cast<double>(memory.total));
    Series::push(series.down, snapshot.network.downPerSec);
    Series::push(series.up, snapshot.network.upPerSec);
    Series::push(series.disk, snapshot.disk.readPerSec + snapshot.disk.writePerSec);
    Series::push(series.temp, snapshot.sensors.cpuTemp.value_or(0.0));
}

} // namespace orvane
