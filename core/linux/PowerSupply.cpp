/*
 * Turns each listed power supply into a PowerSupplyInfo by way of a map from attribute names to
 * raw text. The map comes from the supply's uevent text when that parses, with type and scope
 * filled in from their own files if needed, and otherwise from one file per attribute. Both ways
 * use the same lower-case keys, so parsePowerSupply need not know which was taken. The class
 * listing and the per-supply state last between calls, and state for names no longer listed is
 * dropped before any supply is read.
 */
#include "core/linux/PowerSupply.h"

#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace orvane::sys {

namespace {

constexpr std::string_view classDir = "/sys/class/power_supply/";
constexpr std::string_view ueventPrefix = "POWER_SUPPLY_";

// Holds every key parsePowerSupply looks up. A key added there but not here would be found through
// uevent yet be absent whenever the attribute files are used.
constexpr std::array<std::string_view, 20> attributeNames = {
    "type",           "scope",       "status",        "online",          "capacity",
    "energy_now",     "energy_full", "energy_full_design", "power_now",  "charge_now",
    "charge_full",    "charge_full_design", "current_now", "time_to_empty_now", "time_to_full_now",
    "voltage_max",    "current_max", "cycle_count",   "temp",            "present"};

// A supply's type and scope never change. Older kernels leave TYPE out of uevent, so what
// uevent lacks of these is read from its own file, once for each supply.
constexpr std::array<std::string_view, 2> unchangingAttributeNames = {"type", "scope"};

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
    // Blank text counts as absent, so a type file holding only a newline ends up as "Unknown" in
    // parsePowerSupply.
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

// ENERGY_FULL_DESIGN → energy_full_design; property names are plain ASCII.
std::string attributeName(std::string_view property)
{
    std::string name(property);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

void addUnchangingAttributes(const std::filesystem::path& dir,
                             std::map<std::string, std::optional<std::string>>& remembered,
                             std::map<std::string, std::string>& properties)
{
    for (const auto attribute : unchangingAttributeNames) {
        const std::string name(attribute);
        // What uevent reported wins; the files only fill gaps.
        if (properties.contains(name))
            continue;
        // The entry is made before the read, so a failed read is remembered as an empty value too.
        // A supply without a scope file is thus not asked again on every call, only after it has
        // been forgotten and listed anew.
        const auto [entry, first] = remembered.try_emplace(name);
        if (first)
            entry->second = readFile(dir / name);
        if (entry->second)
            properties.emplace(name, *entry->second);
    }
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
    // Any nonzero number counts as true, and an absent or unreadable one leaves the field unset
    // instead of false.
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

std::optional<std::map<std::string, std::string>> parsePowerSupplyUevent(std::string_view text)
{
    std::map<std::string, std::string> properties;
    for (const auto line : Lines(text)) {
        const auto equals = line.find('=');
        // The prefix contains no '=', so once it matches, the sign lies at or after its end and
        // the subtraction below cannot wrap. A line with nothing between prefix and sign is
        // skipped.
        if (!line.starts_with(ueventPrefix) || equals == std::string_view::npos || equals == ueventPrefix.size())
            continue;
        // For "POWER_SUPPLY_TEMP=281" the prefix is 13 characters and the sign is at 17, so 4
        // characters are taken, giving temp → "281". If a property is repeated, emplace keeps the
        // first.
        const auto property = line.substr(ueventPrefix.size(), equals - ueventPrefix.size());
        properties.emplace(attributeName(property), line.substr(equals + 1));
    }
    if (!properties.contains("name"))
        return std::nullopt;
    return properties;
}

std::map<std::string, std::string> readPowerSupplyAttributeFiles(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> attributes;
    for (const auto attribute : attributeNames)
        if (auto text = readFile(dir / attribute))
            attributes.emplace(attribute, std::move(*text));
    return attributes;
}

// The listing's path is built from root_, not from the moved-from parameter, which relies on root_
// being declared before listing_.
PowerSupply::PowerSupply(SysRoot root, const Clock& clock)
    : root_(std::move(root)), listing_(root_.at(classDir), clock, relistAfter)
{
}

std::vector<PowerSupplyInfo> PowerSupply::supplies() const
{
    const auto& names = listing_.names();
    forgetAllBut(names);
    std::vector<PowerSupplyInfo> supplies;
    for (const auto& name : names)
        supplies.push_back(parsePowerSupply(name, attributesOf(name)));
    return supplies;
}

// A supply no longer listed gives its descriptor back; one that comes back under the same name may
// be another device.
void PowerSupply::forgetAllBut(const std::vector<std::string>& sortedNames) const
{
    std::erase_if(kept_, [&](const auto& entry) {
        // The binary search needs the names in ascending order; with an unsorted list, supplies
        // still present could be dropped along with their open files.
        return !std::binary_search(sortedNames.begin(), sortedNames.end(), entry.first);
    });
}

std::map<std::string, std::string> PowerSupply::attributesOf(const std::string& name) const
{
    const auto dir = root_.at(std::string(classDir) + name);
    // Only a new name gets a fresh KeptSupply; a known one keeps its open file and its remembered
    // type and scope.
    KeptSupply& kept = kept_.try_emplace(name, dir / "uevent").first->second;
    const auto text = kept.uevent.read();
    auto properties = text ? parsePowerSupplyUevent(*text) : std::nullopt;
    // The kept entry stays in place, so the next call tries uevent again. Type and scope need no
    // filling in here, as both are among the attribute files read.
    if (!properties)
        return readPowerSupplyAttributeFiles(dir);
    addUnchangingAttributes(dir, kept.unchanging, *properties);
    // Without the move the map would be copied, since it sits inside an optional.
    return std::move(*properties);
}

} // namespace orvane::sys
