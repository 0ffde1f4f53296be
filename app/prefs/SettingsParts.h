#pragma once

#include "app/desktop/LoginItem.h"

#include <QString>

#include <functional>

namespace orvane {

class AppSettings;
class DesktopActions;
class Notifier;
class TalvexModel;

// What the settings window works on. Everything but the login item outlives the window; the
// panes keep references to these parts.
struct SettingsParts {
    AppSettings& settings;
    DesktopActions& desktop;
    // The model's notification service and app-identity test, so that a test notification
    // takes the red alert's way.
    Notifier& notifier;
    std::function<bool()> hasAppIdentity;
    std::function<void()> requestWiFiName;
    LoginItem login;
    // The program's version; "1.0" is shown when it is empty.
    QString version;

    // The running program's parts: the model's, the user's autostart folder and this build's version.
    static SettingsParts ofProgram(AppSettings& settings, TalvexModel& model, DesktopActions& desktop);
};

} // namespace orvane
