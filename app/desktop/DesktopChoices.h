#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The settings panes the health actions open, by the addresses the rest of the program uses.
enum class SettingsPane { storage, battery, network };

inline constexpr std::string_view storagePaneURL = "x-apple.systempreferences:com.apple.settings.Storage";
inline constexpr std::string_view batteryPaneURL = "x-apple.systempreferences:com.apple.preference.battery";
inline constexpr std::string_view networkPaneURL = "x-apple.systempreferences:com.apple.preference.network";

std::optional<SettingsPane> settingsPaneOf(std::string_view url);

// Desktop-file ids of system monitors: those of the current desktops first (XDG_CURRENT_DESKTOP
// order), then every desktop's, then the terminal monitors.
std::vector<std::string> systemMonitorIds(const std::vector<std::string>& desktops);

// Desktop-file ids of disk-usage analysers, the current desktops' first; no desktop has a
// storage panel.
std::vector<std::string> storageAnalyserIds(const std::vector<std::string>& desktops);

// Command lines that open the power or network panel, the current desktops' first.
std::vector<std::vector<std::string>> panelCommands(SettingsPane pane, const std::vector<std::string>& desktops);

} // namespace orvane
