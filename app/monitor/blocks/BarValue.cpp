/*
 * Turns a fraction into a bar position: 0.4567 gives 457, 1.2 gives 1000, NaN or infinity 0.
 */
#include "app/monitor/blocks/BarValue.h"

#include <algorithm>
#include <cmath>

namespace orvane {

int barValue(double fraction)
{
    if (!std::isfinite(fraction))
        return 0;
    return int(std::lround(std::clamp(fraction, 0.0, 1.0) * barSteps));
}

} // namespace orvane
