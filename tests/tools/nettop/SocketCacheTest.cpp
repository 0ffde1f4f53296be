/*
 * Checks the cache that spares a run the walk through the kernel's whole TCP socket table. A first
 * run dumps the table and writes the socket ids and the kernel's socket count to a file; a later
 * run looks up just those ids, and dumps again when something no longer fits or the dump is too
 * old. A fake kernel counts dumps and lookups, which shows the way a run took. Time and boot id
 * are passed in, and the file is what links one run to the next.
 */
#include "tools/nettop/SocketCache.h"

#include "tests/support/TempTree.h"
#include "tools/nettop/SocketMemory.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>

namespace orvane::nettop {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* bootId = "ba8dbb1b-202a-469e-bd96-f1068c2f9a0c";

// Ids differ for different n even when the ports agree: 70000 is cut to port 4464 (70000 - 65536),
// but the first source word and the cookie still tell it apart.
sys::TcpSocketId idOf(uint32_t n)
{
    return {.family = AF_INET6,
            .sourcePort = static_cast<uint16_t>(n),
            .destinationPort = 443,
            .source = {n, 0, 0xFFFF0000, 0x0100007F},
            .destination = {0xFFFFFFFF, 1, 2, 3},
            .interface = 2,
            .cookie = {n * 7, 1}};
}

sys::TcpSocketCounters socketOf(uint32_t n, uint64_t received = 0)
{
    return {.inode = n, .bytesReceived = received, .bytesAcked = 0, .id = idOf(n)};
}

TEST(SocketMemory, readsBackWhatItWroteAndRefusesAnythingElse)
{
    const SocketMemory memory{.bootId = bootId, .dumpedAt = 42s, .allocated = 9, .sockets = {idOf(5), idOf(70000)}};
    const std::string text = encodeSocketMemory(memory);
    // A socket line has 14 decimal numbers: family, two ports, four source words, four destination
    // words, interface and two cookie words. Family 10 is AF_INET6 on Linux, and 35 is the cookie
    // word 5 * 7.
    EXPECT_EQ(text, std::string("orvane-nettop-sockets 1\nboot ") + bootId
                        + "\ndump 42000000000\nallocated 9\n"
                          "10 5 443 5 0 4294901760 16777343 4294967295 1 2 3 2 35 1\n"
                          "10 4464 443 70000 0 4294901760 16777343 4294967295 1 2 3 2 490000 1\n");
    EXPECT_EQ(parseSocketMemory(text), memory);
    // A memory without sockets is valid and must not be mistaken for a damaged file.
    EXPECT_EQ(parseSocketMemory(encodeSocketMemory({.bootId = bootId, .dumpedAt = 1s, .allocated = 0, .sockets = {}})),
              (SocketMemory{.bootId = bootId, .dumpedAt = 1s, .allocated = 0, .sockets = {}}));

    const std::string head = std::string("orvane-nettop-sockets 1\nboot ") + bootId + "\ndump 1\nallocated 3\n";
    // 65536 and 4294967296 are the first values too large for 16 and 32 bits; they must be
    // refused, not wrapped to 0. Cutting three characters off the good text removes the last
    // cookie word and leaves 13 fields.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"another format", "orvane-nettop-sockets 2\nboot x\ndump 1\nallocated 3\n"},
        {"cut short", text.substr(0, text.size() - 3)},
        {"no allocated line", std::string("orvane-nettop-sockets 1\nboot ") + bootId + "\ndump 1\n"},
        {"headers out of order", std::string("orvane-nettop-sockets 1\nboot ") + bootId + "\nallocated 3\ndump 1\n"},
        {"negative dump time", std::string("orvane-nettop-sockets 1\nboot ") + bootId + "\ndump -1\nallocated 3\n"},
        {"a field short", head + "2 5 443 1 0 0 0 2 0 0 0 0 35\n"},
        {"a field more", head + "2 5 443 1 0 0 0 2 0 0 0 0 35 0 0\n"},
        {"no such family", head + "7 5 443 1 0 0 0 2 0 0 0 0 35 0\n"},
        {"port beyond 16 bits", head + "2 65536 443 1 0 0 0 2 0 0 0 0 35 0\n"},
        {"word beyond 32 bits", head + "2 5 443 4294967296 0 0 0 2 0 0 0 0 35 0\n"},
        {"not a number", head + "2 5 443 1 0 0 0 2 0 0 0 0 3x 0\n"},
        {"binary junk", std::string("\0\xff\x01\n", 4)},
    };
    for (const auto& [what, bad] : damaged)
        EXPECT_FALSE(parseSocketMemory(bad).has_value()) << what;
}

