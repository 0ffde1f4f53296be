#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The keys of a desktop entry's [Desktop Entry] group that launching and autostart use;
// string values are unescaped (\s \n \t \r \\).
struct DesktopEntry {
    std::string type;
    std::string name;
    std::string icon;
    std::string exec;
    std::string tryExec;
    bool hidden = false;
    bool terminal = false;
    bool autostartEnabled = true; // X-GNOME-Autostart-enabled
};

// Far above any real entry, translations included: a larger file is no entry, and reading it
// would cost its size in memory.
constexpr size_t largestDesktopEntry = 64 << 10;

// Nothing when the text has no [Desktop Entry] group.
std::optional<DesktopEntry> parseDesktopEntry(std::string_view text);

std::string unescapeDesktopValue(std::string_view value);
std::string escapeDesktopValue(std::string_view value);

} // namespace orvane
