/*
 * Feeds a BatterySampler scripted power answers and checks the BatteryReading it builds from them.
 * The test edits one shared answers struct, the fake source hands its contents to the sampler, and
 * the read counters show which questions were asked. The list of power sources decides everything
 * else: the adapter and the registry matter only once an internal battery is found there, so
 * registry tests have to supply one as well.
 */
#include "core/sampling/BatterySampler.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct FakePowerAnswers {
    // Starts as a list that was read but is empty; nullopt instead stands for a list that could
    // not be read.
    std::optional<std::vector<std::optional<PowerSourceDescription>>> sources =
        std::vector<std::optional<PowerSourceDescription>>{};
    std::optional<PowerAdapterDetails> adapter;
    std::optional<BatteryRegistryEntry> registry;
    int adapterReads = 0;
    int registryReads = 0;
};

class FakeBatterySource final : public BatterySource {
public:
    explicit FakeBatterySource(FakePowerAnswers& answers) : answers_(answers) {}
    std::optional<std::vector<std::optional<PowerSourceDescription>>> powerSources() override
    {
        return answers_.sources;
    }
    std::optional<PowerAdapterDetails> externalPowerAdapterDetails() override
    {
        ++answers_.adapterReads;
        return answers_.adapter;
    }
    std::optional<BatteryRegistryEntry> batteryRegistryEntry() override
    {
        ++answers_.registryReads;
        return answers_.registry;
    }

private:
    // A reference, so that answers changed after the sampler was built are seen at its next
    // sample.
    FakePowerAnswers& answers_;
};

// With a maximum of 100, the argument is the charge in percent: internal(50) reads back as 0.5.
PowerSourceDescription internal(int64_t current)
{
    PowerSourceDescription description;
    description.type = "InternalBattery";
    description.currentCapacity = current;
    description.maxCapacity = 100;
    return description;
}

class BatterySamplerTest : public ::testing::Test {
protected:
    BatteryReading sampleWith(std::vector<std::optional<PowerSourceDescription>> sources)
    {
        answers.sources = std::move(sources);
        return sampler.sample();
    }
    // Adds a battery at 50 because the sampler does not read the registry without an internal
    // battery.
    BatteryReading sampleRegistry(BatteryRegistryEntry entry)
    {
        answers.registry = entry;
        return sampleWith({internal(50)});
    }

    // Must stay declared before the sampler, whose source keeps a reference to it: members are
    // built in this order and destroyed in reverse.
    FakePowerAnswers answers;
    BatterySampler sampler{std::make_unique<FakeBatterySource>(answers)};
};

TEST_F(BatterySamplerTest, NoInternalBatteryGivesTheDefaultWithoutFurtherReads)
{
    // Both answers are filled with usable values, so a sampler that consulted them without a
    // battery would differ from the default reading or raise a read count.
    answers.adapter = PowerAdapterDetails{65};
    answers.registry = BatteryRegistryEntry{5, 5000, 4500, std::nullopt, 3000};
    PowerSourceDescription ups;
    ups.type = "UPS";
    ups.currentCapacity = 90;
    PowerSourceDescription mouse;
    mouse.type = "Accessory";
    EXPECT_EQ(sampleWith({ups, mouse, std::nullopt}), BatteryReading{});
    EXPECT_EQ(answers.adapterReads, 0);
    EXPECT_EQ(answers.registryReads, 0);
}

TEST_F(BatterySamplerTest, MissingOrEmptySourceListGivesTheDefault)
{
    answers.sources = std::nullopt;
    EXPECT_EQ(sampler.sample(), BatteryReading{});
    EXPECT_EQ(sampleWith({}), BatteryReading{});
}

TEST_F(BatterySamplerTest, Percent)
{
    struct Case {
        std::optional<int64_t> current, max;
        double percent;
    };
    // A missing maximum counts as 100, so 80 gives 0.8, while a maximum of zero or below gives 0
    // instead of a division. A missing current charge gives 0 too, but the battery is still
    // present in every case.
    const Case cases[] = {
        {80, 100, 0.8}, {80, std::nullopt, 0.8}, {80, 0, 0.0}, {80, -5, 0.0}, {std::nullopt, 100, 0.0}, {3, 4, 0.75},
    };
    for (const auto& c : cases) {
        auto source = internal(0);
        source.currentCapacity = c.current;
        source.maxCapacity = c.max;
        const auto reading = sampleWith({source});
        EXPECT_TRUE(reading.present);
        EXPECT_DOUBLE_EQ(reading.percent, c.percent);
    }
}

TEST_F(BatterySamplerTest, MinutesLeftFollowsTheChargingDirection)
{
    struct Case {
        bool charging;
        std::optional<int64_t> toFull, toEmpty;
        std::optional<int> minutes;
    };
    // Charging picks the time to full, otherwise the time to empty is used, and one never stands
    // in for the other: {true, none, 300} has no minutes. Zero and negative times count as
    // unknown, so 1 is the smallest value that passes.
    const Case cases[] = {
        {true, 45, 300, 45},   {false, 45, 300, 300},          {false, std::nullopt, 0, std::nullopt},
        {false, 10, -1, std::nullopt}, {true, std::nullopt, 300, std::nullopt}, {false, 1, 1, 1},
    };
    for (const auto& c : cases) {
        auto source = internal(50);
        source.isCharging = c.charging;
        source.timeToFullCharge = c.toFull;
        source.timeToEmpty = c.toEmpty;
        const auto reading = sampleWith({source});
        EXPECT_EQ(reading.charging, c.charging);
        EXPECT_EQ(reading.minutesLeft, c.minutes);
    }
}

