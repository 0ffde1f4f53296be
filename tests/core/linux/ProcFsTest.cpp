/*
 * Pins down how process data is read from a /proc tree: pid lists, processor time, memory,
 * executable paths and short names. The text parsers are tried on literal strings, the reader on
 * recorded, scratch and live trees. The reader keeps state between calls, such as the counted
 * list, open descriptors and the last footprint, so in the scratch and live tests the order of
 * writes, listings and reads is the very thing tested.
 */
#include "core/linux/ProcFs.h"

#include "support/Fixtures.h"
#include "support/TempTree.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::sys {
namespace {

// The tail of a stat line after the name: state, ppid, pgrp, session, tty, tpgid, flags,
// minflt, cminflt, majflt, cmajflt, utime, stime, cutime, cstime, priority, nice, threads,
// itrealvalue, starttime, and the rest.
const std::string kTail = " S 1 1 1 0 -1 4194560 90 0 2 0 150 250 0 0 20 0 1 0 77 1000 30\n";

// An empty utime means that the text must be rejected. The command is compared only for accepted
// text, so the rejected rows leave it out.
struct StatCase {
    const char* what;
    std::string text;
    std::optional<uint64_t> utime;
    std::string_view command = {};
};

TEST(ProcFsTest, StatIsParsedAfterTheLastParenthesis)
{
    // A name may hold spaces, parentheses and newlines, so only the last closing parenthesis ends
    // it. In the third row the fake times 999 999 belong to the name, and utime is still the 150
    // of the tail.
    const StatCase cases[] = {
        {"plain name", "1 (systemd)" + kTail, 150, "systemd"},
        {"spaces and parentheses", "9 (my (odd) app)" + kTail, 150, "my (odd) app"},
        {"a name that fakes the fields", "9 (x) R 1 1 1 0 -1 0 0 0 0 0 999 999 0)" + kTail, 150,
         "x) R 1 1 1 0 -1 0 0 0 0 0 999 999 0"},
        {"a newline in the name", "9 (a\nb)" + kTail, 150, "a\nb"},
        {"an empty name", "9 ()" + kTail, 150, ""},
        {"no parenthesis", "9 systemd" + kTail, std::nullopt},
        {"only a closing parenthesis", "9 systemd)" + kTail, std::nullopt},
        {"cut short", "9 (x) S 1 1 1 0 -1 0 0 0 0 0 150\n", std::nullopt},
        {"no start time", "9 (x) S 1 1 1 0 -1 4194560 90 0 2 0 150 250 0 0 20 0 1 0\n", std::nullopt},
        {"a field that is no number", "9 (x) S 1 1 1 0 -1 0 0 0 0 0 abc 250\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto stat = parseProcStat(c.text);
        // This has to stop the test on a mismatch, because the checks below dereference the
        // expected utime whenever a stat was parsed.
        ASSERT_EQ(stat.has_value(), c.utime.has_value()) << c.what;
        if (stat) {
            EXPECT_EQ(stat->utime, *c.utime) << c.what;
            EXPECT_EQ(stat->stime, 250u) << c.what;
            EXPECT_EQ(stat->flags, 4194560u) << c.what;
            // Minor and major faults are added up: 90 + 2 in the tail, with the children's counts
            // left out.
            EXPECT_EQ(stat->faults, 92u) << c.what;
            EXPECT_EQ(stat->startTime, 77u) << c.what;
            EXPECT_EQ(stat->command, c.command) << c.what;
        }
    }
}

TEST(ProcFsTest, KernelThreadsAreKnownByTheirFlag)
{
    // Bit 0x200000 (PF_KTHREAD) decides: 0x208040 contains it, 0x400100 does not.
    EXPECT_TRUE(isKernelThread(ProcStat{.flags = 0x208040}));
    EXPECT_FALSE(isKernelThread(ProcStat{.flags = 0x400100}));
}

TEST(ProcFsTest, StatmGivesResidentAndSharedPages)
{
    // Resident and shared are the second and third fields, so a line with only two is rejected and
    // not filled up with 0.
    const auto statm = parseProcStatm("5421 3210 2110 12 0 900 0\n");
    ASSERT_TRUE(statm);
    EXPECT_EQ(statm->resident, 3210u);
    EXPECT_EQ(statm->shared, 2110u);
    EXPECT_FALSE(parseProcStatm("5421 3210\n"));
    EXPECT_FALSE(parseProcStatm("5421 x 2110 12 0 900 0\n"));
    EXPECT_FALSE(parseProcStatm(""));
}

struct TextCase {
    const char* what;
    std::string in;
    std::string cmdline;
    std::string out;
};

TEST(ProcFsTest, ExePathLosesTheDeletedMark)
{
    EXPECT_EQ(exePathOf("/usr/bin/oldtool (deleted)"), "/usr/bin/oldtool");
    EXPECT_EQ(exePathOf("/usr/bin/tool"), "/usr/bin/tool");
    // The mark counts only at the very end of the path; in the middle it is part of a real file
    // name.
    EXPECT_EQ(exePathOf("/opt/a (deleted) b"), "/opt/a (deleted) b");
}

TEST(ProcFsTest, ShortNameTakesTheFullProgramNameWhenCommWasCut)
{
    using namespace std::string_literals;
    // The kernel cuts comm to 15 characters, so a name of that length may be incomplete. It is
    // completed only if the last path part of argv[0] begins with it: systemd-journal has 15
    // characters and becomes systemd-journald, while gnome-terminal has 14 and stays. The s suffix
    // keeps the NUL bytes between the arguments, at which a plain literal would end.
    const TextCase cases[] = {
        {"short comm", "bash\n", "/bin/bash\0-l\0"s, "bash"},
        {"cut comm completed from argv[0]", "systemd-journal\n", "/lib/systemd/systemd-journald\0"s,
         "systemd-journald"},
        {"cut comm with an unrelated argv[0]", "systemd-journal\n", "/usr/bin/python3\0x\0"s, "systemd-journal"},
        {"cut comm without cmdline", "systemd-journal\n", "", "systemd-journal"},
        {"14 characters are not cut", "gnome-terminal\n", "/usr/bin/gnome-terminal-server\0"s, "gnome-terminal"},
        {"argv[0] without a slash", "gsd-housekeepin\n", "gsd-housekeeping\0"s, "gsd-housekeeping"},
        {"a newline inside the name stays for sanitizing", "a\nb\n", "", "a\nb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortNameOf(c.in, c.cmdline), c.out) << c.what;
}

// Each test gets a fresh fixture object, so no list or footprint kept by the reader in one test
// can leak into the next.
class ProcFsFixtureTest : public ::testing::Test {
protected:
    ProcFs procs{test::fixtureRoot("procs")};
    // Ticks are converted at the clock rate of the machine running the test: at 100 ticks per
    // second a tick is 10,000,000 ns, and 150 ticks are 1.5 s.
    const uint64_t nsPerTick = 1'000'000'000 / static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
    const uint64_t pageSize = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
};

TEST_F(ProcFsFixtureTest, ListsNumericEntriesInAscendingOrder)
{
    const std::vector<int32_t> expected{1, 2, 57, 301, 420, 512, 600, 777};
    // An empty buffer asks for the count alone.
    EXPECT_EQ(procs.listAllPids({}), 8);

    std::vector<int32_t> buffer(8 + 64, 0);
    ASSERT_EQ(procs.listAllPids(buffer), 8);
    EXPECT_EQ(std::vector<int32_t>(buffer.begin(), buffer.begin() + 8), expected);

    // A buffer that is too small gets the lowest pids, and the result is the number written, not
    // the number of processes there are.
    std::vector<int32_t> small(3, 0);
    EXPECT_EQ(procs.listAllPids(small), 3);
    EXPECT_EQ(small, (std::vector<int32_t>{1, 2, 57}));

    EXPECT_EQ(ProcFs(test::fixtureRoot("vm")).listAllPids({}), 0);
    // A root that does not exist gives 0, the same as a tree without processes.
    EXPECT_EQ(ProcFs(SysRoot{"/nonexistent-root"}).listAllPids({}), 0);
}

// The sampler counts, then lists: the listing hands over what was counted, so /proc is read
// once per sample; a listing without a count before it reads /proc itself.
TEST(ProcFsListing, AListingAfterACountHandsOverTheCountedProcesses)
{
    test::TempTree tree;
    tree.write("/proc/10/stat", "10 (a) S 1\n");
    const ProcFs procs(tree.root());
    ASSERT_EQ(procs.listAllPids({}), 1);
    // Process 11 appears between the count and the listing. The first listing must not show it,
    // since it only hands over what was counted; that uses the count up, and the second listing
    // finds both.
    tree.write("/proc/11/stat", "11 (b) S 1\n");
    std::vector<int32_t> buffer(8, 0);
    ASSERT_EQ(procs.listAllPids(buffer), 1);
    EXPECT_EQ(buffer[0], 10);
    ASSERT_EQ(procs.listAllPids(buffer), 2);
    EXPECT_EQ(buffer[1], 11);
}

// Counts and then lists, as the sampler does. The spare slots leave room for a listing longer than
// the count, and the last resize cuts off the unused zeros.
std::vector<int32_t> listed(const ProcFs& procs)
{
    std::vector<int32_t> buffer(static_cast<size_t>(procs.listAllPids({})) + 8, 0);
    buffer.resize(static_cast<size_t>(procs.listAllPids(buffer)));
    return buffer;
}

// Where /proc is this process's own namespace, /proc is listed again only once the kernel
// handed out a new process id (the fifth field of loadavg) or a listed process was found gone.
TEST(ProcFsListing, AListingIsReusedUntilAProcessIsMadeOrFoundGone)
{
    test::TempTree tree;
    // The link to this process's own pid makes the tree pass for its own namespace, where the last
    // pid in loadavg can be relied on.
    tree.link("/proc/self", std::to_string(getpid()));
    const auto process = [&](int pid) {
        tree.write("/proc/" + std::to_string(pid) + "/stat", std::to_string(pid) + " (p)" + kTail);
        tree.write("/proc/" + std::to_string(pid) + "/statm", "100 50 0 0 0 0 0\n");
    };
    const auto lastPid = [&](int pid) { tree.write("/proc/loadavg", "0.00 0.01 0.05 1/90 " + std::to_string(pid) + "\n"); };
    process(10);
    process(20);
    lastPid(500);
    const ProcFs procs(tree.root());
    ASSERT_EQ(listed(procs), (std::vector<int32_t>{10, 20}));

    // The new directory alone changes nothing: it stays unseen while loadavg says 500 and shows up
    // once that moves to 501.
    process(30);
    EXPECT_EQ(listed(procs), (std::vector<int32_t>{10, 20})) << "no id was handed out, so no process can have come";
    lastPid(501);
    EXPECT_EQ(listed(procs), (std::vector<int32_t>{10, 20, 30}));

    tree.write("/proc/20/stat", ""); // what a kept descriptor reads of a reaped process
    std::filesystem::remove_all(tree.root().at("/proc/20"));
    // This failed read is what brings on the next scan. The last pid is still 501, so without it
    // 20 would stay in the reused list.
    EXPECT_FALSE(procs.pidRusage(20));
    EXPECT_EQ(listed(procs), (std::vector<int32_t>{10, 30}));
}

TEST_F(ProcFsFixtureTest, ResourceUsageComesFromStatAndStatm)
{
    const auto init = procs.pidRusage(1);
    ASSERT_TRUE(init);
    EXPECT_EQ(init->userTime, 150 * nsPerTick);
    EXPECT_EQ(init->systemTime, 250 * nsPerTick);
    // The footprint is resident minus shared: 1100 pages, or 4,505,600 bytes with pages of 4096.
    EXPECT_EQ(init->physFootprint, (3210 - 2110) * pageSize);
    EXPECT_EQ(init->command, "systemd");

    // The name of 301 has parentheses in it, so a right time shows that the fields are found after
    // the last one here too.
    const auto odd = procs.pidRusage(301);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->userTime, 40 * nsPerTick);

    const auto kthread = procs.pidRusage(2);
    ASSERT_TRUE(kthread);
    EXPECT_EQ(kthread->physFootprint, 0u);

    EXPECT_FALSE(procs.pidRusage(777)) << "listed, but gone before it was read";
    EXPECT_FALSE(procs.pidRusage(4242));
}

// Memory only grows through page faults: statm is read again when the process faulted, ran or
// is another process under the same pid, and otherwise after a few reads, for memory the
// kernel took back meanwhile.
TEST(ProcFsFootprint, StatmIsReadAgainOnlyWhenTheMemoryCanHaveChanged)
{
    test::TempTree tree;
    // Only the three values that decide whether statm is read again can vary; the rest stays fixed
    // so that each step below has a single cause.
    const auto stat = [&](int minorFaults, int utime, int startTime) {
        tree.write("/proc/10/stat", "10 (a) S 1 1 1 0 -1 0 " + std::to_string(minorFaults) + " 0 0 0 "
                                        + std::to_string(utime) + " 5 0 0 20 0 1 0 " + std::to_string(startTime) + " 1 1\n");
    };
    // Shared is 0, so the footprint in pages is the number passed in.
    const auto statm = [&](int residentPages) { tree.write("/proc/10/statm", std::to_string(residentPages) + " " + std::to_string(residentPages) + " 0 0 0 0 0\n"); };
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    const ProcFs procs(tree.root());
    // Each call is one read of the process, and the refresh at the end of the test depends on how
    // many there were.
    const auto footprint = [&] { return procs.pidRusage(10).value_or(ResourceUsage{}).physFootprint / page; };

    stat(100, 7, 50);
    statm(1000);
    EXPECT_EQ(footprint(), 1000u);
    statm(2000);
    EXPECT_EQ(footprint(), 1000u) << "no fault, no processor time: the memory is as it was";
    stat(101, 7, 50);
    EXPECT_EQ(footprint(), 2000u) << "a page fault";
    statm(3000);
    stat(101, 8, 50);
    EXPECT_EQ(footprint(), 3000u) << "processor time";
    statm(4000);
    // Faults and time stay as they were, so the start time alone has to give away the new process.
    stat(101, 8, 51);
    EXPECT_EQ(footprint(), 4000u) << "another process under the same pid";
    statm(500);
    // The read that found 4000 starts the count anew: footprintRefresh - 1 further reads repeat
    // it, and the next one goes to statm and finds 500.
    for (int read = 1; read < ProcFs::footprintRefresh; ++read)
        ASSERT_EQ(footprint(), 4000u) << read;
    EXPECT_EQ(footprint(), 500u) << "memory reclaimed while the process slept shows within a few reads";
}

// A kernel thread's time comes from its schedstat (nanoseconds) from the first read on; once it
// is gone, its pid is read as whatever process has it by then.
TEST(ProcFsKernelThreads, TimeComesFromSchedstatUntilTheThreadIsGone)
{
    test::TempTree tree;
    const std::string kernelTail = " I 2 0 0 0 -1 2129984 0 0 0 0 40 60 0 0 20 0 1 0 3 0 0\n"; // PF_KTHREAD set
    // The 40 + 60 ticks here would make 1 s at 100 ticks per second, so the 1234567890 ns expected
    // below can only come from schedstat.
    tree.write("/proc/7/stat", "7 (kworker/0:1)" + kernelTail);
    tree.write("/proc/7/schedstat", "1234567890 5000 42\n");
    const ProcFs procs(tree.root());
    auto usage = procs.pidRusage(7);
    ASSERT_TRUE(usage);
    // schedstat has one run time without a split into user and system, so only the sum is checked.
    EXPECT_EQ(usage->userTime + usage->systemTime, 1234567890u);
    EXPECT_EQ(usage->physFootprint, 0u);

    tree.write("/proc/7/stat", "7 (kworker/0:1) I 2 0 0 0 -1 2129984 0 0 0 0 99 99 0 0 20 0 1 0 3 0 0\n");
    tree.write("/proc/7/schedstat", "1300000000 5000 43\n");
    usage = procs.pidRusage(7);
    ASSERT_TRUE(usage);
    EXPECT_EQ(usage->userTime + usage->systemTime, 1300000000u) << "stat is no longer read";

    tree.write("/proc/7/schedstat", ""); // what a kept descriptor reads of a thread that ended
    // The failed read also ends the pid's treatment as a kernel thread; the next read takes stat
    // and statm again and finds the application.
    EXPECT_FALSE(procs.pidRusage(7));
    tree.write("/proc/7/stat", "7 (app)" + kTail);
    tree.write("/proc/7/statm", "100 50 0 0 0 0 0\n");
    usage = procs.pidRusage(7);
    ASSERT_TRUE(usage);
    EXPECT_EQ(usage->userTime, 150 * static_cast<uint64_t>(1'000'000'000 / sysconf(_SC_CLK_TCK)));
    EXPECT_GT(usage->physFootprint, 0u);
}

TEST(ProcFsKernelThreads, WithoutSchedstatTheTimeComesFromStat)
{
    test::TempTree tree;
    tree.write("/proc/7/stat", "7 (kworker/0:1) I 2 0 0 0 -1 2129984 0 0 0 0 40 60 0 0 20 0 1 0 3 0 0\n");
    tree.write("/proc/7/statm", "0 0 0 0 0 0 0\n");
    const ProcFs procs(tree.root());
    const auto usage = procs.pidRusage(7);
    ASSERT_TRUE(usage);
    // Without schedstat the 40 + 60 ticks of stat are used, at the coarser step of one tick.
    EXPECT_EQ(usage->userTime + usage->systemTime, 100 * static_cast<uint64_t>(1'000'000'000 / sysconf(_SC_CLK_TCK)));
}

TEST_F(ProcFsFixtureTest, PathsComeFromTheExeLink)
{
    EXPECT_EQ(procs.pidPath(1), "/usr/lib/systemd/systemd");
    EXPECT_EQ(procs.pidPath(420), "/usr/bin/oldtool");
    EXPECT_EQ(procs.pidPath(512), "/opt/My App (beta)/bin/my tool");
    EXPECT_EQ(procs.pidPath(2), std::nullopt) << "kernel threads have no executable";
    EXPECT_EQ(procs.pidPath(301), std::nullopt) << "another user's process";
    EXPECT_EQ(procs.pidPath(777), std::nullopt);
}

TEST_F(ProcFsFixtureTest, ShortNamesFollowTheKernelAndCommRules)
{
    EXPECT_EQ(procs.name(1), "systemd");
    // A kernel thread goes by this common name and not by its own.
    EXPECT_EQ(procs.name(2), "kernel");
    EXPECT_EQ(procs.name(57), "kernel");
    // EF BF BD is U+FFFD in UTF-8, the replacement character; the parentheses of the name stay.
    // The escape ends before the w, which is no hex digit.
    EXPECT_EQ(procs.name(301), "x) y (z\xEF\xBF\xBDw");
    // This name has 16 characters, one more than comm can hold, so it must have been completed
    // from the command line.
    EXPECT_EQ(procs.name(600), "systemd-journald");
    EXPECT_EQ(procs.name(777), "");
}

TEST(ProcFsLiveTest, ReadsItsOwnProcess)
{
    ProcFs live{SysRoot{}};
    const int32_t self = static_cast<int32_t>(getpid());
    std::vector<int32_t> buffer(static_cast<size_t>(live.listAllPids({})) + 64, 0);
    const int listed = live.listAllPids(buffer);
    ASSERT_GT(listed, 0);
    // Only the first listed entries are filled in; the rest of the buffer is still 0.
    EXPECT_NE(std::find(buffer.begin(), buffer.begin() + listed, self), buffer.begin() + listed);

    const auto usage = live.pidRusage(self);
    ASSERT_TRUE(usage);
    EXPECT_GT(usage->physFootprint, 0u);
    const auto path = live.pidPath(self);
    ASSERT_TRUE(path);
    // This and the name below tie the test to its binary being called core_tests.
    EXPECT_TRUE(path->ends_with("/core_tests"));
    EXPECT_EQ(live.name(self), "core_tests");
}

// On the live system a process started after a listing is in the next one.
TEST(ProcFsLiveTest, AProcessStartedAfterAListingIsInTheNext)
{
    const ProcFs live{SysRoot{}};
    const auto before = listed(live);
    const pid_t child = fork();
    if (child == 0) {
        // The child only waits to be killed. Should pause return, _exit ends it without running
        // the test program's exit handlers a second time.
        pause();
        _exit(0);
    }
    // A failed fork gives -1, and kill(-1, SIGKILL) would hit every process this user may signal,
    // so the test must stop here.
    ASSERT_GT(child, 0);
    const auto after = listed(live);
    // The child is killed and reaped before the checks, so it is not left behind whatever they
    // find.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The binary search relies on listings being in ascending order.
    EXPECT_FALSE(std::binary_search(before.begin(), before.end(), child));
    EXPECT_TRUE(std::binary_search(after.begin(), after.end(), child));
}

// The iterator's own descriptor is counted as well. It adds the same one to each call, so only
// differences between two counts mean anything.
size_t openDescriptors()
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

// A process read through kept descriptors that exits is reported gone, not with stale times,
// and the next listing closes what was kept for it.
TEST(ProcFsLiveTest, AProcessThatExitsIsGoneAndItsDescriptorsAreClosed)
{
    // Taken before the reader exists and compared after the block has destroyed it, so whatever
    // the reader still held open would show.
    const size_t baseline = openDescriptors();
    {
        ProcFs live{SysRoot{}};
        const pid_t child = fork();
        if (child == 0) {
            pause();
            _exit(0);
        }
        ASSERT_GT(child, 0);
        std::vector<int32_t> buffer(static_cast<size_t>(live.listAllPids({})) + 64, 0);
        live.listAllPids(buffer);
        const size_t listing = openDescriptors(); // with loadavg, where it is kept
        EXPECT_TRUE(live.pidRusage(child));
        EXPECT_GT(openDescriptors(), listing);

        kill(child, SIGKILL);
        // Until it is reaped, a killed child stays in /proc as a zombie with a readable stat, and
        // the read below would not find it gone.
        waitpid(child, nullptr, 0);
        EXPECT_FALSE(live.pidRusage(child));
        live.listAllPids(buffer);
        EXPECT_EQ(openDescriptors(), listing);
        EXPECT_TRUE(live.pidRusage(static_cast<int32_t>(getpid())));
        // A process that is read keeps two descriptors open, in line with stat and statm as the
        // sources of its usage.
        EXPECT_EQ(openDescriptors(), listing + 2);
    }
    EXPECT_EQ(openDescriptors(), baseline);
}

} // namespace
} // namespace orvane::sys
