/*
 * Builds the dates and snapshots that history tests feed to a store, and brings in the printing of
 * histories for failed checks.
 */
#pragma once

#include "core/health/Snapshot.h"
#include "HistoryPrinting.h"
#include "support/FakeClock.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace orvane::test {

// Goes through timegm(), which ignores the local zone, so the pinned or changed TZ of a test
// cannot shift the result.
inline std::chrono::system_clock::time_point utc(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return std::chrono::system_clock::from_time_t(::timegm(&parts));
}

// Takes fractions, such as 59.9, and cuts them to the system clock's tick.
inline std::chrono::system_clock::duration seconds(double value)
{
    return std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(value));
}

// A snapshot `after` seconds past the clock's present.
inline Snapshot snapshotAfter(const FakeClock& clock, double after, double load = 0.5)
{
    Snapshot snapshot(clock.wallTime + seconds(after));
    snapshot.cpu.total = load;
    return snapshot;
}

} // namespace orvane::test
