#pragma once

#include "core/linux/Clock.h"
#include "core/linux/IfAddrs.h"
#include "core/linux/Route.h"
#include "core/linux/SysRoot.h"
#include "core/readings/NetworkReading.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// The primary interface, its IPv4 address, its byte counters and the rates since the previous sample.
// Not safe for concurrent use.
class NetworkSampler {
public:
    explicit NetworkSampler(sys::SysRoot root = {}, const sys::Clock& clock = sys::SystemClock::instance());
    // Without `routes` the primary interface comes from the root's main route table alone.
    NetworkSampler(sys::SysRoot root, const sys::Clock& clock, std::unique_ptr<sys::IfAddrs> ifAddrs,
                   std::unique_ptr<sys::RouteNetlink> routes = nullptr);

    NetworkReading sample();

private:
    struct Previous {
        std::string iface;
        uint64_t i = 0;
        uint64_t o = 0;
        std::chrono::nanoseconds t; // monotonic: wall clock steps must not bend the interval
    };

    sys::Route route_;
    const sys::Clock& clock_;
    std::unique_ptr<sys::IfAddrs> ifAddrs_;
    std::optional<Previous> prev_;
};

} // namespace orvane
