#include "app/settings/SettingsRules.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace orvane {

StoredValue storedForm(double number)
{
    return number;
}

StoredValue storedForm(bool flag)
{
    return flag;
}

StoredValue storedForm(std::int64_t number)
{
    return number;
}

StoredValue storedForm(const std::set<Module>& modules)
{
    std::vector<std::string> names;
    for (const Module module : modules)
        names.emplace_back(rawValue(module));
    std::sort(names.begin(), names.end());
    return names;
}

StoredValue storedForm(const std::vector<Module>& modules)
{
    StoredValue names = StoredValue::array();
    for (const Module module : modules)
        names.push_back(std::string(rawValue(module)));
    return names;
}

StoredValue storedForm(const Thresholds& thresholds)
{
    // JSON has no form for a non-finite number, so such a record cannot be encoded.
    const double fields[] = {thresholds.cpuWarn,  thresholds.cpuWarnSec, thresholds.cpuBad,
                             thresholds.cpuBadSec, thresholds.diskWarn,  thresholds.diskBad,
                             thresholds.batteryWarn, thresholds.batteryBad};
    const bool encodable = std::all_of(std::begin(fields), std::end(fields), [](double f) { return std::isfinite(f); });
    return bytesValue(encodable ? encodeThresholds(thresholds) : std::string());
}

std::optional<std::vector<Module>> readModuleList(const MaybeStored& value)
{
    const auto names = readTextList(value);
    if (!names)
        return std::nullopt;
    std::vector<Module> modules;
    for (const auto& name : *names)
        if (const auto module = moduleFromRaw(name))
            modules.push_back(*module);
    return modules;
}

std::optional<Thresholds> readThresholds(const MaybeStored& value)
{
    const auto bytes = readBytes(value);
    return bytes ? decodeThresholds(*bytes) : std::nullopt;
}

std::set<Module> loadEnabled(const MaybeStored& value)
{
    const auto modules = readModuleList(value);
    if (!modules)
        return {allModules.begin(), allModules.end()};
    return {modules->begin(), modules->end()};
}

std::vector<Module> loadOrder(const MaybeStored& value)
{
    auto order = readModuleList(value).value_or(std::vector<Module>{});
    for (const Module module : allModules)
        if (std::find(order.begin(), order.end(), module) == order.end())
            order.push_back(module);
    return order;
}

} // namespace orvane
