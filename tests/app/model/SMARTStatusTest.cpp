// The SMART line rule on scripts that stand in for the helper, run as the page runs it.
#include "app/model/SMARTStatus.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Runs small shell scripts through a real process runner with a 2 s limit, each script written to
// a temporary tree.
class SMARTStatusTest : public ::testing::Test {
protected:
    std::filesystem::path script(const std::string& body)
    {
        // The rising count gives each script a path of its own, so a second one in the same test
        // does not overwrite the first.
        const auto path = tree.root().at("/helper-" + std::to_string(++count));
        std::ofstream(path) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    test::TempTree tree;
    int count = 0;
    sys::SpawnProcessRunner runner{2s};
};

TEST_F(SMARTStatusTest, TakesTheTextAfterTheFirstColonOfTheFirstStatusLine)
{
    struct Case {
        std::string printed;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"SMART Status: Verified\n", "Verified"},
        {"Device: /dev/sda\n\n\nSMART Status:  \t Failing \t\n", "Failing"},
        {"SMART Status:\u00a0Not Supported\u2003\n", "Not Supported"}, // every kind of space
        {"SMART Status: Failing\nSMART Status: Verified\n", "Failing"},  // only the first counts
        {"SMART Status:\n", "SMART Status"},                             // the label before the colon
        {"   SMART Status   \n", "SMART Status"},
        {"SMART Status: a: b\n", "a: b"},                                // split once
        {"SMART Status: Ver\xff" "ified", QString::fromUtf8("Ver\uFFFDified")},
        {"smart status: Verified\n", std::nullopt},                      // case-sensitive
        {"Volume Name: root\n", std::nullopt},
        {"", std::nullopt},
    };
    // Each text is parsed directly and then again as the output of a script, so both ways must
    // give the same answer.
    for (const auto& c : cases) {
        EXPECT_EQ(smartStatusFromOutput(c.printed), c.expected) << c.printed;
        // The text stands in single quotes, so a case must not contain one. With '%s' the shell
        // adds no line end and leaves percent signs alone.
        const auto helper = script("printf '%s' '" + c.printed + "'\n");
        EXPECT_EQ(readSMARTStatus(runner, helper), c.expected) << c.printed;
    }
}

TEST_F(SMARTStatusTest, RunsTheHelperWithInfoAndTheRoot)
{
    // The script prints its own arguments after the label, so they come back as the status.
    EXPECT_EQ(readSMARTStatus(runner, script("echo \"SMART Status: $1 $2\"\n")), "info /");
}

TEST_F(SMARTStatusTest, AFailedRunStillCountsAKilledOneDoesNot)
{
    EXPECT_EQ(readSMARTStatus(runner, script("echo 'SMART Status: Verified'\nexit 3\n")), "Verified");
    // The shell kills itself after printing, so a complete status line exists and is still not
    // taken.
    EXPECT_EQ(readSMARTStatus(runner, script("echo 'SMART Status: Verified'\nkill -9 $$\n")), std::nullopt);
    EXPECT_EQ(readSMARTStatus(runner, tree.root().at("/missing")), std::nullopt);
}

TEST_F(SMARTStatusTest, AHungHelperEndsAtTheTimeLimit)
{
    sys::SpawnProcessRunner quick{300ms};
    QElapsedTimer timer;
    timer.start();
    // With exec the shell becomes the sleep, so the process that hangs is the very one the runner
    // started.
    EXPECT_EQ(readSMARTStatus(quick, script("echo 'SMART Status: Verified'\nexec sleep 30\n")), std::nullopt);
    EXPECT_LT(timer.elapsed(), 5000);
}

} // namespace
} // namespace orvane
