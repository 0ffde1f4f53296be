/*
 * Checks how processes become rows with a name, a processor share and a memory figure, and how
 * such rows are grouped and ranked. Most sampler tests put figures in a fake process table and
 * sample it, often twice with a fake clock moved in between, since a share needs two readings and
 * the time between them. The sampler carries readings and resolved names from one sample to the
 * next, so the order of set, advance and sample matters. The last tests leave the fake table: one
 * reads a fixture tree and two watch real processes.
 */
#include "core/sampling/ProcessSampler.h"

#include "core/linux/ReadFile.h"
#include "support/FakeClock.h"
#include "support/Fixtures.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// A process table whose processes the test sets by hand; it counts name lookups.
class FakeProcessTable final : public sys::ProcessTable {
public:
    struct Process {
        std::optional<sys::ResourceUsage> usage;
        std::optional<std::string> path;
        std::string name;
    };

    // An empty buffer returns the full count, so a caller can ask for the size first; otherwise
    // the result is the number of pids written, cut to the buffer.
    int listAllPids(std::span<int32_t> buffer) const override
    {
        if (buffer.empty())
            return static_cast<int>(order.size());
        const size_t written = std::min(order.size(), buffer.size());
        std::copy_n(order.begin(), written, buffer.begin());
        return static_cast<int>(written);
    }
    std::optional<sys::ResourceUsage> pidRusage(int32_t pid) const override
    {
        const auto found = processes.find(pid);
        return found == processes.end() ? std::nullopt : found->second.usage;
    }
    std::optional<std::string> pidPath(int32_t pid) const override
    {
        // Counted before the search, so a lookup that finds no path counts as well; the lookup
        // total in the exec test relies on this.
        ++pathLookups;
        const auto found = processes.find(pid);
        return found == processes.end() ? std::nullopt : found->second.path;
    }
    std::string name(int32_t pid) const override
    {
        const auto found = processes.find(pid);
        return found == processes.end() ? std::string() : found->second.name;
    }

    // The short name in the process's usage is `command`, or else the last part of the path.
    void set(int32_t pid, uint64_t cpuNs, uint64_t memory, std::optional<std::string> path = std::nullopt,
             std::string name = {}, std::optional<std::string> command = std::nullopt)
    {
        if (std::find(order.begin(), order.end(), pid) == order.end())
            order.push_back(pid);
        // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is used.
        // The cut at 15 characters matches the length Linux keeps for a short name.
        if (!command)
            command = path ? path->substr(path->rfind('/') + 1).substr(0, 15) : name;
        // The two parts add up to cpuNs for odd values too: 7 becomes 3 and 4.
        processes[pid] = Process{sys::ResourceUsage{cpuNs / 2, cpuNs - cpuNs / 2, memory, *command},
                                 std::move(path), std::move(name)};
    }

    // Kept apart from the map so that a pid can be listed with nothing to read, and so that the
    // listing need not be in pid order.
    std::vector<int32_t> order;
    std::map<int32_t, Process> processes;
    mutable int pathLookups = 0;
};

// The sampler owns the fake table and `table` merely points to it, so that pointer is good while
// `sampler` lives. The clock is declared before the sampler and is therefore destroyed after it.
class ProcessSamplerTest : public ::testing::Test {
protected:
    ProcessSamplerTest()
    {
        auto owned = std::make_unique<FakeProcessTable>();
        table = owned.get();
        sampler = std::make_unique<ProcessSampler>(std::move(owned), clock);
    }

    // The result points into `rows`: on a temporary sample it may be used only within the same
    // expression. A pid without a row gives null.
    const ProcInfo* row(const std::vector<ProcInfo>& rows, int32_t pid)
    {
        const auto found = std::find_if(rows.begin(), rows.end(), [pid](const ProcInfo& p) { return p.pid == pid; });
        return found == rows.end() ? nullptr : &*found;
    }

    test::FakeClock clock;
    FakeProcessTable* table = nullptr;
    std::unique_ptr<ProcessSampler> sampler;
};

TEST_F(ProcessSamplerTest, FirstSampleHasNoProcessorShareButMemory)
{
    table->set(10, 5'000'000'000, 4096, "/usr/bin/editor");
    const auto rows = sampler->sample();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (ProcInfo{10, "editor", 0, 4096}));
}

