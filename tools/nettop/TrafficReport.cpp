/*
 * Joins each socket's byte counters to a pid through the socket's inode, sums them per pid, and
 * writes the sums as comma-separated text, the first function's result being the second's input.
 */
#include "tools/nettop/TrafficReport.h"

#include "tools/nettop/ProcessLabel.h"

#include <map>

namespace orvane::nettop {

std::vector<ProcessTraffic> trafficByProcess(const std::vector<sys::TcpSocketCounters>& sockets,
                                             const std::unordered_map<uint64_t, int32_t>& owners,
                                             const std::function<std::string(int32_t)>& nameOf)
{
    // Ordered by pid, so the result needs no sort of its own.
    std::map<int32_t, ProcessTraffic> byPid;
    for (const auto& socket : sockets) {
        const auto owner = owners.find(socket.inode);
        if (owner == owners.end())
            continue;
        // A pid's first socket creates a zeroed entry; two sockets with 100 and 50 bytes received
        // leave bytesIn at 150.
        auto& process = byPid[owner->second];
        process.pid = owner->second;
        process.bytesIn += socket.bytesReceived;
        process.bytesOut += socket.bytesAcked;
    }
    std::vector<ProcessTraffic> processes;
    for (auto& [pid, process] : byPid) {
        process.name = nameOf(pid);
        processes.push_back(std::move(process));
    }
    return processes;
}

std::string formatReport(const std::vector<ProcessTraffic>& processes)
{
    // The name column has no title, and the closing comma matches the one ending each row.
    std::string report = ",bytes_in,bytes_out,\n";
    for (const auto& process : processes)
        report += sanitizeLabel(process.name) + "." + std::to_string(process.pid) + "," + std::to_string(process.bytesIn) + ","
                  + std::to_string(process.bytesOut) + ",\n";
    return report;
}

} // namespace orvane::nettop
