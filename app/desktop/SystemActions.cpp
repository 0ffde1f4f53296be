/*
 * Forwards user actions to one workspace kept for the whole process and to a login item rebuilt on
 * each call.
 */
#include "app/desktop/SystemActions.h"

#include "app/desktop/LoginItem.h"
#include "app/desktop/SpawnLauncher.h"
#include "app/desktop/Workspace.h"

namespace orvane {

namespace {

Workspace& workspace()
{
    // Declared before the workspace, which holds a reference to it, so that it is destroyed later.
    static SpawnLauncher launcher;
    static Workspace instance(XdgEnvironment::fromProcess(), launcher);
    return instance;
}

LoginItem loginItem()
{
    return LoginItem(XdgEnvironment::fromProcess(), LoginItem::currentExecutable());
}

} // namespace

void openActivityMonitor()
{
    workspace().openActivityMonitor();
}

void openURL(const QString& text)
{
    workspace().openURL(text.toStdString());
}

bool setLoginItem(bool on)
{
    return loginItem().setEnabled(on);
}

bool loginItemEnabled()
{
    return loginItem().isEnabled();
}

} // namespace orvane
