/*
 * Runs small shell scripts through the process runner to fix its contract: a program that ends
 * well within the limits gives its standard output, and anything else gives nothing, not even the
 * part already written. The scripts live in a scratch directory made and removed around each test.
 */
#include "core/linux/ProcessRunner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace orvane::sys {
namespace {

using namespace std::chrono_literals;

class ProcessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid keeps test programs running at the same time out of each other's directory.
        dir = std::filesystem::temp_directory_path() / ("orvane-runner-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string script(const std::string& name, const std::string& body)
    {
        const auto path = dir / name;
        // The temporary stream is closed at the end of this statement; Linux refuses to execute a
        // file still open for writing.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }

    std::filesystem::path dir;
    SpawnProcessRunner runner{2s, 1024};
};

TEST_F(ProcessRunnerTest, collectsStandardOutputOnly)
{
    const auto program = script("report", "echo ',bytes_in,bytes_out,'\necho 'oops' >&2\necho \"$1|$2\"\n");
    // Arguments arrive as they are, with no shell in between: the space does not split the first,
    // and $HOME;x is not expanded.
    EXPECT_EQ(runner.run(program, {"a b", "$HOME;x"}), ",bytes_in,bytes_out,\na b|$HOME;x\n");
}

TEST_F(ProcessRunnerTest, failuresGiveNothing)
{
    // The chatty script writes 200 lines of 11 bytes, 2200 in all, against the limit of 1024.
    const struct {
        const char* what;
        std::string program;
    } cases[] = {
        {"missing program", (dir / "missing").string()},
        {"failing program", script("fails", "echo partial\nexit 3\n")},
        {"killed program", script("killed", "echo partial\nkill -9 $$\n")},
        {"too much output", script("chatty", "i=0\nwhile [ $i -lt 200 ]; do echo 0123456789; i=$((i+1)); done\n")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runner.run(c.program, {}), std::nullopt) << c.what;
}

TEST_F(ProcessRunnerTest, hungProgramIsKilledAtTheTimeLimit)
{
    SpawnProcessRunner quick{200ms};
    // With exec, sleep takes over the shell's own process, so no separate child is left when that
    // process is killed.
    EXPECT_EQ(quick.run(script("hangs", "echo partial\nexec sleep 30\n"), {}), std::nullopt);
    // Closing its output and going on running is no way around the limit.
    EXPECT_EQ(quick.run(script("lingers", "exec >&-\nexec sleep 30\n"), {}), std::nullopt);
}

} // namespace
} // namespace orvane::sys
