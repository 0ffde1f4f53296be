#pragma once

#include "app/model/AppTraffic.h"
#include "app/model/TrafficOutput.h"
#include "core/linux/Clock.h"
#include "core/linux/ProcessRunner.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Which applications use the network now: runs the traffic helper once per sample, sums its
// per-process byte counts per application name and turns the change since the previous run
// into rates. Used only from the sampling thread.
class AppTrafficSampler {
public:
    AppTrafficSampler(std::filesystem::path tool, sys::ProcessRunner& runner, const sys::Clock& clock);

    // Whether the helper can be used: it is an executable file and the program does not run
    // in a Flatpak or Snap sandbox, which hides the host's sockets and processes.
    static bool isAvailable(const std::filesystem::path& tool, const std::filesystem::path& flatpakInfo = "/.flatpak-info");

    // The applications with traffic, busiest first.
    std::vector<AppTraffic> sample();

    // The result's order: higher rate sum first, then more total bytes.
    static bool byRate(const AppTraffic& a, const AppTraffic& b);

    // The helper installed with this program: beside its executable, or in
    // ../libexec/orvane/ from it.
    static std::filesystem::path installedTool();

private:
    std::filesystem::path tool_;
    sys::ProcessRunner& runner_;
    const sys::Clock& clock_;
    TrafficSums last_;
    std::optional<std::chrono::nanoseconds> lastTime_;
};

} // namespace orvane
