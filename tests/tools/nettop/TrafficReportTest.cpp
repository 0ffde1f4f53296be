/*
 * Checks the two steps of the traffic report: summing socket counters per owning process, then
 * printing the sums as comma-separated lines.
 */
#include "tools/nettop/TrafficReport.h"

#include <gtest/gtest.h>

namespace orvane::nettop {
namespace {

sys::TcpSocketCounters socket(uint64_t inode, uint64_t received, uint64_t acked)
{
    return {.inode = inode, .bytesReceived = received, .bytesAcked = acked, .id = {}};
}

TEST(TrafficReport, sumsSocketsPerProcessAndDropsUnknownOnes)
{
    const std::vector<sys::TcpSocketCounters> sockets = {
        socket(500, 1000, 10), socket(501, 2000, 20), socket(502, 7, 7), socket(503, 0, 0),
        socket(0, 9, 9)}; // closing, held by nobody
    // Pid 42 gets 1000 + 2000 in and 10 + 20 out. Inodes 502 and 0 have no owner and are dropped,
    // pid 7 is listed despite zero traffic, and pid 3 has no socket to report.
    const std::unordered_map<uint64_t, int32_t> owners = {{500, 42}, {501, 42}, {503, 7}, {999, 3}};
    const auto processes = trafficByProcess(sockets, owners, [](int32_t pid) { return "p" + std::to_string(pid); });
    const std::vector<ProcessTraffic> expected = {{7, "p7", 0, 0}, {42, "p42", 3000, 30}};
    EXPECT_EQ(processes, expected);
}

TEST(TrafficReport, formatsHeaderAndOneLinePerProcess)
{
    EXPECT_EQ(formatReport({}), ",bytes_in,bytes_out,\n");
    // A comma in a name would add a column, so it becomes an underscore. The largest uint64_t must
    // print unsigned.
    const std::vector<ProcessTraffic> processes = {
        {7, "python3.11", 1, 2}, {42, "Web,Content", 18446744073709551615u, 0}};
    EXPECT_EQ(formatReport(processes),
              ",bytes_in,bytes_out,\n"
              "python3.11.7,1,2,\n"
              "Web_Content.42,18446744073709551615,0,\n");
}

} // namespace
} // namespace orvane::nettop
