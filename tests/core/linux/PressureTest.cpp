/*
 * Covers the path from the kernel's memory stall text to a pressure level. Parsing yields a pair
 * of ten-second shares or nothing, and the level is judged from that pair together with available
 * and total memory. Either input may be absent, so the cases also fix what the other decides
 * alone.
 */
#include "core/linux/Pressure.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

TEST(Pressure, ParsesTheTenSecondAverages)
{
    const auto stall = parsePressure("some avg10=14.27 avg60=6.12 avg300=1.88 total=48211907\n"
                                     "full avg10=2.05 avg60=0.91 avg300=0.27 total=9120311\n");
    ASSERT_TRUE(stall);
    EXPECT_DOUBLE_EQ(stall->someAvg10, 14.27);
    EXPECT_DOUBLE_EQ(stall->fullAvg10, 2.05);

    EXPECT_FALSE(parsePressure(""));
    EXPECT_FALSE(parsePressure("some avg10=x avg60=0.00\n"));
    // The some line is required, while a missing full line merely counts as a stall of 0.
    EXPECT_FALSE(parsePressure("full avg10=1.00\n"));
    EXPECT_DOUBLE_EQ(parsePressure("some avg10=3.00\n")->fullAvg10, 0);
}

TEST(Pressure, LevelsFromStallsAndAvailableMemory)
{
    struct Case {
        const char* name;
        std::optional<MemoryStall> stall;
        std::optional<uint64_t> availableKb;
        int level;
    };
    const uint64_t total = 1000;
    // Stall limits include their value and memory limits do not: a some stall of exactly 10
    // already warns, while 100 of 1000 kB available is still normal and 99 warns.
    const Case cases[] = {
        {"calm", MemoryStall{0, 0}, 500, pressureNormal},
        {"some stall below the limit", MemoryStall{9.99, 5}, 500, pressureNormal},
        {"some stall at the limit", MemoryStall{10, 0}, 500, pressureWarning},
        {"full stall at the limit", MemoryStall{20, 10}, 500, pressureCritical},
        {"available just under 10 %", MemoryStall{0, 0}, 99, pressureWarning},
        {"available at 10 %", MemoryStall{0, 0}, 100, pressureNormal},
        {"available just under 5 %", MemoryStall{0, 0}, 49, pressureCritical},
        {"no pressure information, plenty available", std::nullopt, 500, pressureNormal},
        {"no pressure information, little available", std::nullopt, 80, pressureWarning},
        {"no MemAvailable either", std::nullopt, std::nullopt, pressureNormal},
        {"no MemAvailable, full stall", MemoryStall{50, 30}, std::nullopt, pressureCritical},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memoryPressureLevel(c.stall, c.availableKb, total), c.level) << c.name;
    // With a total of 0 there is no share to work out, so 0 kB available must not be taken for
    // critical.
    EXPECT_EQ(memoryPressureLevel(std::nullopt, 0, 0), pressureNormal);
}

TEST(Pressure, FixtureTrees)
{
    EXPECT_DOUBLE_EQ(Pressure(test::fixtureRoot("laptop-intel-hybrid")).memory()->someAvg10, 14.27);
    EXPECT_DOUBLE_EQ(Pressure(test::fixtureRoot("vm")).memory()->fullAvg10, 0);
    EXPECT_FALSE(Pressure(test::fixtureRoot("arm-biglittle")).memory()); // a kernel without PSI
}

} // namespace
} // namespace orvane::sys
