#pragma once

#include "core/history/HistoryFile.h"

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Compact JSON: {"points":[{"t":..,"cpu":..,...}],"monthly":{"2025-03":[down,up]}}, with "t" in
// seconds since 2001-01-01 00:00:00 UTC. A number that is not finite fails the whole encoding.
std::optional<std::string> encodeHistory(const HistoryFile& history);

// Encodes one history after another, each exactly as encodeHistory does. Points never change
// once made, so it keeps the text of the points it encoded, joined, and encodes only those it
// does not hold yet (one for a save each minute); points gone from the front are skipped over.
// The text comes in pieces to be written one after another, so a save copies no week of text.
class HistoryEncoder {
public:
    using Pieces = std::array<std::string_view, 3>;

    // The pieces stay valid until the next call.
    std::optional<Pieces> encode(const HistoryFile& history);

private:
    std::optional<Pieces> encodeHeld(const HistoryFile& history);
    bool append(const HistoryPoint& point);
    void dropFront(size_t count);
    void dropBack(size_t count);
    void forgetAll();

    std::deque<HistoryPoint> points_; // held, in order
    std::deque<size_t> lengths_;      // each held point's text length, its comma included
    std::string joined_;              // from start_ on: each held point's text followed by ','
    size_t start_ = 0;
    std::string tail_;                // the monthly totals and the closing brackets
};

// Both top-level keys are required; every point needs "t", "cpu", "mem", "disk", "down" and
// "up" as finite numbers, "battery" and "temp" are numbers or null or missing; every month is
// an array of exactly two unsigned 64-bit integers. Any violation makes the whole text
// unreadable. Keys of other names are ignored.
std::optional<HistoryFile> decodeHistory(std::string_view text);

} // namespace orvane
