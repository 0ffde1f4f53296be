/*
 * Checks how socket inodes are matched to the processes holding them, against a fake /proc built
 * in a temporary tree. ProcTree writes numbered descriptor links, and its lookUp runs lookUpOwners
 * on that tree with a chosen memory, time and viewer. Tests of remembered holders pass in a
 * memory, written by hand or returned by an earlier lookup, and read processesScanned and fullScan
 * to tell a recheck from a scan. Time is a plain argument, so crossing the full-scan interval
 * needs no waiting.
 */
#include "tools/nettop/SocketOwners.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

namespace orvane::nettop {
namespace {

using namespace std::chrono_literals;

TEST(SocketOwners, parsesOnlySocketLinks)
{
    // The twenty-digit number exceeds the uint64_t maximum of 18446744073709551615, so it must be
    // refused, not wrapped or clamped. Inode 0 is a valid parse; giving it no owner is not the
    // parser's job.
    const std::vector<std::pair<std::string, std::optional<uint64_t>>> cases = {
        {"socket:[12345]", 12345},
        {"socket:[0]", 0},
        {"socket:[]", std::nullopt},
        {"socket:[12a]", std::nullopt},
        {"socket:[-1]", std::nullopt},
        {"socket:[99999999999999999999]", std::nullopt},
        {"pipe:[12345]", std::nullopt},
        {"anon_inode:[eventfd]", std::nullopt},
        {"/dev/null", std::nullopt},
        {"socket:[12345", std::nullopt},
    };
    for (const auto& [link, inode] : cases)
        EXPECT_EQ(parseSocketLink(link), inode) << link;
}

// A /proc of processes and their descriptor links.
struct ProcTree {
    test::TempTree tree;
    // Gives the tree a /proc even when a test adds no process, with an entry whose name is not a
    // pid.
    ProcTree() { tree.makeDirectory("/proc/self"); }
    void link(int pid, int fd, const std::string& target) const
    {
        tree.link("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), target);
    }
    void holds(int pid, int fd, uint64_t inode) const { link(pid, fd, "socket:[" + std::to_string(inode) + "]"); }
    // By default the viewer is the user running the test, who also owns the tree's files, so
    // ownership hides no process unless a test passes another uid.
    OwnerLookup lookUp(std::vector<uint64_t> inodes, const OwnerMemory& memory = {}, std::chrono::nanoseconds now = 100s,
                       uid_t viewer = ::geteuid()) const
    {
        return lookUpOwners(tree.root(), viewer, inodes, memory, now);
    }
};

using Owners = std::unordered_map<uint64_t, int32_t>;

TEST(SocketOwners, givesASharedSocketToTheLowestPidAndSkipsOtherLinks)
{
    ProcTree proc;
    proc.holds(900, 3, 500);
    proc.link(900, 4, "pipe:[7]");
    proc.holds(120, 5, 500); // inherited by a lower pid
    proc.holds(120, 6, 501);
    proc.holds(130, 2, 999); // not a TCP socket of this run
    proc.link(1000, 0, "/dev/null");
    // No memory is passed, so nothing can be rechecked and the lookup has to be a full scan. Inode
    // 999 is not asked for and must not appear among the owners.
    const auto lookup = proc.lookUp({500, 501});
    EXPECT_EQ(lookup.owners, (Owners{{500, 120}, {501, 120}}));
    EXPECT_EQ(lookup.memory.holders.at(500), (SocketHolder{.pid = 120, .fd = 5}));
    EXPECT_TRUE(lookup.fullScan);
}

TEST(SocketOwners, skipsOtherUsersProcessesUnlessRoot)
{
    ProcTree proc;
    proc.holds(900, 3, 500);
    // Must be neither root nor the tree's owner, or the process would be visible and the first
    // expectation would fail.
    const uid_t someoneElse = ::geteuid() == 0 ? 4242 : ::geteuid() + 1;
    EXPECT_TRUE(proc.lookUp({500}, {}, 100s, someoneElse).owners.empty());
    EXPECT_EQ(proc.lookUp({500}, {}, 100s, 0).owners, (Owners{{500, 900}}));
}

TEST(SocketOwners, missingProcGivesNothing)
{
    const auto lookup = lookUpOwners(sys::SysRoot{"/nonexistent-orvane-root"}, ::geteuid(), std::vector<uint64_t>{500}, {}, 100s);
    EXPECT_TRUE(lookup.owners.empty());
}

// The holders remembered by the previous run against what /proc shows now.
TEST(SocketOwners, checksRememberedHoldersAndScansOnlyForTheRest)
{
    // Each case starts from this memory, inode 500 at pid 900, descriptor 3; its links are what
    // /proc shows now.
    const SocketHolder at900{.pid = 900, .fd = 3};
    struct Case {
        const char* what;
        std::vector<std::tuple<int, int, std::string>> links; // pid, fd, target
        Owners owners;
        bool scanned;
    };
    // In the first case pid 950 holds the socket too, but the remembered link still matches, so no
    // process is scanned. In the others that link is missing or points elsewhere, which forces a
    // scan even when nobody turns out to hold the socket.
    const std::vector<Case> cases = {
        {"owner still there", {{900, 3, "socket:[500]"}, {950, 4, "socket:[500]"}}, {{500, 900}}, false},
        {"fd closed, another process holds it", {{900, 4, "pipe:[1]"}, {950, 7, "socket:[500]"}}, {{500, 950}}, true},
        {"fd closed, nobody holds it", {{900, 4, "socket:[501]"}}, {}, true},
        {"pid gone", {{1200, 3, "socket:[500]"}}, {{500, 1200}}, true},
        {"pid reused by a process with other sockets", {{900, 3, "socket:[777]"}, {1200, 3, "socket:[500]"}}, {{500, 1200}}, true},
        {"socket moved to another process", {{900, 3, "pipe:[9]"}, {300, 8, "socket:[500]"}}, {{500, 300}}, true},
    };
    for (const auto& c : cases) {
        ProcTree proc;
        for (const auto& [pid, fd, target] : c.links)
            proc.link(pid, fd, target);
        // The last full scan is 10 s before the default time of 100 s, still within the interval,
        // so a scan here comes from a failed recheck and not from age.
        const OwnerMemory memory{.bootId = {}, .fullScanAt = 90s, .holders = {{500, at900}}};
        const auto lookup = proc.lookUp({500}, memory);
        EXPECT_EQ(lookup.owners, c.owners) << c.what;
        EXPECT_EQ(lookup.processesScanned > 0, c.scanned) << c.what;
        // Without an expected owner, at(500) on the expected map would throw.
        if (!c.owners.empty()) {
            EXPECT_EQ(lookup.memory.holders.at(500).pid, c.owners.at(500)) << c.what;
        }
    }
}

TEST(SocketOwners, scansOnlyUpToTheHolderOfANewSocket)
{
    ProcTree proc;
    proc.holds(100, 1, 500);
    proc.holds(200, 1, 501); // new since the last run
    proc.holds(300, 1, 502);
    proc.holds(400, 1, 503);
    const OwnerMemory memory{.bootId = {}, .fullScanAt = 90s, .holders = {{500, {100, 1}}, {502, {300, 1}}, {503, {400, 1}}}};
    const auto lookup = proc.lookUp({500, 501, 502, 503}, memory);
    EXPECT_EQ(lookup.owners, (Owners{{500, 100}, {501, 200}, {502, 300}, {503, 400}}));
    // Inodes 500, 502 and 503 pass the recheck, leaving only 501 to find. The scan visits pids 100
    // and 200, finds it there and stops before 300 and 400.
    EXPECT_EQ(lookup.processesScanned, 2u);
    EXPECT_FALSE(lookup.fullScan);
    // A partial scan keeps the old time; moving it forward would let frequent new sockets put off
    // the next full scan forever.
    EXPECT_EQ(lookup.memory.fullScanAt, 90s);
}

TEST(SocketOwners, remembersASocketNoProcessOfOursHoldsUntilTheNextFullScan)
{
    ProcTree proc;
    proc.holds(100, 1, 500);
    const auto first = proc.lookUp({500, 600}, {}, 100s);
    EXPECT_EQ(first.owners, (Owners{{500, 100}}));
    // A default holder records that the scan found nobody, so the next run need not search for
    // this inode again.
    EXPECT_EQ(first.memory.holders.at(600), SocketHolder{});
    EXPECT_EQ(first.memory.fullScanAt, 100s);

    proc.holds(200, 4, 600); // passed to one of our processes meanwhile
    // One second short of the interval the remembered "nobody" still stands: nothing is scanned
    // and pid 200 goes unnoticed.
    const auto soon = proc.lookUp({500, 600}, first.memory, 100s + fullScanEvery - 1s);
    EXPECT_EQ(soon.processesScanned, 0u);
    EXPECT_EQ(soon.owners, (Owners{{500, 100}}));

    // Exactly one interval after the first scan a full scan is due, so the limit is inclusive. It
    // also shows that the run in between left the scan time at 100 s.
    const auto later = proc.lookUp({500, 600}, soon.memory, 100s + fullScanEvery);
    EXPECT_TRUE(later.fullScan);
    EXPECT_EQ(later.owners, (Owners{{500, 100}, {600, 200}}));
}

TEST(SocketOwners, aFullScanGivesARememberedSocketToALowerPidThatTookItOver)
{
    ProcTree proc;
    proc.holds(900, 3, 500);
    proc.holds(120, 5, 500);
    // Pid 900 still holds the socket, so a recheck alone would keep it as owner; only the full
    // scan can discover the lower pid 120.
    const OwnerMemory memory{.bootId = {}, .fullScanAt = 10s, .holders = {{500, {900, 3}}}};
    const auto lookup = proc.lookUp({500}, memory, 10s + fullScanEvery);
    EXPECT_TRUE(lookup.fullScan);
    EXPECT_EQ(lookup.owners, (Owners{{500, 120}}));
}

TEST(SocketOwners, forgetsSocketsThatAreGoneAndScansNothingWithoutSockets)
{
    ProcTree proc;
    proc.holds(100, 1, 500);
    const OwnerMemory memory{.bootId = {}, .fullScanAt = 0s, .holders = {{500, {100, 1}}, {501, {100, 2}}}};
    const auto lookup = proc.lookUp({500}, memory);
    // Inode 501 is remembered but no longer asked for, so it is dropped; otherwise the memory
    // would grow with every closed socket.
    EXPECT_EQ(lookup.memory.holders.size(), 1u);
    EXPECT_EQ(proc.lookUp({}, memory).processesScanned, 0u);
}

} // namespace
} // namespace orvane::nettop
