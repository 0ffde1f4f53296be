#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// One application's network traffic; its identity in lists is its name.
struct AppTraffic {
    std::string name;      // the process label without its process-id suffix
    double downPerSec = 0; // bytes received per second since the previous run
    double upPerSec = 0;   // bytes sent per second since the previous run
    uint64_t totalIn = 0;  // received bytes of the name's processes at this run
    uint64_t totalOut = 0; // sent bytes of the name's processes at this run

    bool operator==(const AppTraffic&) const = default;
};

} // namespace orvane
