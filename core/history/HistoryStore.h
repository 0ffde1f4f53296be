#pragma once

#include "core/health/Snapshot.h"
#include "core/history/HistoryFile.h"
#include "core/history/HistoryWriter.h"
#include "core/linux/Clock.h"
#include "core/store/StoreFile.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The long-term record: one averaged point per minute for seven days and the traffic of the
// 13 latest months, kept in "history.json". Used from one thread; the file itself is written
// by a writer thread of its own from copies the store hands over.
class HistoryStore {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static constexpr double keep = 604800; // seconds of points kept: seven days
    static constexpr size_t keptPoints = static_cast<size_t>(keep) / 60; // one point a minute over `keep`
    static constexpr size_t keptMonths = 13;
    // A week of points is about 2 MB; a file far larger is not read.
    static constexpr size_t maxFileSize = 32 << 20;

    // Loads folder/history.json. A missing or unreadable file gives an empty history; an
    // unreadable one (also one that cannot be looked at, a link, or one over maxFileSize) is
    // kept as history.json.bad before it is first replaced. Temporary files that an interrupted
    // save left in the folder are removed first. A save renames a new file onto the name
    // itself, so a link there is replaced, never written through. In a folder where
    // `writingAs` may not write (see mayWriteIn), the history is kept in memory only.
    explicit HistoryStore(const std::filesystem::path& folder,
                          const sys::Clock& clock = sys::SystemClock::instance(),
                          const StoreWriter& writingAs = StoreWriter::running());

    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Counts the snapshot, which stands for `interval` seconds; makes a point and saves once
    // 60 seconds of snapshot time have passed since the last point.
    void add(const Snapshot& snapshot, double interval);
    // Whether adding this snapshot makes a point; the points change only then.
    bool makesPoint(const Snapshot& snapshot) const;

    // Hands a copy of the history to the writer; flush() waits until it is on disk.
    void save();
    void flush();

    // Every point whose time is at or after now minus last, in stored order.
    std::vector<HistoryPoint> points(double last, TimePoint now) const;
    // How many points that is, without copying them.
    size_t pointCount(double last, TimePoint now) const;
    const std::map<std::string, MonthTraffic>& monthly() const { return data.monthly; }
    const HistoryFile& history() const { return data; }
    const std::filesystem::path& url() const { return file.path(); }

    // Forgets all points and months and removes the file, after any save handed over before.
    void erase();

    // "2025-03": the year and month in the local time zone as the process last read it.
    static std::string monthKey(TimePoint date);

private:
    struct Accumulator {
        double n = 0, cpu = 0, mem = 0, down = 0, up = 0;
    };

    void followTimeZone();
    void countTraffic(const Snapshot& snapshot, double interval);
    void makePoint(const Snapshot& snapshot);
    void dropOld(TimePoint date);

    const sys::Clock& clock;
    std::optional<std::chrono::nanoseconds> zoneReadAt; // by the monotonic clock
    HistoryFile data;
    StoreFile file;
    bool writable = true;
    Accumulator acc;
    TimePoint lastFlush;
    std::unique_ptr<HistoryWriter> writer;
};

// $XDG_DATA_HOME/Orvane, or ~/.local/share/Orvane when it is not set to an absolute path.
std::filesystem::path defaultHistoryFolder();

} // namespace orvane
