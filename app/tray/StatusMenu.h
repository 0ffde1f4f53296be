#pragma once

#include "app/settings/OptionEnums.h"
#include "core/health/HealthAction.h"
#include "core/health/ModuleHealth.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace orvane {

class AppSettings;

// What the right-click menu's entries do.
struct StatusMenuHandlers {
    std::function<void(HealthAction, std::optional<int32_t>)> perform;
    std::function<void()> openMonitor;
    std::function<void()> openSettings;
    std::function<void(IconMode)> chooseMode;
    std::function<void()> openSite;
    std::function<void()> quit;
};

// Everything the menu shows, as one text: the menu is filled again exactly when it changes,
// since a tray host may draw it from a copy exported before it opens.
QString statusMenuKey(const std::vector<ModuleHealth>& health, const AppSettings& settings);

// Clears the menu and fills it: state, reason and remedies of the worst verdict, monitor and
// settings, quick actions, icon mode, maker line and quit.
void fillStatusMenu(QMenu& menu, const std::vector<ModuleHealth>& health, const AppSettings& settings,
                    const StatusMenuHandlers& handlers);

} // namespace orvane