TEST_F(BatterySamplerTest, OnACOnlyForTheExactText)
{
    struct Case {
        std::optional<std::string> state;
        bool onAC;
    };
    const Case cases[] = {{"AC Power", true}, {"Battery Power", false}, {"ac power", false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        auto source = internal(50);
        source.powerSourceState = c.state;
        EXPECT_EQ(sampleWith({source}).onAC, c.onAC);
    }
}

TEST_F(BatterySamplerTest, LastInternalBatteryWinsButMinutesKeepTheLastUsable)
{
    auto first = internal(30);
    first.timeToEmpty = 120;
    first.powerSourceState = "AC Power";
    auto second = internal(90);
    second.timeToEmpty = 0;
    // The second battery replaces percent and power state, and having no state it turns onAC false
    // again. Its time of 0 is unusable and therefore leaves the 120 minutes of the first in place.
    // The unreadable entry between them is skipped.
    const auto reading = sampleWith({first, std::nullopt, second});
    EXPECT_DOUBLE_EQ(reading.percent, 0.9);
    EXPECT_FALSE(reading.onAC);
    EXPECT_EQ(reading.minutesLeft, 120);
}

TEST_F(BatterySamplerTest, AdapterWattsOnlyWithAWattsValue)
{
    answers.adapter = PowerAdapterDetails{65};
    EXPECT_EQ(sampleWith({internal(50)}).adapterWatts, 65);
    // An adapter that is there but has no watts gives the same result as no adapter at all.
    answers.adapter = PowerAdapterDetails{};
    EXPECT_FALSE(sampleWith({internal(50)}).adapterWatts);
    answers.adapter.reset();
    EXPECT_FALSE(sampleWith({internal(50)}).adapterWatts);
}

TEST_F(BatterySamplerTest, Health)
{
    struct Case {
        std::optional<int64_t> design, raw, max;
        std::optional<double> health;
    };
    // The raw maximum is divided by the design capacity and capped at 1: 5200 / 5000 = 1.04
    // becomes 1.0. The other maximum is used only when the raw one is missing, hence 4000 / 5000 =
    // 0.8. Either must be above 100 to count. A raw value of exactly 100 gives no health, even
    // with a usable 4000 beside it, while 101 is accepted. A zero or missing design capacity gives
    // none either.
    const Case cases[] = {
        {5000, 4500, std::nullopt, 0.9},
        {5000, 5200, std::nullopt, 1.0},
        {5000, std::nullopt, 100, std::nullopt},
        {5000, std::nullopt, 4000, 0.8},
        {0, 4500, std::nullopt, std::nullopt},
        {std::nullopt, 4500, std::nullopt, std::nullopt},
        {5000, 100, 4000, std::nullopt},
        {5000, 101, std::nullopt, 101.0 / 5000.0},
    };
    for (const auto& c : cases) {
        BatteryRegistryEntry entry;
        entry.designCapacity = c.design;
        entry.appleRawMaxCapacity = c.raw;
        entry.maxCapacity = c.max;
        const auto health = sampleRegistry(entry).health;
        ASSERT_EQ(health.has_value(), c.health.has_value());
        if (health) {
            EXPECT_DOUBLE_EQ(*health, *c.health);
        }
    }
}

TEST_F(BatterySamplerTest, TemperatureInHundredths)
{
    BatteryRegistryEntry entry;
    // Hundredths of a degree: 3050 / 100 = 30.5. Zero and below are treated as no reading, not as
    // a cold battery.
    entry.temperature = 3050;
    EXPECT_EQ(sampleRegistry(entry).temperature, 30.5);
    entry.temperature = 0;
    EXPECT_FALSE(sampleRegistry(entry).temperature);
    entry.temperature = -120;
    EXPECT_FALSE(sampleRegistry(entry).temperature);
}

TEST_F(BatterySamplerTest, CyclesPassedAsReadZeroIncluded)
{
    BatteryRegistryEntry entry;
    // Unlike the temperature, a count of zero is a real value and must not be turned into
    // "unknown".
    entry.cycleCount = 0;
    EXPECT_EQ(sampleRegistry(entry).cycles, 0);
    entry.cycleCount.reset();
    EXPECT_FALSE(sampleRegistry(entry).cycles);
}

TEST_F(BatterySamplerTest, WithoutRegistryEntryTheSourceFieldsAreStillFilled)
{
    auto source = internal(40);
    source.isCharging = true;
    source.powerSourceState = "AC Power";
    source.timeToFullCharge = 50;
    answers.adapter = PowerAdapterDetails{45};
    // The registry answer stays unset, so health, temperature and cycles keep their defaults.
    // Comparing the whole struct also catches a field filled by mistake.
    BatteryReading expected;
    expected.present = true;
    expected.percent = 0.4;
    expected.charging = true;
    expected.onAC = true;
    expected.minutesLeft = 50;
    expected.adapterWatts = 45;
    EXPECT_EQ(sampleWith({source}), expected);
}

} // namespace
} // namespace orvane
