/*
 * Drives AppTrafficSampler with queued helper outputs and a clock moved by hand, so rates follow
 * from exact time steps without a real process or waiting. The base fixture prepares a temporary
 * folder with an executable file as the tool. TrafficSamplerWithTool also builds the sampler,
 * while tests on the base fixture build their own after changing the tool or the environment. An
 * output has to be queued before sample() is called, and the sampler compares it with the totals
 * of the run before.
 */
#include "app/model/TrafficSampler.h"

#include "support/FakeClock.h"
#include "support/FakeProcessRunner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace orvane {
namespace {

using namespace std::chrono_literals;

const std::string header = ",bytes_in,bytes_out,\n";

class TrafficSamplerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Any of these variables makes the tool unavailable, so they are cleared in case the tests
        // themselves run inside a sandbox.
        for (const char* name : {"APP_SANDBOX_CONTAINER_ID", "FLATPAK_ID", "SNAP"})
            ::unsetenv(name);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("orvane-traffic-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        tool = dir / "orvane-nettop";
        // The script does nothing. It only has to exist and be executable, because runs go to the
        // fake runner.
        std::ofstream(tool) << "#!/bin/sh\n";
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process. The sandbox test ends with FLATPAK_ID
        // still set, which would otherwise reach later tests.
        for (const char* name : {"APP_SANDBOX_CONTAINER_ID", "FLATPAK_ID", "SNAP"})
            ::unsetenv(name);
        std::filesystem::remove_all(dir);
    }

    // One call is one helper run, so successive calls in a test form the history that rates are
    // computed from. sampler must hold a value by then, since dereferencing an empty optional is
    // undefined.
    std::vector<AppTraffic> runOnce(const std::string& output)
    {
        runner.outputs.push_back(output);
        return sampler->sample();
    }

    std::filesystem::path dir;
    std::filesystem::path tool;
    test::FakeProcessRunner runner;
    test::FakeClock clock;
    // Optional because the tool file exists only after SetUp, and some tests pick another path.
    // Declared last, it is destroyed before the runner and clock it was built with.
    std::optional<AppTrafficSampler> sampler;
};

class TrafficSamplerWithTool : public TrafficSamplerTest {
protected:
    // The base SetUp has to run first, as it sets the tool path and creates the file.
    void SetUp() override
    {
        TrafficSamplerTest::SetUp();
        sampler.emplace(tool, runner, clock);
    }
};

TEST_F(TrafficSamplerWithTool, runsTheHelperWithTheSampleCommandLine)
{
    runOnce(header);
    const std::vector<std::vector<std::string>> expected = {
        {tool.string(), "-P", "-L", "1", "-J", "bytes_in,bytes_out", "-x"}};
    EXPECT_EQ(runner.runs, expected);
}

TEST_F(TrafficSamplerWithTool, firstRunCarriesTotalsWithoutRates)
{
    const auto apps = runOnce(header + "curl.1,100,50,\ncurl.2,1,1,\nidle.3,0,0,\n");
    // The two curl rows merge into 100 + 1 received and 50 + 1 sent. A name with zero totals is
    // left out of the result.
    const std::vector<AppTraffic> expected = {{"curl", 0, 0, 101, 51}};
    EXPECT_EQ(apps, expected);
}

TEST_F(TrafficSamplerWithTool, ratesFollowTheChangeSinceThePreviousRun)
{
    runOnce(header + "a.1,1000,1000,\nb.2,500,500,\nidle.3,0,0,\n");
    clock.advance(2s);
    const auto apps = runOnce(header + "a.1,3000,900,\nb.2,500,700,\nidle.3,4,0,\nnew.4,10,10,\n");
    const std::vector<AppTraffic> expected = {
        {"a", 1000, 0, 3000, 900},  // received more, sent less: only the download counts
        {"b", 0, 100, 500, 700},
        {"new", 0, 0, 10, 10},      // not in the previous run
        {"idle", 2, 0, 4, 0},       // a name with zero totals is still remembered
    };
    // The order is by rate, highest first: 1000, 100, 2, 0. That puts idle before new although new
    // has more bytes in total, 20 against 4.
    EXPECT_EQ(apps, std::vector<AppTraffic>({expected[0], expected[1], expected[3], expected[2]}));
}

