#include "core/history/HistoryTime.h"

#include <cmath>
#include <cstdint>

namespace orvane {

namespace {

using Clock = std::chrono::system_clock;

// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC.
constexpr int64_t referenceEpoch = 978307200;
// Beyond this many seconds from 1970 a time no longer fits the clock's 64-bit nanoseconds.
constexpr double representableSeconds = 9.0e9;

} // namespace

double historySeconds(Clock::time_point t)
{
    const auto sinceEpoch = t.time_since_epoch();
    const auto whole = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto fraction = std::chrono::duration<double>(sinceEpoch - whole).count();
    return static_cast<double>(whole.count() - referenceEpoch) + fraction;
}

std::optional<Clock::time_point> timeFromHistorySeconds(double seconds)
{
    const double sinceEpoch = seconds + static_cast<double>(referenceEpoch);
    if (!std::isfinite(sinceEpoch) || std::fabs(sinceEpoch) > representableSeconds)
        return std::nullopt;
    // A time is kept to the microsecond, the finest a double of seconds holds at the dates the
    // file can carry, so that what is read is exactly what the next save writes and loading and
    // saving never moves a point. Whole seconds and fraction apart: as one double of nanoseconds
    // the time would already be rounded to hundreds of them.
    const double whole = std::floor(seconds);
    const auto micros = std::chrono::seconds(static_cast<int64_t>(whole) + referenceEpoch) +
                        std::chrono::microseconds(std::llround((seconds - whole) * 1e6));
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(micros));
}

} // namespace orvane
