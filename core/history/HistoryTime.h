#pragma once

#include <chrono>
#include <optional>

namespace orvane {

// The history file counts time in seconds since 2001-01-01 00:00:00 UTC.
double historySeconds(std::chrono::system_clock::time_point t);

// Nothing for a value that is not finite or lies beyond what the clock can hold.
std::optional<std::chrono::system_clock::time_point> timeFromHistorySeconds(double seconds);

} // namespace orvane
