/*
 * Turns one reading of the machine's power supplies into battery descriptions, adapter wattage and
 * wear figures. The system batteries are picked out first and then treated as one pack: their
 * levels are summed, and charge percentage and remaining minutes are derived from the sums where
 * the driver gives no usable figure of its own. powerSources() takes the reading and keeps it, and
 * the adapter and registry calls answer from that copy, so it has to be called first for them to
 * have anything to report.
 */
#include "core/sampling/LinuxBatterySource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace orvane {

namespace {

using sys::PowerSupplyInfo;
using Batteries = std::vector<const PowerSupplyInfo*>;
using Attribute = std::optional<int64_t> PowerSupplyInfo::*;

bool isDeviceScoped(const PowerSupplyInfo& supply) { return supply.scope == "Device"; }

bool isSystemBattery(const PowerSupplyInfo& supply)
{
    // Only a present value of false rules a battery out. Batteries of peripherals are kept out by
    // their scope, since they would distort the pack's sums.
    return supply.type == "Battery" && !isDeviceScoped(supply) && supply.present != false;
}

bool isExternalSupply(const PowerSupplyInfo& supply)
{
    static constexpr std::array<std::string_view, 7> types = {"Mains",      "USB",     "USB_C",   "USB_PD",
                                                              "USB_PD_DRP", "BrickID", "Wireless"};
    return std::find(types.begin(), types.end(), supply.type) != types.end() && !isDeviceScoped(supply);
}

Batteries systemBatteries(const std::vector<PowerSupplyInfo>& supplies)
{
    // The pointers refer to elements of supplies, so that vector must stay alive and unchanged
    // while the list is in use. Its order is kept, which makes front() the first system battery in
    // the reading.
    Batteries batteries;
    for (const auto& supply : supplies)
        if (isSystemBattery(supply))
            batteries.push_back(&supply);
    return batteries;
}

bool allHave(const Batteries& batteries, Attribute first, Attribute second)
{
    // True for an empty list as well, so callers make sure there is at least one battery before
    // they rely on the answer.
    return std::all_of(batteries.begin(), batteries.end(),
                       [&](const PowerSupplyInfo* b) { return (b->*first).has_value() && (b->*second).has_value(); });
}

// The attributes are whatever a driver wrote: sums and differences of absurd ones stop at the
// ends of the range rather than wrap, so the pack's figures stay ordered.
int64_t saturatingAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    // An addition overflows only when both operands have the same sign, so the sign of b alone
    // tells which end was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

int64_t saturatingSubtract(int64_t a, int64_t b)
{
    int64_t difference = 0;
    // A difference passes the upper end only when b is negative, and the lower end only when b is
    // positive, hence the test opposite to the one for addition.
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return difference;
}

int64_t magnitude(int64_t value)
{
    // The lowest value has no positive counterpart in 64 bits, and llabs on it would be undefined,
    // so it maps to the highest value.
    return value == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : std::llabs(value);
}

int64_t sumOf(const Batteries& batteries, Attribute attribute)
{
    int64_t sum = 0;
    // A missing value counts as 0. Where that would falsify a total, the callers check with
    // allHave first.
    for (const auto* battery : batteries)
        sum = saturatingAdd(sum, (battery->*attribute).value_or(0));
    return sum;
}

std::optional<int64_t> highestOf(const Batteries& batteries, Attribute attribute)
{
    std::optional<int64_t> highest;
    for (const auto* battery : batteries)
        if (const auto value = battery->*attribute; value && (!highest || *value > *highest))
            highest = value;
    return highest;
}

// The pack's level in one family of units, energy when every battery reports it, else
// charge; the two are never mixed.
struct PackLevel {
    int64_t now = 0;
    int64_t full = 0;
    std::optional<int64_t> rate; // Σ|power| or Σ|current|, absent when no battery gives it
};

std::optional<PackLevel> packLevel(const Batteries& batteries)
{
    Attribute now = &PowerSupplyInfo::energyNow;
    Attribute full = &PowerSupplyInfo::energyFull;
    Attribute rate = &PowerSupplyInfo::powerNow;
    // One battery without energy figures moves the whole pack to charge. The rate attribute
    // changes along with the level, because dividing µWh by µA would not give hours.
    if (!allHave(batteries, now, full)) {
        now = &PowerSupplyInfo::chargeNow;
        full = &PowerSupplyInfo::chargeFull;
        rate = &PowerSupplyInfo::currentNow;
        if (!allHave(batteries, now, full))
            return std::nullopt;
    }
    PackLevel level{sumOf(batteries, now), sumOf(batteries, full), std::nullopt};
    // The sign is dropped because drivers differ in whether a draining battery reads as negative.
    // Rates of -5,000,000 and 3,000,000 add up to 8,000,000. The rate stays absent, rather than 0,
    // when no battery states one.
    for (const auto* battery : batteries)
        if (const auto value = battery->*rate)
            level.rate = saturatingAdd(level.rate.value_or(0), magnitude(*value));
    return level;
}

std::optional<int64_t> currentCapacity(const Batteries& batteries, const std::optional<PackLevel>& level)
{
    // A lone battery's own percentage takes precedence over one computed from its level.
    if (batteries.size() == 1 && batteries.front()->capacity)
        return batteries.front()->capacity;
    // Dividing the sums weights each pack by its size: 10 of 20 Wh and 72 of 80 Wh give 82
    // percent, where the mean of 50 and 90 would give 70. The test on full prevents a division by
    // zero.
    if (level && level->full > 0)
        return std::clamp<int64_t>(std::llround(100.0 * double(level->now) / double(level->full)), 0, 100);
    int64_t sum = 0;
    int64_t count = 0;
    for (const auto* battery : batteries)
        if (battery->capacity) {
            // Without a usable level, the plain mean of the stated percentages has to do.
            // Batteries that state none are left out of the count as well, so they don't pull the
            // mean down.
            sum += std::clamp<int64_t>(*battery->capacity, 0, 100);
            ++count;
        }
    if (count == 0)
        return std::nullopt;
    return std::llround(double(sum) / double(count));
}

bool anyStatus(const Batteries& batteries, std::initializer_list<std::string_view> statuses)
{
    return std::any_of(batteries.begin(), batteries.end(), [&](const PowerSupplyInfo* b) {
        return b->status && std::find(statuses.begin(), statuses.end(), *b->status) != statuses.end();
    });
}

std::string powerSourceState(const std::vector<PowerSupplyInfo>& supplies, const Batteries& batteries)
{
    bool anyExternal = false;
    for (const auto& supply : supplies) {
        if (!isExternalSupply(supply))
            continue;
        // Once an adapter entry exists, its online state decides and the battery status is no
        // longer consulted, even if the adapter is offline.
        anyExternal = true;
        if (supply.online == true)
            return "AC Power";
    }
    // Without any adapter entry, a battery that is not draining is taken to be on mains.
    if (!anyExternal && anyStatus(batteries, {"Charging", "Full", "Not charging"}))
        return "AC Power";
    return "Battery Power";
}

// What the driver itself says, for a single battery; several packs have no common figure.
std::optional<int64_t> driverMinutes(const Batteries& batteries, Attribute seconds)
{
    if (batteries.size() != 1 || !(batteries.front()->*seconds))
        return std::nullopt;
    // The attribute is in seconds: 5400 becomes 90 minutes.
    return std::llround(double(*(batteries.front()->*seconds)) / 60.0);
}

int64_t estimatedMinutes(const std::optional<PackLevel>& level, bool toFull)
{
    // -1 stands for an unknown time. A rate of 0 belongs here too, as the division below would
    // have no finite result.
    if (!level || !level->rate || *level->rate == 0)
        return -1;
    // A level above full leaves 0 to charge, not a negative time. With 50,000,000 full, 30,000,000
    // now and a rate of 10,000,000, charging takes 2 hours, so 120 minutes.
    const int64_t remaining = toFull ? std::max<int64_t>(saturatingSubtract(level->full, level->now), 0) : level->now;
    const double minutes = double(remaining) / double(*level->rate) * 60.0;
    // 2^63 itself is past the range; anything that long is no estimate a user reads anyway.
    constexpr double beyond = 9223372036854775808.0;
    if (minutes >= beyond)
        return std::numeric_limits<int64_t>::max();
    return minutes > -beyond ? std::llround(minutes) : -1;
}

PowerSourceDescription internalBattery(const std::vector<PowerSupplyInfo>& supplies, const Batteries& batteries)
{
    const auto level = packLevel(batteries);
    const bool charging = anyStatus(batteries, {"Charging"});
    // When one pack charges while another drains, charging wins, so an estimate is made for one
    // direction at most.
    const bool discharging = !charging && anyStatus(batteries, {"Discharging"});

    PowerSourceDescription description;
    description.type = "InternalBattery";
    description.currentCapacity = currentCapacity(batteries, level);
    // The current capacity is already a percentage, so the maximum is 100.
    description.maxCapacity = 100;
    description.isCharging = charging;
    description.powerSourceState = powerSourceState(supplies, batteries);
    // A driver's figure is used whatever the status says. The estimate is made only in the
    // matching state, because the rate alone does not tell the direction.
    description.timeToFullCharge = driverMinutes(batteries, &PowerSupplyInfo::timeToFullNow)
                                       .value_or(charging ? estimatedMinutes(level, true) : -1);
    description.timeToEmpty = driverMinutes(batteries, &PowerSupplyInfo::timeToEmptyNow)
                                  .value_or(discharging ? estimatedMinutes(level, false) : -1);
    return description;
}

} // namespace

