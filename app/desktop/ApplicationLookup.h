#pragma once

#include "app/desktop/DesktopEntry.h"
#include "app/desktop/XdgEnvironment.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

struct InstalledApplication {
    DesktopEntry entry;
    std::filesystem::path file;
    std::vector<std::string> command; // the parsed Exec line
};

// The application installed under a desktop-file id. The first application folder holding
// "<id>.desktop" decides, so a user's own entry overrides or hides a system one. Nothing when
// that entry is hidden, is no application, names a TryExec program that is not installed, or
// has an Exec line that breaks the rules.
std::optional<InstalledApplication> findApplication(const std::string& id, const XdgEnvironment& environment);

} // namespace orvane
