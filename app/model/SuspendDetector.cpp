/*
 * Detects a suspend from the growth of the gap between two clocks since a stored baseline.
 */
#include "app/model/SuspendDetector.h"

namespace orvane {

SuspendDetector::SuspendDetector(const sys::Clock& clock)
    : clock_(clock)
    , baseline_(gap())
{
}

bool SuspendDetector::sleptSinceLastCheck()
{
    const auto now = gap();
    const bool slept = now - baseline_ > std::chrono::seconds(1);
    // Moving the baseline on each check makes one suspend count once.
    baseline_ = now;
    return slept;
}

void SuspendDetector::reset() { baseline_ = gap(); }

std::chrono::nanoseconds SuspendDetector::gap() const { return clock_.boottime() - clock_.monotonic(); }

} // namespace orvane
