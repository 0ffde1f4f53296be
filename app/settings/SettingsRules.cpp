/*
 * Converts setting values to and from their stored form, with overloads chosen by the value's
 * type. Saving goes through storedForm, start-up through loadedValue, which ends in a fallback,
 * and cloud changes through pulledValue, where an empty result leaves the setting alone. All three
 * build on the readers of StoredValue, and module lists and thresholds share one reader between
 * loading and pulling.
 */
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
    // The set iterates in the order of the enum, so the names are sorted again by text.
    std::sort(names.begin(), names.end());
    return names;
}

StoredValue storedForm(const std::vector<Module>& modules)
{
    // Starting from an explicit array stores an empty list as [], where a default value would be
    // null and would not read back as a list.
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
    // Unknown names are skipped, so a list holding nothing else yields an empty list, not a
    // missing one. For a module set that means an empty set is loaded instead of the fallback.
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

namespace {

// Every module has a place in an order, so the ones it lacks follow in case order.
std::vector<Module> completed(std::vector<Module> order)
{
    // With modules A, B and C in case order, a stored list of just C becomes C, A, B.
    for (const Module module : allModules)
        if (std::find(order.begin(), order.end(), module) == order.end())
            order.push_back(module);
    return order;
}

std::optional<std::set<Module>> readModuleSet(const MaybeStored& value)
{
    const auto modules = readModuleList(value);
    if (!modules)
        return std::nullopt;
    return std::set<Module>(modules->begin(), modules->end());
}

} // namespace

double loadedValue(const MaybeStored& value, double fallback)
{
    return readNumber(value).value_or(fallback);
}

// The reading depends on the default: with a default of true a stored number 0 still loads as
// true, while with a default of false a stored 1 loads as true through the lenient reading.
bool loadedValue(const MaybeStored& value, bool fallback)
{
    // The store's Boolean reading cannot tell a missing key from false, so a setting that
    // defaults to true takes only a stored Boolean.
    return fallback ? readStrictBoolean(value).value_or(true) : readBoolean(value);
}

std::int64_t loadedValue(const MaybeStored& value, std::int64_t fallback)
{
    // A stored 7.0 is a float, not an integer, so it gives the fallback.
    return readStrictInteger(value).value_or(fallback);
}

std::set<Module> loadedValue(const MaybeStored& value, const std::set<Module>& fallback)
{
    return readModuleSet(value).value_or(fallback);
}

std::vector<Module> loadedValue(const MaybeStored& value, const std::vector<Module>& fallback)
{
    // The fallback is completed as well, so the result holds each module of allModules whatever
    // was stored.
    return completed(readModuleList(value).value_or(fallback));
}

Thresholds loadedValue(const MaybeStored& value, const Thresholds& fallback)
{
    return readThresholds(value).value_or(fallback);
}

std::vector<Module> loadOrder(const MaybeStored& value)
{
    // With an empty fallback, a missing or unreadable value gives all modules in case order.
    return loadedValue(value, std::vector<Module>{});
}

std::optional<double> pulledValue(const MaybeStored& value, double current)
{
    return readNumber(value).value_or(current);
}

std::optional<bool> pulledValue(const MaybeStored& value, bool)
{
    // A missing key has to be caught here, since the lenient reading would turn it into false and
    // switch the setting off.
    if (!value)
        return std::nullopt;
    return readBoolean(value);
}

std::optional<std::int64_t> pulledValue(const MaybeStored& value, std::int64_t)
{
    // As with Booleans, a missing key would otherwise read as 0. A value that is present is
    // assigned even when it is unreadable as a number, and then gives 0.
    if (!value)
        return std::nullopt;
    return readInteger(value);
}

std::optional<std::set<Module>> pulledValue(const MaybeStored& value, const std::set<Module>&)
{
    return readModuleSet(value);
}

std::optional<std::vector<Module>> pulledValue(const MaybeStored& value, const std::vector<Module>&)
{
    return readModuleList(value);
}

std::optional<Thresholds> pulledValue(const MaybeStored& value, const Thresholds&)
{
    return readThresholds(value);
}

} // namespace orvane