// Shares count in cores: 1.5 s minus 1.0 s over one second of clock time is 0.5. Processor time
// that goes down must give 0, where a plain unsigned subtraction would wrap to a huge number.
TEST_F(ProcessSamplerTest, ShareIsProcessorTimeOverWallTime)
{
    struct Case {
        const char* what;
        uint64_t before;
        uint64_t after;
        bool seenBefore;
        double cpu;
    };
    const Case cases[] = {
        {"half a core", 1'000'000'000, 1'500'000'000, true, 0.5},
        {"three cores for the whole interval", 0, 3'000'000'000, true, 3.0},
        {"idle", 7, 7, true, 0},
        {"time went down", 2'000'000'000, 1'000'000'000, true, 0},
        {"not read at the previous sample", 0, 900'000'000, false, 0},
    };
    int32_t pid = 100;
    for (const auto& c : cases) {
        ++pid;
        if (c.seenBefore)
            table->set(pid, c.before, 0);
    }
    sampler->sample();
    clock.advance(1s);
    pid = 100;
    for (const auto& c : cases)
        table->set(++pid, c.after, 0);
    const auto rows = sampler->sample();
    pid = 100;
    for (const auto& c : cases) {
        const auto* process = row(rows, ++pid);
        ASSERT_NE(process, nullptr) << c.what;
        EXPECT_DOUBLE_EQ(process->cpu, c.cpu) << c.what;
    }
}

TEST_F(ProcessSamplerTest, NoTimeBetweenSamplesGivesNoShare)
{
    table->set(10, 0, 0);
    sampler->sample();
    // The clock has not moved, so one second of work meets zero elapsed time and the share must
    // still be 0.
    table->set(10, 1'000'000'000, 0);
    EXPECT_EQ(sampler->sample()[0].cpu, 0);
}

TEST_F(ProcessSamplerTest, UnusablePidsAndUnreadableProcessesGetNoRow)
{
    table->set(0, 1, 1);
    table->set(-5, 1, 1);
    table->set(20, 1, 1);
    table->order.push_back(30); // listed, gone before it was read
    const auto rows = sampler->sample();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].pid, 20);
}

TEST_F(ProcessSamplerTest, RowsKeepTheListingOrder)
{
    for (int32_t pid : {7, 3, 9})
        table->set(pid, 0, 0, "/bin/x");
    const auto rows = sampler->sample();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].pid, 7);
    EXPECT_EQ(rows[1].pid, 3);
    EXPECT_EQ(rows[2].pid, 9);
}

// The last part of the path is the name, unless the path lies in a bundle, where the outermost one
// counts: Render.app inside Suite.app is named Suite. The path `.app/x` has nothing before the
// suffix and falls back to the short name; with neither path nor short name, the pid becomes the
// name.
TEST_F(ProcessSamplerTest, NamesFollowPathThenShortNameThenPid)
{
    struct Case {
        std::optional<std::string> path;
        std::string shortName;
        std::string name;
    };
    const Case cases[] = {
        {"/Applications/Editor.app/Contents/MacOS/Editor", "", "Editor"},
        {"/Applications/Suite.app/Contents/Frameworks/Render.app/Contents/MacOS/Render", "", "Suite"},
        {"/usr/libexec/logd", "", "logd"},
        {"/opt/My App (beta)/bin/my tool", "", "my tool"},
        {".app/x", "short", "short"},
        {std::nullopt, "comm-name", "comm-name"},
        {std::nullopt, "", "pid 412"},
    };
    // The increment comes before use, so the seven cases get pids 406 to 412 and the last matches
    // "pid 412"; adding a case before it shifts that number.
    int32_t pid = 405;
    for (const auto& c : cases)
        table->set(++pid, 0, 0, c.path, c.shortName);
    const auto rows = sampler->sample();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].name, cases[i].name) << rows[i].pid;
}

TEST_F(ProcessSamplerTest, NameCacheKeepsLivePidsAndForgetsTheRest)
{
    table->set(10, 0, 0, "/usr/bin/first", "", "worker");
    table->set(11, 0, 0, "/usr/bin/other");
    sampler->sample();
    EXPECT_EQ(table->pathLookups, 2);

    // Under the same short name the cached name stays, without a lookup.
    table->set(10, 0, 0, "/usr/bin/second", "", "worker");
    EXPECT_EQ(row(sampler->sample(), 10)->name, "first");
    EXPECT_EQ(table->pathLookups, 2);

    // A read that does not show the short name keeps the cached name too.
    table->set(10, 0, 0, "/usr/bin/second", "", "");
    EXPECT_EQ(row(sampler->sample(), 10)->name, "first");
    EXPECT_EQ(table->pathLookups, 2);

    // A sample without pid 10 prunes it; when it returns its name is resolved anew.
    table->processes[10].usage.reset();
    sampler->sample();
    table->set(10, 0, 0, "/usr/bin/second", "", "worker");
    EXPECT_EQ(row(sampler->sample(), 10)->name, "second");
}

