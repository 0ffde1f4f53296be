/*
 * Serves the Clock interface on Linux: the monotonic and boot-time readings share one helper
 * around clock_gettime, while wall time comes from the standard library.
 */
#include "core/linux/Clock.h"

#include <time.h>

namespace orvane::sys {

namespace {

std::chrono::nanoseconds read(clockid_t id)
{
    // Zeroed first, so a call that fails reads as 0 ns.
    timespec ts{};
    ::clock_gettime(id, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

} // namespace

std::chrono::nanoseconds SystemClock::monotonic() const { return read(CLOCK_MONOTONIC); }

std::chrono::nanoseconds SystemClock::boottime() const { return read(CLOCK_BOOTTIME); }

std::chrono::system_clock::time_point SystemClock::wall() const { return std::chrono::system_clock::now(); }

const SystemClock& SystemClock::instance()
{
    static const SystemClock clock;
    return clock;
}

} // namespace orvane::sys
