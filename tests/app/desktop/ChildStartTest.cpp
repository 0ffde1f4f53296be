#include "app/desktop/ChildStart.h"
#include "app/desktop/SpawnLauncher.h"
#include "app/model/ProcessRunner.h"
#include "core/linux/DescriptorLimit.h"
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

enum Outcome { childrenAgree = 0, cannotRaise = 70, runnerDisagrees, launcherDisagrees };

// Run in a process of its own, which is free to set its limit as a fresh start would have it.
int checkChildren(const fs::path& folder)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_max <= startingLimit)
        return cannotRaise;
    limit.rlim_cur = startingLimit;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    if (sys::raiseDescriptorLimit() <= startingLimit || sys::startingDescriptorLimit() != startingLimit)
        return cannotRaise;

    const std::string expected = std::to_string(startingLimit) + "\n";
    if (SpawnProcessRunner().run("/bin/sh", {"-c", "ulimit -Sn"}) != expected)
        return runnerDisagrees;
    const fs::path written = folder / "limit";
    if (!SpawnLauncher().launch({"sh", "-c", "ulimit -Sn > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", written.string()}))
        return launcherDisagrees;
    for (int tries = 0; tries < 500 && !fs::exists(written); ++tries)
        std::this_thread::sleep_for(10ms);
    return sys::readFile(written) == expected ? childrenAgree : launcherDisagrees;
}

TEST(ChildStart, ChildrenStartWithTheDescriptorLimitThisProgramStartedWith)
{
    QTemporaryDir dir;
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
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
    for (const auto& [arguments, search] : std::vector<std::pair<std::vector<std::string>, bool>>{
             {{"/nonexistent/program"}, false}, {{"no-such-program-anywhere"}, true}, {{"sh"}, false}, {{}, true}}) {
        EXPECT_EQ(startChild({}, arguments, search), std::nullopt) << (arguments.empty() ? "" : arguments.front());
    }
}

} // namespace
} // namespace orvane
