/*
 * Checks that programs started by the process runner and by the launcher get the soft descriptor
 * limit this program began with, even after it has raised its own. A forked process lowers its
 * limit, raises it through the real code, has both kinds of child print what they see, and hands
 * the verdict back as its exit status. The second test covers programs that cannot be started.
 */
#include "app/desktop/SpawnLauncher.h"
#include "core/linux/ChildStart.h"
#include "core/linux/DescriptorLimit.h"
#include "core/linux/ProcessRunner.h"
#include "core/linux/ReadFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr rlim_t startingLimit = 256;

// The values travel as an exit status and must fit in one byte; the failures count up from 70, so
// runnerDisagrees is 71.
enum Outcome { childrenAgree = 0, cannotRaise = 70, runnerDisagrees, launcherDisagrees };

// Run in a process of its own, which is free to set its limit as a fresh start would have it.
int checkChildren(const fs::path& folder)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_max <= startingLimit)
        return cannotRaise;
    // Only the soft limit drops. The hard limit stays where it was, which leaves room to raise the
    // soft one again without privileges.
    limit.rlim_cur = startingLimit;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    if (sys::raiseDescriptorLimit() <= startingLimit || sys::startingDescriptorLimit() != startingLimit)
        return cannotRaise;

    const std::string expected = std::to_string(startingLimit) + "\n";
    if (sys::SpawnProcessRunner().run("/bin/sh", {"-c", "ulimit -Sn"}) != expected)
        return runnerDisagrees;
    const fs::path written = folder / "limit";
    // The path after the script becomes its $0. Renaming a finished file into place means the wait
    // below never sees a half-written one.
    if (!SpawnLauncher().launch({"sh", "-c", "ulimit -Sn > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", written.string()}))
        return launcherDisagrees;
    // Waits at most 500 times 10 ms, about 5 seconds.
    for (int tries = 0; tries < 500 && !fs::exists(written); ++tries)
        std::this_thread::sleep_for(10ms);
    return sys::readFile(written) == expected ? childrenAgree : launcherDisagrees;
}

TEST(ChildStart, ChildrenStartWithTheDescriptorLimitThisProgramStartedWith)
{
    QTemporaryDir dir;
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    // _exit skips destructors and exit handlers, so the forked copy does not delete the temporary
    // folder its parent still uses.
    if (test == 0)
        ::_exit(checkChildren(dir.path().toStdString()));
    int status = 0;
    ::waitpid(test, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == cannotRaise)
        GTEST_SKIP() << "the hard limit leaves nothing to raise";
    EXPECT_EQ(WEXITSTATUS(status), childrenAgree);
}

TEST(ChildStart, AProgramThatCannotStartIsReported)
{
    // The program is a path: a bare name is not looked for.
    for (const auto& [program, arguments] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"/nonexistent/program", {"/nonexistent/program"}}, {"sh", {"sh"}}, {"", {"sh"}}, {"/bin/sh", {}}}) {
        EXPECT_EQ(sys::startChild({}, program, arguments), std::nullopt) << program;
    }
    EXPECT_FALSE(SpawnLauncher().launch({"no-such-program-anywhere"}));
}

} // namespace
} // namespace orvane