std::vector<std::optional<PowerSourceDescription>>
powerSourceDescriptions(const std::vector<PowerSupplyInfo>& supplies)
{
    const auto batteries = systemBatteries(supplies);
    std::vector<std::optional<PowerSourceDescription>> descriptions;
    for (const auto& supply : supplies) {
        PowerSourceDescription description;
        // The comparison is by address, so the pack takes the place of the first system battery.
        // The remaining system batteries match no branch and are skipped, since the pack already
        // includes them.
        if (!batteries.empty() && &supply == batteries.front())
            description = internalBattery(supplies, batteries);
        else if (supply.type == "Battery" && isDeviceScoped(supply))
            description.type = "Accessory";
        else if (supply.type == "UPS")
            description.type = "UPS";
        else
            continue;
        descriptions.push_back(description);
    }
    return descriptions;
}

std::optional<PowerAdapterDetails> powerAdapterDetails(const std::vector<PowerSupplyInfo>& supplies)
{
    for (const auto& supply : supplies) {
        // A missing voltage or current counts as 0 and disqualifies the supply. The first one that
        // passes is used: 20,000,000 µV and 3,250,000 µA give 65 watts.
        if (!isExternalSupply(supply) || supply.online != true || supply.voltageMax.value_or(0) <= 0
            || supply.currentMax.value_or(0) <= 0)
            continue;
        // µV × µA is in picowatts.
        return PowerAdapterDetails{std::llround(double(*supply.voltageMax) * double(*supply.currentMax) / 1e12)};
    }
    return std::nullopt;
}

