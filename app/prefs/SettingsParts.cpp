/*
 * Fills the settings window's parts from the running program; both lambdas hold the model by
 * reference, so it must outlive them, while the login item is made here from the process's
 * environment.
 */
#include "app/prefs/SettingsParts.h"

#include "app/model/TalvexModel.h"
#include "app/prefs/AboutPane.h"

namespace orvane {

SettingsParts SettingsParts::ofProgram(AppSettings& settings, TalvexModel& model, DesktopActions& desktop)
{
    return {.settings = settings,
            .desktop = desktop,
            .notifier = model.notifier(),
            .hasAppIdentity = [&model] { return model.hasAppIdentity(); },
            .requestWiFiName = [&model] { model.requestWiFiName(); },
            .login = LoginItem(XdgEnvironment::fromProcess(), LoginItem::currentExecutable()),
            .version = projectVersion()};
}

} // namespace orvane
