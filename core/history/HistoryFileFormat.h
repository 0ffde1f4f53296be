#pragma once

#include "core/history/HistoryFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Compact JSON: {"points":[{"t":..,"cpu":..,...}],"monthly":{"2025-03":[down,up]}}, with "t" in
// seconds since 2001-01-01 00:00:00 UTC. A number that is not finite fails the whole encoding.
std::optional<std::string> encodeHistory(const HistoryFile& history);

// Encodes one history after another, each exactly as encodeHistory does, keeping the text of
// every point: points never change once made, so the next encoding writes only the points the
// previous one did not hold (one for a save each minute) instead of a week of numbers. Its
// buffers are kept too, so that a save each minute does not allocate megabytes anew.
class HistoryEncoder {
public:
    // The text stays valid until the next call.
    std::optional<std::string_view> encode(const HistoryFile& history);

private:
    std::vector<HistoryPoint> points_; // of the previous encoding, the first `known_` each with its text
    std::vector<std::string> texts_;
    size_t known_ = 0;
    std::vector<std::string> made_; // the texts being put together
    std::string text_;
};

// Both top-level keys are required; every point needs "t", "cpu", "mem", "disk", "down" and
// "up" as finite numbers, "battery" and "temp" are numbers or null or missing; every month is
// an array of exactly two unsigned 64-bit integers. Any violation makes the whole text
// unreadable. Keys of other names are ignored.
std::optional<HistoryFile> decodeHistory(std::string_view text);

} // namespace orvane
