/*
 * Defines the remedies a verdict can carry and their conversion to and from text.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The quick remedies a verdict offers.
enum class HealthAction { showProcess, quitProcess, openStorage, openBattery, openActivityMonitor, openNetwork };

// Keep this in declaration order: the name table in Vocabulary.cpp is indexed by the enum's
// values.
inline constexpr std::array<HealthAction, 6> allHealthActions{
    HealthAction::showProcess, HealthAction::quitProcess,         HealthAction::openStorage,
    HealthAction::openBattery, HealthAction::openActivityMonitor, HealthAction::openNetwork};

std::string_view rawValue(HealthAction action);
std::optional<HealthAction> healthActionFromRaw(std::string_view raw);

} // namespace orvane