// A program started through a wrapper (`sh -c '... exec busy'`) keeps its pid but takes the
// new program's short name: it is named anew, not listed and blamed as the wrapper.
TEST_F(ProcessSamplerTest, AProcessThatRunsAnotherProgramIsNamedAnew)
{
    struct Case {
        const char* what;
        std::optional<std::string> pathBefore;
        std::string commandBefore;
        std::optional<std::string> pathAfter;
        std::string commandAfter;
        std::string shortNameAfter;
        std::string nameAfter;
    };
    // The last case changes the path but not the short name, so it is expected to cause no new
    // lookup; its name comes out as `python3` either way.
    const Case cases[] = {
        {"a shell that execs", "/usr/bin/dash", "dash", "/usr/local/bin/busy", "busy", "", "busy"},
        {"into a bundle", "/usr/bin/env", "env", "/Applications/Editor.app/Contents/MacOS/Editor", "Editor", "",
         "Editor"},
        {"whose path cannot be read", std::nullopt, "dash", std::nullopt, "render-farm-wo", "render-farm-worker",
         "render-farm-worker"},
        {"into a program of the same short name", "/usr/bin/python3", "python3", "/opt/py/bin/python3", "python3",
         "", "python3"},
    };
    int32_t pid = 700;
    for (const auto& c : cases)
        table->set(++pid, 0, 0, c.pathBefore, c.commandBefore, c.commandBefore);
    sampler->sample();
    pid = 700;
    for (const auto& c : cases)
        table->set(++pid, 0, 0, c.pathAfter, c.shortNameAfter, c.commandAfter);
    clock.advance(1s);
    const auto rows = sampler->sample();
    pid = 700;
    for (const auto& c : cases) {
        const auto* process = row(rows, ++pid);
        ASSERT_NE(process, nullptr) << c.what;
        EXPECT_EQ(process->name, c.nameAfter) << c.what;
    }
    // The first sample looks up all four paths. In the second, the short names of the first three
    // cases have changed and that of python3 has not.
    EXPECT_EQ(table->pathLookups, 4 + 3) << "only the processes whose short name changed are looked up again";
}

