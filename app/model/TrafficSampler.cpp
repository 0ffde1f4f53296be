/*
 * Runs an external tool and turns the growth of its byte counts into rates per application. Each
 * successful sample leaves its sums and time as the baseline for the next, so the first one has
 * totals but zero rates. A failed run leaves the baseline alone, and the next good one averages
 * over the longer gap.
 */
#include "app/model/TrafficSampler.h"

#include "app/model/HelperPath.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace orvane {

namespace {

const std::vector<std::string> toolArguments = {"-P", "-L", "1", "-J", "bytes_in,bytes_out", "-x"};

constexpr double minimumStepSeconds = 0.5;

bool inSandbox(const std::filesystem::path& flatpakInfo)
{
    std::error_code error;
    return std::getenv("APP_SANDBOX_CONTAINER_ID") || std::getenv("FLATPAK_ID") || std::getenv("SNAP")
           || std::filesystem::exists(flatpakInfo, error);
}

// A sum that shrank gives 0; the unsigned subtraction would otherwise wrap to a huge rate.
double rate(uint64_t now, uint64_t before, double seconds) { return now > before ? static_cast<double>(now - before) / seconds : 0.0; }

} // namespace

AppTrafficSampler::AppTrafficSampler(std::filesystem::path tool, sys::ProcessRunner& runner, const sys::Clock& clock)
    : tool_(std::move(tool)), runner_(runner), clock_(clock)
{
}

bool AppTrafficSampler::isAvailable(const std::filesystem::path& tool, const std::filesystem::path& flatpakInfo)
{
    std::error_code error;
    // The file type is tested too, since a directory can also pass X_OK.
    return std::filesystem::is_regular_file(tool, error) && ::access(tool.c_str(), X_OK) == 0 && !inSandbox(flatpakInfo);
}

std::vector<AppTraffic> AppTrafficSampler::sample()
{
    if (!isAvailable(tool_))
        return {};
    const auto output = runner_.run(tool_.string(), toolArguments);
    if (!output)
        return {};
    const auto sums = parseTrafficOutput(*output);
    if (!sums)
        return {};

    // Boot time keeps counting through a suspend, so a rate never spans a hidden gap.
    const auto now = clock_.boottime();
    // The floor damps runs in quick succession: 1000 new bytes after 0.1 s count as 2000 per
    // second, not 10000.
    double dt = minimumStepSeconds;
    if (lastTime_) {
        const double seconds = std::chrono::duration<double>(now - *lastTime_).count();
        dt = std::isfinite(seconds) ? std::max(seconds, minimumStepSeconds) : minimumStepSeconds;
    }

    std::vector<AppTraffic> apps;
    for (const auto& [name, totals] : *sums) {
        const auto [in, out] = totals;
        if (in == 0 && out == 0)
            continue;
        AppTraffic app{name, 0, 0, in, out};
        // A name without a baseline keeps zero rates, or its whole total would look like one
        // burst.
        const auto previous = last_.find(name);
        if (lastTime_ && previous != last_.end()) {
            app.downPerSec = rate(in, previous->second.first, dt);
            app.upPerSec = rate(out, previous->second.second, dt);
        }
        apps.push_back(std::move(app));
    }
    // Names skipped above for zero bytes are stored as well, so their first traffic gets a rate.
    last_ = *sums;
    lastTime_ = now;
    std::stable_sort(apps.begin(), apps.end(), byRate);
    return apps;
}

bool AppTrafficSampler::byRate(const AppTraffic& a, const AppTraffic& b)
{
    const double rateA = a.downPerSec + a.upPerSec;
    const double rateB = b.downPerSec + b.upPerSec;
    if (rateA != rateB)
        return rateA > rateB;
    // Floating point keeps the sum of two 64-bit totals from wrapping.
    return static_cast<long double>(a.totalIn) + a.totalOut > static_cast<long double>(b.totalIn) + b.totalOut;
}

std::filesystem::path AppTrafficSampler::installedTool() { return installedHelper("orvane-nettop"); }

} // namespace orvane
