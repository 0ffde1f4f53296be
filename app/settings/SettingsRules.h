#pragma once

#include "app/settings/OptionEnums.h"
#include "app/settings/StoredValue.h"
#include "core/health/Module.h"
#include "core/health/Thresholds.h"

#include <cstdint>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

namespace orvane {

// How a setting is kept, by the type of its value. For each type there are three rules:
// - storedForm(value): the object saved under the setting's key;
// - loadedValue(stored, fallback): the value at start, where `fallback` is the default that a
//   missing or unreadable object gives;
// - pulledValue(stored, current): what an object arriving through the cloud store assigns, or
//   nothing when the setting is left alone.

template <typename E>
concept OptionEnum = std::is_enum_v<E> && requires { EnumCases<E>::all; };

template <OptionEnum E>
StoredValue storedForm(E option)
{
    return std::string(rawValue(option));
}
StoredValue storedForm(double number);
StoredValue storedForm(bool flag);
StoredValue storedForm(std::int64_t number);
StoredValue storedForm(const std::set<Module>& modules);     // raw names sorted ascending by text
StoredValue storedForm(const std::vector<Module>& modules);  // raw names in list order
StoredValue storedForm(const Thresholds& thresholds);        // JSON bytes; empty when not encodable

// A stored raw value text, if it names a case.
template <OptionEnum E>
std::optional<E> readOption(const MaybeStored& value)
{
    const auto text = readText(value);
    return text ? enumFromRaw<E>(*text) : std::nullopt;
}

// The raw module names of a list of texts, others dropped, in stored order.
std::optional<std::vector<Module>> readModuleList(const MaybeStored& value);
std::optional<Thresholds> readThresholds(const MaybeStored& value);

template <OptionEnum E>
E loadedValue(const MaybeStored& value, E fallback)
{
    return readOption<E>(value).value_or(fallback);
}
double loadedValue(const MaybeStored& value, double fallback);
bool loadedValue(const MaybeStored& value, bool fallback);
std::int64_t loadedValue(const MaybeStored& value, std::int64_t fallback); // only a stored integer
std::set<Module> loadedValue(const MaybeStored& value, const std::set<Module>& fallback);
std::vector<Module> loadedValue(const MaybeStored& value, const std::vector<Module>& fallback);
Thresholds loadedValue(const MaybeStored& value, const Thresholds& fallback);

// The order a stored value loads as: its modules, completed with the ones it lacks.
std::vector<Module> loadOrder(const MaybeStored& value);

// An option or interval that cannot be read is assigned its current value again; the other
// kinds are then left alone. Booleans and integers take the store's lenient readings.
template <OptionEnum E>
std::optional<E> pulledValue(const MaybeStored& value, E current)
{
    return readOption<E>(value).value_or(current);
}
std::optional<double> pulledValue(const MaybeStored& value, double current);
std::optional<bool> pulledValue(const MaybeStored& value, bool current);
std::optional<std::int64_t> pulledValue(const MaybeStored& value, std::int64_t current);
std::optional<std::set<Module>> pulledValue(const MaybeStored& value, const std::set<Module>& current);
std::optional<std::vector<Module>> pulledValue(const MaybeStored& value, const std::vector<Module>& current); // not completed
std::optional<Thresholds> pulledValue(const MaybeStored& value, const Thresholds& current);

} // namespace orvane
