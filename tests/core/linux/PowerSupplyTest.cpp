#include "core/linux/PowerSupply.h"

#include "tests/support/Fixtures.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

TEST(PowerSupplyParse, IntegerAttributes)
{
    struct Case {
        std::string text;
        std::optional<int64_t> value;
    };
    const Case cases[] = {
        {"52000000\n", 52000000}, {"-1250000\n", -1250000}, {"0\n", 0}, {"\n", std::nullopt},
        {"12abc\n", std::nullopt}, {"Unknown\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseAttributeInteger(c.text), c.value) << c.text;
}

TEST(PowerSupplyParse, BuildsTheRecordFromAttributeTexts)
{
    const auto supply = parsePowerSupply("BAT1", {{"type", "Battery\n"},
                                                  {"status", "Not charging\n"},
                                                  {"charge_now", "2100000\n"},
                                                  {"cycle_count", "0\n"},
                                                  {"online", "garbage\n"}});
    EXPECT_EQ(supply.name, "BAT1");
    EXPECT_EQ(supply.type, "Battery");
    EXPECT_EQ(supply.status, "Not charging");
    EXPECT_EQ(supply.chargeNow, 2100000);
    EXPECT_EQ(supply.cycleCount, 0);
    EXPECT_FALSE(supply.online);
    EXPECT_FALSE(supply.scope);
    EXPECT_FALSE(supply.energyNow);
}

TEST(PowerSupplyFixture, LaptopSuppliesSortedByName)
{
    const auto supplies = PowerSupply(test::fixtureRoot("laptop-intel-hybrid")).supplies();
    std::vector<std::string> names;
    for (const auto& supply : supplies)
        names.push_back(supply.name);
    EXPECT_EQ(names, (std::vector<std::string>{"AC", "BAT0", "hidpp_battery_0", "ucsi-source-psy-USBC000:001",
                                               "ucsi-source-psy-USBC000:002"}));
    const auto& battery = supplies[1];
    EXPECT_EQ(battery.energyFull, 52000000);
    EXPECT_EQ(battery.temp, 312);
    EXPECT_EQ(battery.present, true);
    EXPECT_EQ(supplies[3].voltageMax, 20000000);
    EXPECT_EQ(supplies[3].online, true);
}

TEST(PowerSupplyFixture, NoClassMeansNoSupplies)
{
    EXPECT_TRUE(PowerSupply(test::fixtureRoot("vm")).supplies().empty());
}

TEST(PowerSupplyFixture, AttributeThatFailsToReadIsAbsent)
{
    test::TempTree tree;
    tree.write("/sys/class/power_supply/BAT0/type", "Battery\n");
    tree.write("/sys/class/power_supply/BAT0/capacity", "71\n");
    // Opens but cannot be read, like a sleeping gauge answering EIO.
    tree.makeDirectory("/sys/class/power_supply/BAT0/temp");
    const auto supplies = PowerSupply(tree.root()).supplies();
    ASSERT_EQ(supplies.size(), 1u);
    EXPECT_EQ(supplies[0].capacity, 71);
    EXPECT_FALSE(supplies[0].temp);
}

} // namespace
} // namespace orvane::sys
