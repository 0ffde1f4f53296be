#include "core/linux/PowerSupply.h"

#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace orvane::sys {

namespace {

constexpr std::array<std::string_view, 20> attributeNames = {
    "type",           "scope",       "status",        "online",          "capacity",
    "energy_now",     "energy_full", "energy_full_design", "power_now",  "charge_now",
    "charge_full",    "charge_full_design", "current_now", "time_to_empty_now", "time_to_full_now",
    "voltage_max",    "current_max", "cycle_count",   "temp",            "present"};

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

std::optional<std::string> textOf(const std::map<std::string, std::string>& attributes, const std::string& key)
{
    const auto found = attributes.find(key);
    if (found == attributes.end())
        return std::nullopt;
    const auto text = trimmed(found->second);
    if (text.empty())
        return std::nullopt;
    return std::string(text);
}

std::optional<int64_t> integerOf(const std::map<std::string, std::string>& attributes, const std::string& key)
{
    const auto found = attributes.find(key);
    if (found == attributes.end())
        return std::nullopt;
    return parseAttributeInteger(found->second);
}

} // namespace

std::optional<int64_t> parseAttributeInteger(std::string_view text)
{
    return parseSigned(trimmed(text));
}

PowerSupplyInfo parsePowerSupply(const std::string& name, const std::map<std::string, std::string>& attributes)
{
    PowerSupplyInfo supply;
    supply.name = name;
    supply.type = textOf(attributes, "type").value_or("Unknown");
    supply.scope = textOf(attributes, "scope");
    supply.status = textOf(attributes, "status");
    if (const auto online = integerOf(attributes, "online"))
        supply.online = *online != 0;
    if (const auto present = integerOf(attributes, "present"))
        supply.present = *present != 0;
    supply.capacity = integerOf(attributes, "capacity");
    supply.energyNow = integerOf(attributes, "energy_now");
    supply.energyFull = integerOf(attributes, "energy_full");
    supply.energyFullDesign = integerOf(attributes, "energy_full_design");
    supply.powerNow = integerOf(attributes, "power_now");
    supply.chargeNow = integerOf(attributes, "charge_now");
    supply.chargeFull = integerOf(attributes, "charge_full");
    supply.chargeFullDesign = integerOf(attributes, "charge_full_design");
    supply.currentNow = integerOf(attributes, "current_now");
    supply.timeToEmptyNow = integerOf(attributes, "time_to_empty_now");
    supply.timeToFullNow = integerOf(attributes, "time_to_full_now");
    supply.voltageMax = integerOf(attributes, "voltage_max");
    supply.currentMax = integerOf(attributes, "current_max");
    supply.cycleCount = integerOf(attributes, "cycle_count");
    supply.temp = integerOf(attributes, "temp");
    return supply;
}

PowerSupply::PowerSupply(SysRoot root) : root_(std::move(root)) {}

std::vector<PowerSupplyInfo> PowerSupply::supplies() const
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(root_.at("/sys/class/power_supply"), error);
    if (error)
        return {};
    for (const auto& entry : entries)
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());

    std::vector<PowerSupplyInfo> supplies;
    for (const auto& name : names) {
        const auto dir = root_.at("/sys/class/power_supply/" + name);
        std::map<std::string, std::string> attributes;
        for (const auto attribute : attributeNames)
            if (auto text = readFile(dir / attribute))
                attributes.emplace(attribute, std::move(*text));
        supplies.push_back(parsePowerSupply(name, attributes));
    }
    return supplies;
}

} // namespace orvane::sys