TEST(SocketCache, countsTheKernelsTcpSockets)
{
    // The count is found by its name on the TCP line and not by its position, as the second row
    // puts it last. That row's number also does not fit in 32 bits. An alloc on the UDP line does
    // not count.
    const std::vector<std::pair<std::string, std::optional<uint64_t>>> cases = {
        {"sockets: used 7\nTCP: inuse 5 orphan 0 tw 2 alloc 8 mem 1\nUDP: inuse 0 mem 0\n", 8},
        {"TCP: inuse 5 orphan 0 tw 2 mem 1 alloc 123456789012\n", 123456789012},
        {"sockets: used 7\nUDP: inuse 0 mem 0 alloc 4\n", std::nullopt},
        {"TCP: inuse 5 orphan 0 tw 2 mem 1\n", std::nullopt},
        {"TCP: inuse 5 alloc -3\n", std::nullopt},
        {"TCP: alloc\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, count] : cases) {
        const test::TempTree tree;
        tree.write("/proc/net/sockstat", text);
        EXPECT_EQ(tcpSocketsAllocated(tree.root()), count) << text;
    }
    EXPECT_EQ(tcpSocketsAllocated(test::TempTree().root()), std::nullopt) << "no such file";
}

// The kernel's table of TCP sockets, as the helper may ask it.
class FakeSockDiag final : public sys::SockDiag {
public:
    std::optional<std::vector<sys::TcpSocketCounters>> tcpSockets() override
    {
        ++dumps;
        return table;
    }
    std::optional<std::vector<sys::TcpSocketCounters>> tcpSocketsById(std::span<const sys::TcpSocketId> ids) override
    {
        ++lookups;
        // This is a request that failed as a whole; an id that is merely gone is left out of the
        // answer instead.
        if (!answers)
            return std::nullopt;
        std::vector<sys::TcpSocketCounters> open;
        for (const auto& id : ids) {
            // The whole id is compared, cookie included, so a new socket between the same
            // addresses and ports does not pass for the old one.
            const auto found = std::find_if(table.begin(), table.end(), [&](const auto& socket) { return socket.id == id; });
            if (found != table.end())
                open.push_back(*found);
        }
        return open;
    }

    std::vector<sys::TcpSocketCounters> table;
    bool answers = true;
    int dumps = 0;
    int lookups = 0;
};

// A runtime folder, /proc/net/sockstat, and a kernel holding three sockets (one of them
// closing, held by no process).
class SocketCacheTree : public ::testing::Test {
protected:
    SocketCacheTree()
    {
        // The count must match the three sockets in the table, or even an unchanged kernel would
        // look changed.
        setAllocated(3);
        kernel.table = {socketOf(10, 100), socketOf(11, 200), socketOf(0, 0)};
        tree.makeDirectory("/run/user");
        folderPath = tree.root().at("/run/user/Orvane");
    }
    void setAllocated(int count) const { tree.write("/proc/net/sockstat", "TCP: inuse 1 orphan 0 tw 0 alloc " + std::to_string(count) + " mem 1\n"); }
    fs::path filePath() const { return folderPath / socketCacheFile; }
    // Opens the folder anew each time, like a separate process. The kernel object stays, so its
    // counters add up over the runs of a test.
    std::optional<std::vector<sys::TcpSocketCounters>> run(std::chrono::nanoseconds now, std::string_view boot = bootId)
    {
        const auto folder = CacheFolder::open(folderPath);
        return currentSockets(kernel, tree.root(), boot, folder ? &*folder : nullptr, now);
    }

    test::TempTree tree;
    fs::path folderPath;
    FakeSockDiag kernel;
};

TEST_F(SocketCacheTree, looksUpTheSocketsItKnowsWhileNothingChanges)
{
    ASSERT_EQ(run(100s), kernel.table);
    EXPECT_EQ(kernel.dumps, 1);
    const auto written = fs::last_write_time(filePath());

    // The lookups must return the live counter, 5000, and not the 100 seen when the table was
    // dumped.
    kernel.table[0].bytesReceived = 5000; // traffic on a known connection
    for (const auto now : {102s, 104s, 109s})
        EXPECT_EQ(run(now), kernel.table) << now.count();
    EXPECT_EQ(kernel.dumps, 1);
    EXPECT_EQ(kernel.lookups, 3);
    EXPECT_EQ(fs::last_write_time(filePath()), written) << "a run that changed nothing writes nothing";

    // The dump made at 100 s is now 10 s old, while at 109 s it was still good enough. The lookups
    // in between did not renew its age.
    EXPECT_EQ(run(110s), kernel.table);
    EXPECT_EQ(kernel.dumps, 2) << "the table is walked every " << fullDumpEvery.count() << " s whatever happens";
}

// After a first run at 100 s, something happens and a second run 2 s later must walk the
// kernel's table again to see it.
TEST_F(SocketCacheTree, walksTheTableAgainWhenItMayHaveChanged)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        std::chrono::nanoseconds secondRunAt = 102s;
        std::string_view secondBoot = bootId;
    };
    // Neither check is enough alone. When a connection opens, the three known sockets are all
    // found but the count is 4; when one closes and another opens, the count stays 3 but only two
    // are found. When one just closes, two found and a count of 2 agree with each other, yet three
    // were remembered, so the table is walked as well.
    const std::vector<Case> cases = {
        {"a connection opened", [&] {
             kernel.table.push_back(socketOf(12));
             setAllocated(4);
         }},
        {"one closed and another opened", [&] { kernel.table[1] = socketOf(12); }},
        {"a later socket on the same ends", [&] { kernel.table[1].id.cookie[0] += 1; }},
        {"the closing one went, another opened", [&] { kernel.table[2] = socketOf(12); }},
        {"one closed", [&] {
             kernel.table.pop_back();
             setAllocated(2);
         }},
        {"the kernel's count unreadable", [&] { tree.write("/proc/net/sockstat", "TCP: inuse 1\n"); }},
        {"the lookups unanswered", [&] { kernel.answers = false; }},
        {"the clock went back", [] {}, 90s},
        {"another boot", [] {}, 102s, "00000000-0000-0000-0000-000000000000"},
        {"a damaged file", [&] { std::ofstream(filePath()) << "orvane-nettop-sockets 1\nboot x\n"; }},
        {"no file", [&] { fs::remove(filePath()); }},
    };
    for (const auto& c : cases) {
        fs::remove_all(folderPath);
        setAllocated(3);
        // A new kernel sets the counters back to 0, so the expected 2 is one dump for the first
        // run and one for the second.
        kernel = FakeSockDiag{};
        kernel.table = {socketOf(10, 100), socketOf(11, 200), socketOf(0, 0)};
        run(100s);
        c.change();
        EXPECT_EQ(run(c.secondRunAt, c.secondBoot), kernel.table) << c.what;
        EXPECT_EQ(kernel.dumps, 2) << c.what;
    }
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST_F(SocketCacheTree, leftoversOfCutShortWritesGoWhenARunStarts)
{
    // Opening the folder creates it, so that the files below can be put there before the first
    // run.
    ASSERT_TRUE(CacheFolder::open(folderPath));
    // These names come close to that of an unfinished write but must stay: one has five characters
    // after the last dot where six are needed, one belongs to the other cache file, and one lacks
    // the leading dot.
    const std::set<std::string> others{".nettop-sockets.a1B2c", ".nettop-owners.a1B2c3", "nettop-sockets.tmp"};
    for (const auto& name : {".nettop-sockets.a1B2c3", ".nettop-sockets.Zz9876"})
        std::ofstream(folderPath / name) << "orvane-nettop-sockets 1\nboot";
    for (const auto& name : others)
        std::ofstream(folderPath / name) << "someone else's";
    run(100s);
    auto expected = others;
    expected.insert(std::string(socketCacheFile));
    EXPECT_EQ(namesIn(folderPath), expected);
}

