#pragma once

#include "core/linux/Clock.h"
#include "core/linux/TcpConnect.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace orvane {

// Lets exactly one of several racing completions through.
class Once {
public:
    // True for the first claim only.
    bool claim();

private:
    bool done_ = false;
    std::mutex lock_;
};

struct LatencyTarget {
    std::string host = "1.1.1.1";
    uint16_t port = 443;
    std::chrono::duration<double> timeout = std::chrono::seconds(3);
};

// Times how long a TCP connection to a host takes to become ready.
class LatencyProbe {
public:
    // Milliseconds, or nothing when no connection became ready in time.
    using Completion = std::function<void(std::optional<double>)>;

    explicit LatencyProbe(const sys::TcpConnect& connect = sys::SystemTcpConnect::instance(),
                          const sys::Clock& clock = sys::SystemClock::instance());

    // Returns at once; `done` is called exactly once, whichever of ready, failure and time-out
    // comes first, on one of the probe's own threads (on the caller's when none can be started).
    // The connect port and the clock must outlive the probe's threads.
    void measureLatency(const LatencyTarget& target, Completion done) const;

private:
    const sys::TcpConnect& connect_;
    const sys::Clock& clock_;
};

} // namespace orvane
