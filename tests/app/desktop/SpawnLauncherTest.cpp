/*
 * Starts a real script through SpawnLauncher and reads back the arguments it received from a file.
 * The tests wait for that file to appear before they look at it. They also check the report for
 * programs that cannot start and that launching leaves the SIGCHLD handler as it was.
 */
#include "app/desktop/SpawnLauncher.h"

#include "support/EventLoop.h"
#include "core/linux/ReadFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <signal.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// A program that records the arguments it received, one per NUL-terminated field.
class SpawnLauncherTest : public testing::Test {
protected:
    void SetUp() override
    {
        recorder = fs::path(dir.path().toStdString()) / "record";
        output = fs::path(dir.path().toStdString()) / "received";
        // printf repeats its format for each argument and so ends each with a NUL. The rename
        // comes last, so once `output` exists it is complete.
        std::ofstream(recorder) << "#!/bin/sh\n"
                                   "printf '%s\\0' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \""
                                << output.string() << "\"\n";
        fs::permissions(recorder, fs::perms::owner_all);
    }

    // Relies on each field ending in a NUL. "a\0\0b\0" gives "a", "" and "b", so empty arguments
    // are kept.
    std::vector<std::string> received() const
    {
        std::vector<std::string> arguments;
        const auto text = sys::readFile(output).value_or("");
        for (std::size_t start = 0; start < text.size();) {
            const auto end = text.find('\0', start);
            arguments.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return arguments;
    }

    QTemporaryDir dir;
    fs::path recorder;
    fs::path output;
};

TEST_F(SpawnLauncherTest, PassesEveryArgumentAsItIsWithoutAShell)
{
    // A shell would expand, split or drop most of these, and %f would be a field code in an Exec
    // line; here they are plain text.
    const std::vector<std::string> arguments{"$(touch pwned)", "a b", "'q'", ";", "*", "", "%f"};
    std::vector<std::string> command{recorder.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ASSERT_TRUE(SpawnLauncher().launch(command));
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(output); }));
    EXPECT_EQ(received(), arguments);
    EXPECT_FALSE(fs::exists(fs::path(dir.path().toStdString()) / "pwned"));
}

TEST_F(SpawnLauncherTest, AProgramThatCannotStartIsReported)
{
    EXPECT_FALSE(SpawnLauncher().launch({(fs::path(dir.path().toStdString()) / "missing").string()}));
    EXPECT_FALSE(SpawnLauncher().launch({}));
}

TEST_F(SpawnLauncherTest, LeavesTheChildSignalAlone)
{
    struct sigaction before {};
    // A null new action only reads the current one. A launcher that replaced the handler would
    // disturb whatever else in the process waits for children.
    sigaction(SIGCHLD, nullptr, &before);
    ASSERT_TRUE(SpawnLauncher().launch({recorder.string()}));
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(output); }));
    struct sigaction after {};
    sigaction(SIGCHLD, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

} // namespace
} // namespace orvane
