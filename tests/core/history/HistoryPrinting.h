#pragma once

#include "core/history/HistoryFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <ostream>

// How a failed check shows a history: its points and months in words, not the bytes of its
// vectors and maps. Declared beside the types (gtest finds them there) and included by every
// test that compares histories, so that each prints them the same way.
namespace orvane {

inline void PrintTo(const HistoryPoint& point, std::ostream* out)
{
    using namespace std::chrono;
    const auto sinceEpoch = point.t.time_since_epoch();
    const std::time_t whole = duration_cast<seconds>(sinceEpoch).count();
    std::tm parts{};
    ::gmtime_r(&whole, &parts);
    char date[32] = {};
    const size_t length = std::strftime(date, sizeof date, "%F %T", &parts);
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds(whole)).count();
    std::snprintf(date + length, sizeof date - length, ".%03lldZ", static_cast<long long>(milliseconds));
    const auto optional = [out](const char* name, const std::optional<double>& value) {
        if (value)
            *out << ' ' << name << ' ' << *value;
    };
    *out << '{' << date << " cpu " << point.cpu
         << " mem " << point.mem << " disk " << point.disk;
    optional("battery", point.battery);
    *out << " down " << point.down << " up " << point.up;
    optional("temp", point.temp);
    *out << '}';
}

// A week of points would fill the screen: past a dozen, the first and last six show.
inline void PrintTo(const HistoryFile& history, std::ostream* out)
{
    constexpr size_t shownAtEachEnd = 6;
    const size_t count = history.points.size();
    *out << count << (count == 1 ? " point [" : " points [");
    for (size_t i = 0; i < count; ++i) {
        if (count > 2 * shownAtEachEnd && i == shownAtEachEnd) {
            *out << "\n  ... " << count - 2 * shownAtEachEnd << " more ...";
            i = count - shownAtEachEnd;
        }
        *out << "\n  ";
        PrintTo(history.points[i], out);
    }
    *out << "], months {";
    const char* separator = "";
    for (const auto& [month, traffic] : history.monthly) {
        *out << separator << month << ": " << traffic[0] << " down " << traffic[1] << " up";
        separator = ", ";
    }
    *out << '}';
}

} // namespace orvane