TEST_F(TrafficSamplerWithTool, runsCloserThanHalfASecondDivideByHalfASecond)
{
    runOnce(header + "a.1,0,1,\n");
    // The 200 ms count as 500 ms, so 100 bytes give 200 per second and not 500.
    clock.advance(200ms);
    const auto apps = runOnce(header + "a.1,100,1,\n");
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_DOUBLE_EQ(apps[0].downPerSec, 200.0);
}

TEST_F(TrafficSamplerWithTool, equalRatesOrderByTotalBytes)
{
    // On a first run the rates are all 0, which leaves the totals 200, 50 and 2 to decide the
    // order.
    const auto apps = runOnce(header + "small.1,1,1,\nbig.2,100,100,\nmid.3,50,0,\n");
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0].name, "big");
    EXPECT_EQ(apps[1].name, "mid");
    EXPECT_EQ(apps[2].name, "small");
}

TEST_F(TrafficSamplerWithTool, headerOnlyForgetsThePreviousTotals)
{
    runOnce(header + "a.1,10,10,\n");
    clock.advance(1s);
    // A report without rows is still a good run, so its empty totals replace the remembered ones.
    EXPECT_TRUE(runOnce(header).empty());
    clock.advance(1s);
    const auto apps = runOnce(header + "a.1,20,20,\n");
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].downPerSec, 0.0); // "a" was not in the previous run
}

TEST_F(TrafficSamplerWithTool, failedRunsLeaveThePreviousTotals)
{
    runOnce(header + "a.1,10,10,\n");
    clock.advance(1s);
    runner.outputs.push_back(std::nullopt); // the helper could not start or failed
    EXPECT_TRUE(sampler->sample().empty());
    EXPECT_TRUE(runOnce(header + "a\xc3.1,99,99,\n").empty()); // not UTF-8
    clock.advance(1s);
    const auto apps = runOnce(header + "a.1,30,10,\n");
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_DOUBLE_EQ(apps[0].downPerSec, 10.0); // 20 bytes over the 2 s since the last good run
}

TEST_F(TrafficSamplerTest, unavailableToolIsNeverRun)
{
    sampler.emplace(dir / "missing", runner, clock);
    EXPECT_TRUE(sampler->sample().empty());
    // The file is still there but can no longer be executed, which must count as unavailable too.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    sampler.emplace(tool, runner, clock);
    EXPECT_TRUE(sampler->sample().empty());
    EXPECT_TRUE(runner.runs.empty());
}

TEST_F(TrafficSamplerTest, sandboxMakesItUnavailable)
{
    // This path is never created, so the result depends on the variables and not on a Flatpak file
    // of the host.
    const auto noFlatpakInfo = dir / "no-flatpak-info";
    EXPECT_TRUE(AppTrafficSampler::isAvailable(tool, noFlatpakInfo));
    for (const char* name : {"APP_SANDBOX_CONTAINER_ID", "FLATPAK_ID", "SNAP"}) {
        ::setenv(name, "x", 1);
        EXPECT_FALSE(AppTrafficSampler::isAvailable(tool, noFlatpakInfo)) << name;
        ::unsetenv(name);
    }
    std::ofstream(dir / "flatpak-info") << "[Application]\nname=org.orvane.Orvane\n";
    EXPECT_FALSE(AppTrafficSampler::isAvailable(tool, dir / "flatpak-info"));
    EXPECT_FALSE(AppTrafficSampler::isAvailable(dir, noFlatpakInfo)); // a folder is no program

    ::setenv("FLATPAK_ID", "org.orvane.Orvane", 1);
    // The variable is set before the sampler is built and stays set during sample(), so this holds
    // whether the check is made at construction or at each run.
    sampler.emplace(tool, runner, clock);
    EXPECT_TRUE(sampler->sample().empty());
    EXPECT_TRUE(runner.runs.empty());
}

} // namespace
} // namespace orvane
