#pragma once

#include "app/settings/OptionEnums.h"
#include "app/settings/StoredValue.h"
#include "core/health/Module.h"
#include "core/health/Thresholds.h"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace orvane {

// Stored forms of the settings' values.
template <typename E>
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
template <typename E>
std::optional<E> readOption(const MaybeStored& value)
{
    const auto text = readText(value);
    return text ? enumFromRaw<E>(*text) : std::nullopt;
}

// The raw module names of a list of texts, others dropped, in stored order.
std::optional<std::vector<Module>> readModuleList(const MaybeStored& value);
std::optional<Thresholds> readThresholds(const MaybeStored& value);

// How each kind of setting loads at start, when a missing or unreadable value gives the default.
std::set<Module> loadEnabled(const MaybeStored& value);
std::vector<Module> loadOrder(const MaybeStored& value); // completed with the modules it lacks

} // namespace orvane
