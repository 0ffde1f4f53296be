#include "core/history/HistoryStore.h"

#include "core/diagnostics/Diagnostics.h"
#include "core/history/HistoryFileFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace orvane {

namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

// A reading that is not a number or infinite would make every later save fail.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

std::optional<double> finiteOrAbsent(std::optional<double> value)
{
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Bytes moved in the interval, with the fraction dropped; nothing for an amount that is not
// a number, negative, or beyond what the month totals can hold.
uint64_t trafficAmount(double perSecond, double interval)
{
    constexpr double limit = 18446744073709551616.0; // 2^64
    const double amount = perSecond * interval;
    if (!(amount >= 0) || !(amount < limit))
        return 0;
    return static_cast<uint64_t>(amount);
}

bool isRecent(const HistoryPoint& point, double last, HistoryStore::TimePoint now)
{
    return Seconds(now - point.t).count() <= last;
}

uint64_t saturatingAdd(uint64_t total, uint64_t amount)
{
    const uint64_t room = std::numeric_limits<uint64_t>::max() - total;
    return amount > room ? std::numeric_limits<uint64_t>::max() : total + amount;
}

struct Loaded {
    HistoryFile history;
    bool unreadable = false; // there is a file, but it cannot be read or decoded
};

// A file many times the size of a week of points is no history this program wrote, and would
// cost its size in memory at every start and in writes every minute.
constexpr StoreRules historyRules{
    .maxSize = HistoryStore::maxFileSize,
    .link = LinkAtName::replaced,
    .asides = AsideCopies::latest,
    .area = diag::Area::history,
    .unsaved = "the history is not saved",
};

Loaded load(const StoreFile& file)
{
    // A folder that cannot be searched, a loop of links or a failing disk may hide a week of
    // points, which is kept aside before anything replaces it.
    const auto reading = file.read();
    if (reading.found == StoreFile::Found::nothing)
        return {};
    const bool read = reading.found == StoreFile::Found::text;
    auto history = read ? decodeHistory(reading.text) : std::nullopt;
    if (!history) {
        const std::string name = file.path().string();
        diag::warnOnce(diag::Area::history, "load " + name,
                       name + (read ? " is no history file" : " cannot be read, is no plain file, or is over 32 MB")
                           + ": the history starts empty, and the file is kept as .bad before the first save");
        return {{}, true};
    }
    return {std::move(*history), false};
}

} // namespace

HistoryStore::HistoryStore(const fs::path& folder, const sys::Clock& clock, const StoreWriter& writingAs)
    : clock(clock), file(folder / "history.json", historyRules, writingAs), lastFlush(clock.wall())
{
    writable = file.prepareFolder() != StoreFolder::anotherUsers;
    file.removeLeftovers();
    Loaded loaded = load(file);
    data = std::move(loaded.history);
    writer = std::make_unique<HistoryWriter>(file, loaded.unreadable);
    if (!data.points.empty() && writable)
        writer->prime(data);
}

void HistoryStore::add(const Snapshot& snapshot, double interval)
{
    acc.n += 1;
    acc.cpu += snapshot.cpu.total;
    acc.mem += snapshot.memory.usedFraction();
    acc.down += snapshot.network.downPerSec;
    acc.up += snapshot.network.upPerSec;
    countTraffic(snapshot, interval);
    if (!makesPoint(snapshot))
        return;
    makePoint(snapshot);
    acc = {};
    lastFlush = snapshot.date;
    dropOld(snapshot.date);
    save();
}

bool HistoryStore::makesPoint(const Snapshot& snapshot) const
{
    // A clock set backwards counts as time passed, or no point would come until it caught up.
    const double elapsed = Seconds(snapshot.date - lastFlush).count();
    return elapsed < 0 || elapsed >= 60;
}

// Rereading the zone checks /etc/localtime on disk, so a change while running is followed
// within a minute rather than looked for on every snapshot.
void HistoryStore::followTimeZone()
{
    const auto now = clock.monotonic();
    if (zoneReadAt && now - *zoneReadAt < std::chrono::minutes(1))
        return;
    ::tzset();
    zoneReadAt = now;
}

void HistoryStore::countTraffic(const Snapshot& snapshot, double interval)
{
    followTimeZone();
    MonthTraffic& month = data.monthly.try_emplace(monthKey(snapshot.date), MonthTraffic{0, 0}).first->second;
    month[0] = saturatingAdd(month[0], trafficAmount(snapshot.network.downPerSec, interval));
    month[1] = saturatingAdd(month[1], trafficAmount(snapshot.network.upPerSec, interval));
}

void HistoryStore::makePoint(const Snapshot& snapshot)
{
    const double n = std::max(1.0, acc.n);
    const auto boot = snapshot.disk.boot();
    HistoryPoint point{
        snapshot.date,
        finiteOrZero(acc.cpu / n),
        finiteOrZero(acc.mem / n),
        boot ? finiteOrZero(boot->usedFraction()) : 0.0,
        snapshot.battery.present ? finiteOrAbsent(snapshot.battery.percent) : std::nullopt,
        finiteOrZero(acc.down / n),
        finiteOrZero(acc.up / n),
        finiteOrAbsent(snapshot.sensors.cpuTemp),
    };
    data.points.push_back(point);
}

void HistoryStore::dropOld(TimePoint date)
{
    // Each point is judged by its own age: a clock set ahead or back, or an edited file, leaves
    // the points out of time order. Points that look newer than the clock stay: the clock may be
    // the one that is wrong, as after a start with a flat clock battery.
    auto& points = data.points;
    std::erase_if(points, [date](const HistoryPoint& p) { return Seconds(date - p.t).count() > keep; });
    // Those can still make more than a week of points look recent; the earliest stored give way.
    if (points.size() > keptPoints)
        points.erase(points.begin(), points.end() - static_cast<std::ptrdiff_t>(keptPoints));

    // Month keys sort chronologically as strings, and the map keeps them sorted.
    auto& monthly = data.monthly;
    while (monthly.size() > keptMonths)
        monthly.erase(monthly.begin());
}

void HistoryStore::save()
{
    if (writable)
        writer->save(data);
}

void HistoryStore::flush() { writer->wait(); }

std::vector<HistoryPoint> HistoryStore::points(double last, TimePoint now) const
{
    std::vector<HistoryPoint> recent;
    for (const auto& point : data.points)
        if (isRecent(point, last, now))
            recent.push_back(point);
    return recent;
}

size_t HistoryStore::pointCount(double last, TimePoint now) const
{
    return static_cast<size_t>(
        std::count_if(data.points.begin(), data.points.end(), [&](const HistoryPoint& point) { return isRecent(point, last, now); }));
}

void HistoryStore::erase()
{
    data = {};
    if (writable)
        writer->erase();
}

std::string HistoryStore::monthKey(TimePoint date)
{
    const std::time_t seconds = std::chrono::floor<std::chrono::seconds>(date.time_since_epoch()).count();
    std::tm local{};
    int year = 0;
    int month = 0;
    if (::localtime_r(&seconds, &local)) {
        year = local.tm_year + 1900;
        month = local.tm_mon + 1;
    }
    char key[32];
    std::snprintf(key, sizeof key, "%04d-%02d", year, month);
    return key;
}

} // namespace orvane
