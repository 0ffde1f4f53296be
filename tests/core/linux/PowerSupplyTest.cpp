/*
 * Checks how supplies under /sys/class/power_supply become records. A supply's uevent is the
 * preferred source; a type or scope missing there comes from its own file, and the attribute files
 * serve alone when uevent cannot be used. The reader keeps state between calls: the type and scope
 * once read, and a listing of the class that is renewed after relistAfter. Tests that depend on
 * this state share one reader with a FakeClock, while the others build a new reader on a fixture
 * or scratch tree.
 */
#include "core/linux/PowerSupply.h"

#include "tests/support/FakeClock.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvane::sys {
namespace {

TEST(PowerSupplyParse, IntegerAttributes)
{
    struct Case {
        std::string text;
        std::optional<int64_t> value;
    };
    // Trailing letters void the number: 12abc gives none, not 12. The sign is kept, as in
    // -1250000.
    const Case cases[] = {
        {"52000000\n", 52000000}, {"-1250000\n", -1250000}, {"0\n", 0}, {"\n", std::nullopt},
        {"12abc\n", std::nullopt}, {"Unknown\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseAttributeInteger(c.text), c.value) << c.text;
}

TEST(PowerSupplyParse, BuildsTheRecordFromAttributeTexts)
{
    // The final newline is stripped from texts. A garbled online is absent rather than false, and
    // a cycle count of 0 is a value of its own.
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

TEST(PowerSupplyParse, UeventProperties)
{
    using Properties = std::map<std::string, std::string>;
    struct Case {
        std::string text;
        std::optional<Properties> properties;
    };
    // The prefix with its last underscore is cut off and the rest lowered: ENERGY_FULL_DESIGN
    // becomes energy_full_design. The value starts after the first '=', so MODEL_NAME=a=b gives
    // a=b, and TEMP= gives an empty text that is still listed.
    const Case cases[] = {
        {"POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_ENERGY_FULL_DESIGN=57000000\nPOWER_SUPPLY_STATUS=Not charging\n",
         Properties{{"name", "BAT0"}, {"energy_full_design", "57000000"}, {"status", "Not charging"}}},
        // Only POWER_SUPPLY_ lines with a name and a '=' are properties; a value may hold '='.
        {"DEVTYPE=power_supply\nPOWER_SUPPLY_NAME=hid-1\nPOWER_SUPPLY_ONLINE\nPOWER_SUPPLY_=1\n"
         "POWER_SUPPLYCAPACITY=5\nPOWER_SUPPLY_MODEL_NAME=a=b\nPOWER_SUPPLY_TEMP=",
         Properties{{"name", "hid-1"}, {"model_name", "a=b"}, {"temp", ""}}},
        {"POWER_SUPPLY_NAME=AC\nPOWER_SUPPLY_ONLINE=1", Properties{{"name", "AC"}, {"online", "1"}}},
        // What a supply whose property failed leaves, and text from something else.
        {"", std::nullopt},
        {"POWER_SUPPLY_ONLINE=1\n", std::nullopt},
        {"MAJOR=10\nMINOR=1\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsePowerSupplyUevent(c.text), c.properties) << c.text;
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
    // Tenths of a degree Celsius as in sysfs, so 31.2 degrees.
    EXPECT_EQ(battery.temp, 312);
    EXPECT_EQ(battery.present, true);
    EXPECT_EQ(supplies[3].voltageMax, 20000000);
    EXPECT_EQ(supplies[3].online, true);
}

TEST(PowerSupplyFixture, NoClassMeansNoSupplies)
{
    EXPECT_TRUE(PowerSupply(test::fixtureRoot("vm")).supplies().empty());
}

// The laptop's supplies read from uevent where they have one give what their attribute files say.
TEST(PowerSupplyFixture, UeventAndAttributeFilesAgree)
{
    const auto root = test::fixtureRoot("laptop-intel-hybrid");
    for (const auto& supply : PowerSupply(root).supplies()) {
        // The same directory is read a second time without uevent, and the records are compared
        // whole, so a property that one path maps differently would show.
        const auto dir = root.at("/sys/class/power_supply/" + supply.name);
        EXPECT_EQ(supply, parsePowerSupply(supply.name, readPowerSupplyAttributeFiles(dir))) << supply.name;
    }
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

class PowerSupplyUevent : public ::testing::Test {
protected:
    static constexpr const char* bat = "/sys/class/power_supply/BAT0/";

    // Makes one call on the shared reader, so it counts as a use of its kept state. With no supply
    // it records a failure and returns a blank record, which lets the caller's checks go on
    // without reading from an empty list.
    PowerSupplyInfo onlySupply() const
    {
        const auto supplies = reader.supplies();
        EXPECT_EQ(supplies.size(), 1u);
        return supplies.empty() ? PowerSupplyInfo{} : supplies.front();
    }

    // Order matters: members are built top to bottom and reader takes the tree's root and the
    // clock, so both must stand above it.
    test::TempTree tree;
    test::FakeClock clock;
    PowerSupply reader{tree.root(), clock};
};

TEST_F(PowerSupplyUevent, ReadsEveryPropertyFromIt)
{
    tree.write(std::string(bat) + "uevent", "POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_TYPE=Battery\n"
                                            "POWER_SUPPLY_STATUS=Not charging\nPOWER_SUPPLY_CAPACITY=80\n");
    tree.write(std::string(bat) + "capacity", "12\n"); // a stale file would give itself away
    const auto supply = onlySupply();
    EXPECT_EQ(supply.type, "Battery");
    EXPECT_EQ(supply.status, "Not charging");
    EXPECT_EQ(supply.capacity, 80);
}

TEST_F(PowerSupplyUevent, KeptFileSeesAValueRewrittenInPlace)
{
    const std::string head = "POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_TYPE=Battery\n";
    tree.write(std::string(bat) + "uevent", head + "POWER_SUPPLY_CAPACITY=62\n");
    EXPECT_EQ(onlySupply().capacity, 62);
    // The clock stands still, so the new value has to come through without the class being listed
    // again.
    tree.write(std::string(bat) + "uevent", head + "POWER_SUPPLY_CAPACITY=61\n");
    EXPECT_EQ(onlySupply().capacity, 61);
}

// Older kernels leave TYPE out; it is read from its file on the first call only.
TEST_F(PowerSupplyUevent, MissingTypeAndScopeComeFromTheirFilesOnce)
{
    tree.write(std::string(bat) + "uevent", "POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_CAPACITY=62\n");
    tree.write(std::string(bat) + "type", "Battery\n");
    tree.write(std::string(bat) + "scope", "Device\n");
    auto supply = onlySupply();
    EXPECT_EQ(supply.type, "Battery");
    EXPECT_EQ(supply.scope, "Device");

    // Both files change after the first call; results that stay the same prove that the first
    // values were kept.
    tree.write(std::string(bat) + "type", "Mains\n");
    std::filesystem::remove(tree.root().at(std::string(bat) + "scope"));
    supply = onlySupply();
    EXPECT_EQ(supply.type, "Battery");
    EXPECT_EQ(supply.scope, "Device");
}

// A mouse battery that goes away and comes back is read afresh, not from the file kept for the
// one that left. The class is listed again only every few seconds.
TEST_F(PowerSupplyUevent, SupplyThatLeavesAndComesBackIsReadAnew)
{
    const std::string mouse = "/sys/class/power_supply/hidpp_battery_0";
    // The class exists but is empty, so the first call lists it and starts the waiting time.
    tree.makeDirectory("/sys/class/power_supply");
    EXPECT_TRUE(reader.supplies().empty());
    tree.write(mouse + "/uevent", "POWER_SUPPLY_NAME=hidpp_battery_0\nPOWER_SUPPLY_CAPACITY=40\n");
    tree.write(mouse + "/type", "Battery\n");
    // One millisecond short of the interval the old listing still holds; the next one reaches it
    // exactly, and that is enough.
    clock.advance(PowerSupply::relistAfter - std::chrono::milliseconds(1));
    EXPECT_TRUE(reader.supplies().empty()) << "not listed yet";
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(onlySupply().capacity, 40);

    // The call made while the supply is gone matters: it is there that the reader learns to let go
    // of what it kept.
    std::filesystem::remove_all(tree.root().at(mouse));
    clock.advance(PowerSupply::relistAfter);
    EXPECT_TRUE(reader.supplies().empty());

    tree.write(mouse + "/uevent", "POWER_SUPPLY_NAME=hidpp_battery_0\nPOWER_SUPPLY_CAPACITY=90\n");
    // Another type than before, since a kept Battery would otherwise go unnoticed.
    tree.write(mouse + "/type", "USB\n");
    clock.advance(PowerSupply::relistAfter);
    const auto supply = onlySupply();
    EXPECT_EQ(supply.capacity, 90);
    EXPECT_EQ(supply.type, "USB");
}

TEST(PowerSupplyUeventFallback, AttributeFilesServeWhenUeventCannotBeUsed)
{
    // Three states in which uevent yields no usable text; each gets its own tree, and each must
    // give the same type and capacity from the attribute files.
    enum class Uevent { Missing, Empty, Unreadable };
    const std::string bat = "/sys/class/power_supply/BAT0/";
    for (const auto uevent : {Uevent::Missing, Uevent::Empty, Uevent::Unreadable}) {
        test::TempTree tree;
        tree.write(bat + "type", "Battery\n");
        tree.write(bat + "capacity", "71\n");
        if (uevent == Uevent::Empty) // what the kernel leaves when one property answers an error
            tree.write(bat + "uevent", "");
        if (uevent == Uevent::Unreadable) // opens, but every read fails
            tree.makeDirectory(bat + "uevent");
        const auto supplies = PowerSupply(tree.root()).supplies();
        ASSERT_EQ(supplies.size(), 1u) << static_cast<int>(uevent);
        EXPECT_EQ(supplies[0].type, "Battery") << static_cast<int>(uevent);
        EXPECT_EQ(supplies[0].capacity, 71) << static_cast<int>(uevent);
    }
}

} // namespace
} // namespace orvane::sys
