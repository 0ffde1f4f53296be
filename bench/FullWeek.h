#pragma once

#include "core/history/HistoryFile.h"

#include <chrono>
#include <random>
#include <string>

namespace orvane::bench {

// A full week of history ending now, as a program that has run for a week holds it: 10,080
// minute points and 13 months of traffic.
inline HistoryFile fullWeek()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> fraction(0, 1);
    HistoryFile history;
    const auto start = std::chrono::system_clock::now() - std::chrono::hours(24 * 7);
    for (int minute = 0; minute < 10080; ++minute) {
        history.points.push_back(HistoryPoint{start + std::chrono::minutes(minute) + std::chrono::microseconds(417),
                                              fraction(random), fraction(random), 0.6831, fraction(random),
                                              fraction(random) * 4e6, fraction(random) * 3e5,
                                              40 + fraction(random) * 50});
    }
    for (int month = 1; month <= 13; ++month)
        history.monthly[(month <= 12 ? "2025-" : "2026-") + std::string(month % 12 < 9 ? "0" : "") +
                        std::to_string(month % 12 + 1)] = {123456789012ull * month, 9876543210ull * month};
    return history;
}

} // namespace orvane::bench
