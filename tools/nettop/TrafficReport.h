#pragma once

#include "core/linux/SockDiag.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvane::nettop {

// The bytes one process received and sent over its open TCP sockets.
struct ProcessTraffic {
    int32_t pid = 0;
    std::string name;
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0;

    bool operator==(const ProcessTraffic&) const = default;
};

// Sums the sockets per owning process, in pid order. Sockets without a known owner (other
// users' processes) are left out, and so is a process without a mapped socket.
std::vector<ProcessTraffic> trafficByProcess(const std::vector<sys::TcpSocketCounters>& sockets,
                                             const std::unordered_map<uint64_t, int32_t>& owners,
                                             const std::function<std::string(int32_t)>& nameOf);

// The report: the header ",bytes_in,bytes_out," then one line "<name>.<pid>,<in>,<out>,"
// per process; the name is sanitized so that the line always splits into its fields.
std::string formatReport(const std::vector<ProcessTraffic>& processes);

} // namespace orvane::nettop