TEST_F(SocketCacheTree, aHelperKilledWhileWritingLeavesNothingForTheNextRun)
{
    // Opened before the forks, so each child writes through the folder it inherits.
    const auto folder = CacheFolder::open(folderPath);
    ASSERT_TRUE(folder);
    // A large machine's sockets, so that a kill often lands in the middle of a write.
    SocketMemory memory{.bootId = bootId, .dumpedAt = 1s, .allocated = 3, .sockets = {}};
    for (uint32_t n = 0; n < 20000; ++n)
        memory.sockets.push_back(idOf(n));
    const std::string text = encodeSocketMemory(memory);
    // The fixed seed repeats the same delays in each test run, though where a kill lands still
    // depends on the machine.
    std::mt19937 random(20260102);
    std::uniform_int_distribution<int> delayMicroseconds(100, 5000);
    size_t leftBehind = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never leaves this loop, so it cannot go on to run the rest of the tests.
        // SIGKILL cannot be caught, so it gets no chance to tidy up.
        if (child == 0)
            for (;;)
                folder->write(socketCacheFile, text);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        leftBehind = std::max(leftBehind, namesIn(folderPath).size() - 1);
    }
    // A single run has to clear what all 30 rounds left, keeping only the cache file.
    run(100s);
    EXPECT_EQ(namesIn(folderPath), std::set<std::string>{std::string(socketCacheFile)})
        << leftBehind << " file(s) were left behind at most";
}

TEST_F(SocketCacheTree, walksTheTableEveryRunWithoutAFolder)
{
    // Without a folder no ids are remembered, so there is nothing to look up and both runs dump
    // the table.
    const auto sockets = currentSockets(kernel, tree.root(), bootId, nullptr, 100s);
    EXPECT_EQ(currentSockets(kernel, tree.root(), bootId, nullptr, 102s), sockets);
    EXPECT_EQ(kernel.dumps, 2);
    EXPECT_EQ(kernel.lookups, 0);
}

TEST_F(SocketCacheTree, failsOnlyWhenTheDumpFails)
{
    // Both requests fail here, unlike in the case of unanswered lookups above, where a dump still
    // saved the run.
    struct FailingSockDiag final : sys::SockDiag {
        std::optional<std::vector<sys::TcpSocketCounters>> tcpSockets() override { return std::nullopt; }
        std::optional<std::vector<sys::TcpSocketCounters>> tcpSocketsById(std::span<const sys::TcpSocketId>) override { return std::nullopt; }
    } failing;
    const auto folder = CacheFolder::open(folderPath);
    // A failed dump gives no value and not an empty list, which would claim that there are no
    // sockets.
    EXPECT_FALSE(currentSockets(failing, tree.root(), bootId, &*folder, 100s).has_value());
    EXPECT_FALSE(fs::exists(filePath())) << "nothing to remember";
}

} // namespace
} // namespace orvane::nettop
