#include "core/diagnostics/Diagnostics.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace orvane::diag {

namespace {

std::atomic<Sink> sink{nullptr};

// A new cause is true once; causes are few (one per reader, file or program), so the set stays small.
bool firstSight(Area area, std::string_view cause)
{
    static std::mutex mutex;
    static std::set<std::pair<Area, std::string>, std::less<>> seen;
    std::lock_guard lock(mutex);
    return seen.emplace(area, std::string(cause)).second;
}

void send(Area area, Severity severity, std::string_view message)
{
    if (const Sink target = sink.load())
        target(area, severity, message);
}

} // namespace

void setSink(Sink target) { sink = target; }

void debug(Area area, std::string_view message) { send(area, Severity::debug, message); }

void warnOnce(Area area, std::string_view cause, std::string_view message)
{
    send(area, firstSight(area, cause) ? Severity::warning : Severity::debug, message);
}

} // namespace orvane::diag
