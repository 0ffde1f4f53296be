#pragma once

#include <cstdint>
#include <string>

namespace orvane {

struct NetworkReading {
    std::string interface; // the primary interface; empty when offline
    std::string localIP;   // its numeric IPv4 address; empty when it has none
    double downPerSec = 0;
    double upPerSec = 0;
    uint64_t totalIn = 0;  // the interface's 64-bit byte counters; they go down only when it is reset
    uint64_t totalOut = 0;

    bool online() const { return !interface.empty(); }

    bool operator==(const NetworkReading&) const = default;
};

} // namespace orvane
