// The SMART helper's smartctl run, with scripts standing in for smartctl.
#include "tools/diskutil/Smartctl.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane::diskutil {
namespace {

using namespace std::chrono_literals;
using S = SmartState;

class SmartctlTest : public ::testing::Test {
protected:
    std::string script(const std::string& body)
    {
        // The counter gives each script its own name, so a test can write several: the first is
        // /smartctl-1.
        const std::string name = "/smartctl-" + std::to_string(++scripts);
        tree.write(name, "#!/bin/sh\n" + body);
        std::filesystem::permissions(tree.root().at(name), std::filesystem::perms::owner_all);
        return tree.root().at(name).string();
    }

    test::TempTree tree;
    int scripts = 0;
    sys::SpawnProcessRunner runner{500ms};
};

TEST_F(SmartctlTest, TheReportDecidesWhateverTheExitStatus)
{
    const std::string passed = R"(echo '{"smart_status":{"passed":true}}')";
    EXPECT_EQ(askSmartctl(runner, script(passed + "\n"), "sda"), S::verified);
    EXPECT_EQ(askSmartctl(runner, script(R"(echo '{"smart_status":{"passed":false}}'; exit 8)" "\n"), "sda"), S::failing);
    // This script prints only if its fifth argument is /dev/nvme0n1, so verified shows that the
    // bare name got its /dev/ prefix and that place.
    EXPECT_EQ(askSmartctl(runner, script("[ \"$5\" = /dev/nvme0n1 ] && " + passed + "\n"), "nvme0n1"), S::verified);
    // The script kills itself after printing a passing report; death by a signal makes the report
    // void.
    EXPECT_EQ(askSmartctl(runner, script(passed + "\nkill -9 $$\n"), "sda"), S::unknown);
    EXPECT_EQ(askSmartctl(runner, tree.root().at("/missing").string(), "sda"), S::unknown);
}

TEST_F(SmartctlTest, OneThatClosesItsOutputAndGoesOnIsKilledAtTheLimit)
{
    const auto started = std::chrono::steady_clock::now();
    // Closing the output gives the reader its end of file at once while the process lives on, so
    // waiting for that alone would not bound the run. The second exec puts sleep in the shell's
    // place, so the kill hits it directly.
    EXPECT_EQ(askSmartctl(runner, script(R"(echo '{"smart_status":{"passed":true}}')" "\nexec >&-\nexec sleep 30\n"), "sda"),
              S::unknown);
    // 5 s lies well above the runner's 500 ms and well below the 30 s sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

} // namespace
} // namespace orvane::diskutil