std::optional<BatteryRegistryEntry> batteryRegistryEntry(const std::vector<PowerSupplyInfo>& supplies)
{
    const auto batteries = systemBatteries(supplies);
    if (batteries.empty())
        return std::nullopt;

    BatteryRegistryEntry entry;
    // Cycles are not added up: the most worn battery speaks for the pack.
    entry.cycleCount = highestOf(batteries, &PowerSupplyInfo::cycleCount);
    // Design and full capacity from one family, in mWh or mAh: the health guard that
    // rejects values of 100 or less is meant for percentages, not µWh.
    if (allHave(batteries, &PowerSupplyInfo::energyFullDesign, &PowerSupplyInfo::energyFull)) {
        // The sum is taken before dividing, so the fraction is cut off once and not per battery.
        // If neither family is complete, both capacities keep their defaults.
        entry.designCapacity = sumOf(batteries, &PowerSupplyInfo::energyFullDesign) / 1000;
        entry.appleRawMaxCapacity = sumOf(batteries, &PowerSupplyInfo::energyFull) / 1000;
    } else if (allHave(batteries, &PowerSupplyInfo::chargeFullDesign, &PowerSupplyInfo::chargeFull)) {
        entry.designCapacity = sumOf(batteries, &PowerSupplyInfo::chargeFullDesign) / 1000;
        entry.appleRawMaxCapacity = sumOf(batteries, &PowerSupplyInfo::chargeFull) / 1000;
    }
    // The hottest battery counts. Tenths of a degree become hundredths: 312 turns into 3120.
    if (const auto tenths = highestOf(batteries, &PowerSupplyInfo::temp))
        entry.temperature = *tenths * 10;
    return entry;
}

LinuxBatterySource::LinuxBatterySource(sys::SysRoot root) : powerSupply_(std::move(root)) {}

std::optional<std::vector<std::optional<PowerSourceDescription>>> LinuxBatterySource::powerSources()
{
    // Replaces the reading the other two methods use. Until the first call it is empty, and both
    // of them return nothing.
    supplies_ = powerSupply_.supplies();
    return powerSourceDescriptions(supplies_);
}

std::optional<PowerAdapterDetails> LinuxBatterySource::externalPowerAdapterDetails()
{
    return powerAdapterDetails(supplies_);
}

std::optional<BatteryRegistryEntry> LinuxBatterySource::batteryRegistryEntry()
{
    // The qualification is needed because the method hides the free function of the same name.
    return orvane::batteryRegistryEntry(supplies_);
}

} // namespace orvane
