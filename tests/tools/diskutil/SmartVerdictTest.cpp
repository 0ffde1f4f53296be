/*
 * Checks how SMART data becomes one SmartState, using literal inputs and no real disk. ataState
 * and nvmeState judge the properties of one drive, udisksState reaches such properties from a
 * device number, and smartctlState reads the text of a JSON report. combinedState then merges the
 * states of several disks, and statusLine turns the result into the line to print, if there is
 * one. Data that is absent or was never read leads to unknown, not to a good verdict.
 */
#include "tools/diskutil/SmartVerdict.h"

#include <gtest/gtest.h>

namespace orvane::diskutil {
namespace {

using S = SmartState;

TEST(SmartVerdict, AtaDrive)
{
    struct Case {
        AtaSmart smart;
        S expected;
    };
    // Verified needs supported, enabled and failing all known and good, plus a nonzero update
    // time. A reported failure counts even when enabled is missing, and supported = false is
    // enough for notSupported even with updated = 0.
    const Case cases[] = {
        {{.supported = true, .enabled = true, .failing = false, .updated = 1700000000}, S::verified},
        {{.supported = true, .enabled = true, .failing = true, .updated = 1700000000}, S::failing},
        {{.supported = false, .enabled = false, .failing = false, .updated = 0}, S::notSupported},
        {{.supported = true, .enabled = true, .failing = false, .updated = 0}, S::unknown}, // never read
        {{.supported = true, .enabled = false, .failing = false, .updated = 1700000000}, S::unknown},
        // A flag the service left out tells nothing: neither healthy nor unsupported.
        {{.supported = true, .enabled = true, .failing = std::nullopt, .updated = 1700000000}, S::unknown},
        {{.supported = std::nullopt, .enabled = true, .failing = false, .updated = 1700000000}, S::unknown},
        {{.supported = std::nullopt, .enabled = std::nullopt, .failing = std::nullopt, .updated = 0}, S::unknown},
        {{.supported = true, .enabled = std::nullopt, .failing = false, .updated = 1700000000}, S::unknown},
        {{.supported = true, .enabled = std::nullopt, .failing = true, .updated = 1700000000}, S::failing},
        {{.supported = false, .enabled = std::nullopt, .failing = std::nullopt, .updated = 0}, S::notSupported},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ataState(cases[i].smart), cases[i].expected) << "case " << i;
}

TEST(SmartVerdict, NvmeController)
{
    // An empty list and a missing one differ: the empty list says that no warning is set and gives
    // verified, while nullopt says nothing and gives unknown.
    EXPECT_EQ(nvmeState({.criticalWarnings = std::vector<std::string>{}, .updated = 1700000000}), S::verified);
    EXPECT_EQ(nvmeState({.criticalWarnings = std::vector<std::string>{"spare"}, .updated = 1700000000}), S::failing);
    EXPECT_EQ(nvmeState({.criticalWarnings = std::vector<std::string>{}, .updated = 0}), S::unknown);
    EXPECT_EQ(nvmeState({.criticalWarnings = std::nullopt, .updated = 1700000000}), S::unknown); // udisks2 before 2.10
}

TEST(SmartVerdict, DiskFoundThroughItsBlockAndDrive)
{
    UdisksDrives drives;
    // The lookup has two steps, from device number to drive path and from path to ATA or NVMe
    // data: 2049 leads to /drives/ata, whose failing flag decides.
    drives.driveOfDevice = {{2049, "/drives/ata"}, {66304, "/drives/virtio"}, {66560, "/drives/nvme"}};
    drives.ata["/drives/ata"] = {.supported = true, .enabled = true, .failing = true, .updated = 1};
    drives.nvme["/drives/nvme"] = {.criticalWarnings = std::vector<std::string>{}, .updated = 1};
    EXPECT_EQ(udisksState(drives, 2049), S::failing);
    EXPECT_EQ(udisksState(drives, 66560), S::verified);
    EXPECT_EQ(udisksState(drives, 66304), S::unknown); // a drive without SMART interfaces
    // Device 1 has no drive path, so the first step already finds nothing.
    EXPECT_EQ(udisksState(drives, 1), S::unknown);
}

TEST(SmartVerdict, SmartctlReport)
{
    struct Case {
        const char* json;
        S expected;
    };
    // Members of the wrong type and text that is not JSON must give unknown and must not throw.
    // The raw string with the delimiter j needs it because its text contains a parenthesis
    // followed by a quote, which would end a plain one.
    const Case cases[] = {
        {R"({"smartctl":{"exit_status":0},"smart_status":{"passed":true}})", S::verified},
        {R"({"smartctl":{"exit_status":8},"smart_status":{"passed":false}})", S::failing},
        {R"({"smart_support":{"available":false,"enabled":false}})", S::notSupported},
        {R"j({"smartctl":{"exit_status":2,"messages":[{"string":"Device is in STANDBY mode, exit(2)"}]}})j", S::unknown},
        {R"({"smart_status":5,"smart_support":[]})", S::unknown},
        {"", S::unknown},
        {"not json", S::unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(smartctlState(c.json), c.expected) << c.json;
}

TEST(SmartVerdict, SeveralDisks)
{
    struct Case {
        std::vector<S> states;
        S expected;
    };
    // One bad disk outweighs the good ones, and failing also outweighs unknown. An empty list
    // gives unknown, since nothing was checked.
    const Case cases[] = {
        {{S::verified, S::verified}, S::verified},
        {{S::verified, S::failing, S::unknown}, S::failing},
        {{S::verified, S::unknown}, S::unknown},
        {{S::verified, S::notSupported}, S::notSupported},
        {{}, S::unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(combinedState(c.states), c.expected);
    EXPECT_EQ(statusLine(S::notSupported), "SMART Status: Not Supported");
    EXPECT_EQ(statusLine(S::unknown), std::nullopt);
}

} // namespace
} // namespace orvane::diskutil
