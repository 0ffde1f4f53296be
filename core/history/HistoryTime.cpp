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
    const auto nanos = std::chrono::nanoseconds(std::llround(sinceEpoch * 1e9));
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(nanos));
}

} // namespace orvane
