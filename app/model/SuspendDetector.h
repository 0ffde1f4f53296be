#pragma once

#include "core/linux/Clock.h"

#include <chrono>

namespace orvane {

// Notices that the machine was suspended without any bus: the boot-time clock keeps counting
// through a suspend while the monotonic clock stops, so their difference grows by the time
// the machine slept.
class SuspendDetector {
public:
    explicit SuspendDetector(const sys::Clock& clock);

    // True when the machine slept for more than a second since the last check or reset.
    bool sleptSinceLastCheck();

    // Takes the current difference as the new baseline; every sleep or wake handler calls it
    // so that a suspend reported by the bus is not counted a second time here.
    void reset();

private:
    std::chrono::nanoseconds gap() const;

    const sys::Clock& clock_;
    std::chrono::nanoseconds baseline_;
};

} // namespace orvane
