#include "app/model/RunningHelper.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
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
    std::error_code ignored;
    auto spawnSleep = [](const char* seconds) {
        pid_t pid = 0;
        char* argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>(seconds), nullptr};
        EXPECT_EQ(::posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, argv, environ), 0);
        return pid;
    };
    const pid_t target = spawnSleep("30");
    // Under load the child may still be this program until its exec has gone through.
    const std::string exe = "/proc/" + std::to_string(target) + "/exe";
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    for (int i = 0; i < 2000 && std::filesystem::read_symlink(exe, ignored) == self; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