TEST_F(ProcessSamplerTest, AnEmptyListingForgetsEveryProcess)
{
    table->set(10, 1'000'000'000, 0);
    sampler->sample();
    const auto kept = table->order;
    table->order.clear();
    clock.advance(1s);
    EXPECT_TRUE(sampler->sample().empty());
    table->order = kept;
    // A base kept from the first sample would give 1 s of work over 2 s, a share of 0.5.
    table->set(10, 2'000'000'000, 0);
    clock.advance(1s);
    EXPECT_EQ(sampler->sample()[0].cpu, 0) << "counts as new after the empty listing";
}

// A group keeps the pid of its first row and sums shares and memory: for A that is pid 10, 0.5 +
// 0.25 = 0.75 and 100 + 30 = 130.
TEST(ProcessGroupingTest, GroupByAppSumsRowsOfTheSameName)
{
    const std::vector<ProcInfo> rows{{10, "A", 0.5, 100}, {11, "B", 0.1, 50}, {12, "A", 0.25, 30}};
    EXPECT_EQ(groupByApp(rows), (std::vector<ProcInfo>{{10, "A", 0.75, 130}, {11, "B", 0.1, 50}}));
    EXPECT_TRUE(groupByApp({}).empty());
}

// Pids 1 and 21 share app1, and so on up to 20 and 40 with app0, so group i must start with pid i
// + 1. Groups sorted by name would put app0, pid 20, first.
TEST(ProcessGroupingTest, GroupsKeepTheOrderOfTheirFirstRowsSoTiesStayInPlace)
{
    std::vector<ProcInfo> rows;
    for (int32_t pid = 1; pid <= 40; ++pid)
        rows.push_back({pid, "app" + std::to_string(pid % 20), 0, 0});
    const auto grouped = groupByApp(rows);
    ASSERT_EQ(grouped.size(), 20u);
    for (std::size_t i = 0; i < grouped.size(); ++i)
        EXPECT_EQ(grouped[i].pid, int32_t(i + 1)) << "group " << i;
    std::vector<int32_t> top;
    for (const auto& row : topCPU(grouped, 3))
        top.push_back(row.pid);
    EXPECT_EQ(top, (std::vector<int32_t>{1, 2, 3})) << "idle applications keep the order they were listed in";
}

// Ties keep their input order: pids 1 and 3 at a share of 0.2, pids 2 and 3 at a memory of 30. A
// limit above the row count gives all rows.
TEST(ProcessGroupingTest, TopRowsAreHighestFirstAndStable)
{
    const std::vector<ProcInfo> rows{{1, "a", 0.2, 10}, {2, "b", 0.9, 30}, {3, "c", 0.2, 30}, {4, "d", 0.0, 5}};
    auto pids = [](const std::vector<ProcInfo>& list) {
        std::vector<int32_t> out;
        for (const auto& p : list)
            out.push_back(p.pid);
        return out;
    };
    EXPECT_EQ(pids(topCPU(rows, 0)), std::vector<int32_t>{});
    EXPECT_EQ(pids(topCPU(rows, 2)), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(pids(topCPU(rows, 10)), (std::vector<int32_t>{2, 1, 3, 4}));
    EXPECT_EQ(pids(topMemory(rows, 3)), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_TRUE(topCPU({}, 8).empty());
    EXPECT_TRUE(topMemory({}, 8).empty());
}

TEST(ProcessSamplerFixtureTest, NamesAndFootprintsOfTheMiniatureProc)
{
    test::FakeClock clock;
    ProcessSampler sampler(test::fixtureRoot("procs"), clock);
    const auto rows = sampler.sample();
    // Footprints are expected as page counts times the page size of the machine running the test.
    // With 4096-byte pages, pid 1 has 1100 * 4096 = 4505600 bytes.
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    const std::vector<ProcInfo> expected{
        {1, "systemd", 0, (3210 - 2110) * page},
        {2, "kernel", 0, 0},
        {57, "kernel", 0, 0},
        {301, "x) y (z\xEF\xBF\xBDw", 0, (800 - 300) * page},
        {420, "oldtool", 0, (1000 - 400) * page},
        {512, "my tool", 0, (52000 - 12000) * page},
        {600, "systemd-journald", 0, (4000 - 3500) * page},
    };
    EXPECT_EQ(rows, expected);
    const auto apps = groupByApp(rows);
    EXPECT_EQ(apps.size(), 6u) << "the kernel threads fold into one row";
}

// Burns processor time, not wall time: on a busy machine the call just lasts longer. The volatile
// sink keeps the loop body from being optimised away.
uint64_t spinFor(std::chrono::milliseconds cpuTime)
{
    const auto start = std::clock();
    volatile uint64_t sink = 0;
    while (std::clock() - start < static_cast<std::clock_t>(cpuTime.count() * CLOCKS_PER_SEC / 1000))
        sink = sink + 1;
    return sink;
}

std::optional<ProcInfo> rowOf(const std::vector<ProcInfo>& rows, int32_t pid)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [pid](const ProcInfo& p) { return p.pid == pid; });
    return found == rows.end() ? std::nullopt : std::optional<ProcInfo>(*found);
}

TEST(ProcessSamplerLiveTest, OwnProcessIsListedWithItsNameAndRisingShare)
{
    ProcessSampler sampler;
    const int32_t self = static_cast<int32_t>(getpid());
    const auto first = rowOf(sampler.sample(), self);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "core_tests");
    EXPECT_EQ(first->cpu, 0);
    EXPECT_GT(first->memory, 0u);

    spinFor(300ms);
    const auto second = rowOf(sampler.sample(), self);
    ASSERT_TRUE(second);
    EXPECT_GT(second->cpu, 0);
}

// A child of this test that runs another program while the sampler watches it.
TEST(ProcessSamplerLiveTest, AProcessThatExecsIsNamedAfterTheNewProgram)
{
    // The pipe holds the child back from its exec until the first sample is taken, so `before`
    // shows the old program.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    if (child == 0) {
        char byte = 0;
        // If the child kept its own write end open, read would not report end of file when the
        // parent goes away, and the child would wait for ever.
        close(go[1]);
        if (read(go[0], &byte, 1) == 1)
            execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        _exit(1);
    }
    ASSERT_GT(child, 0);
    close(go[0]);
    ProcessSampler sampler;
    const auto before = rowOf(sampler.sample(), child);

    ASSERT_EQ(write(go[1], "x", 1), 1);
    close(go[1]);
    const auto comm = "/proc/" + std::to_string(child) + "/comm";
    // The exec follows the write after some delay, so this polls for up to 500 * 10 ms = 5 s. The
    // kernel ends comm with a newline.
    for (int wait = 0; wait < 500 && sys::readFile(comm) != std::optional<std::string>("sleep\n"); ++wait)
        std::this_thread::sleep_for(10ms);
    const auto after = rowOf(sampler.sample(), child);
    // Killed and reaped before the assertions below, because a failing ASSERT returns at once and
    // would leave the child behind.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    ASSERT_TRUE(before);
    EXPECT_EQ(before->name, "core_tests");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->name, "sleep");
}

} // namespace
} // namespace orvane
