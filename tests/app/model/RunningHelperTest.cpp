#include "app/model/RunningHelper.h"
#include "core/linux/ReadFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

extern char** environ;

namespace orvane {
namespace {

using namespace std::string_literals;

TEST(RunningHelper, parentFromStatText)
{
    EXPECT_EQ(parentPidFromStat("4242 (orvane-nettop) S 17 4242 17 0 -1\n"), 17);
    EXPECT_EQ(parentPidFromStat("9 (a) b) (c) R 3 9 9\n"), 3); // a name with parentheses and spaces
    EXPECT_EQ(parentPidFromStat("9 (x) R"), std::nullopt);
    EXPECT_EQ(parentPidFromStat("9 (x) R y"), std::nullopt);
    EXPECT_EQ(parentPidFromStat(""), std::nullopt);
}

TEST(RunningHelper, commandLineNamesTheProgramOrItsScript)
{
    EXPECT_TRUE(commandLineRuns("/opt/o/orvane-nettop\0-P\0"s, "/opt/o/orvane-nettop"));
    EXPECT_TRUE(commandLineRuns("/usr/bin/python3\0/tmp/helper\0-P\0"s, "/tmp/helper"));
    EXPECT_FALSE(commandLineRuns("/usr/bin/python3\0-c\0/tmp/helper\0"s, "/tmp/helper"));
    EXPECT_FALSE(commandLineRuns("/tmp/helper-other\0"s, "/tmp/helper"));
    EXPECT_FALSE(commandLineRuns(""s, "/tmp/helper"));
}

TEST(RunningHelper, killsOnlyTheChildRunningTheProgram)
{
    auto spawnSleep = [](const char* seconds) {
        pid_t pid = 0;
        char* argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>(seconds), nullptr};
        EXPECT_EQ(::posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
        return pid;
    };
    const pid_t target = spawnSleep("30");
    // Under load the child may still be this program until its exec has gone through, and
    // for a moment after the new program is in place its command line is still empty: only
    // once that names the program is the child one to find.
    const std::string cmdline = "/proc/" + std::to_string(target) + "/cmdline";
    const auto runsSleep = [&] {
        const auto text = sys::readFile(cmdline);
        return text && commandLineRuns(*text, "/bin/sleep");
    };
    for (int i = 0; i < 2000 && !runsSleep(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!runsSleep()) {
        ::kill(target, SIGKILL);
        ::waitpid(target, nullptr, 0);
        FAIL() << "the child did not start /bin/sleep within 2 s";
    }
    killRunningChildren("/bin/sleep");
    int status = 0;
    ASSERT_EQ(::waitpid(target, &status, 0), target);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    const pid_t other = spawnSleep("0.01");
    killRunningChildren("/bin/true");
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status));
}

} // namespace
} // namespace orvane
