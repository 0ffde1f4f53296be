/*
 * Routes each HealthAction either to the windows of a process or to a desktop operation.
 * HealthActions keeps only references to the two interfaces, so both objects must outlive it.
 * SystemDesktopActions implements the desktop side by forwarding to free functions.
 */
#include "app/desktop/HealthActions.h"

#include "app/desktop/DesktopChoices.h"
#include "app/desktop/FolderReveal.h"
#include "app/desktop/SystemActions.h"
#include "app/text/OutsideText.h"

namespace orvane {

namespace {

// The length is passed because a string_view need not end in a null character.
QString address(std::string_view url)
{
    return QString::fromLatin1(url.data(), qsizetype(url.size()));
}

} // namespace

void DesktopActions::revealFolder(const std::string& path) { openURL(fileUrlOf(path)); }

void SystemDesktopActions::openActivityMonitor()
{
    // Without the qualifier the name would find this member and recurse without end; the same
    // holds below.
    orvane::openActivityMonitor();
}

void SystemDesktopActions::openURL(const QString& address)
{
    orvane::openURL(address);
}

void SystemDesktopActions::revealFolder(const std::string& path)
{
    // Opening the URL is only the fallback here, unlike in the base class.
    orvane::revealFolder(QDBusConnection::sessionBus(), path, [](const QString& url) { orvane::openURL(url); });
}

HealthActions::HealthActions(DesktopActions& desktop, AppWindows& windows) : desktop_(desktop), windows_(windows)
{
}

void HealthActions::perform(HealthAction action, std::optional<int32_t> pid)
{
    switch (action) {
    case HealthAction::showProcess:
        // The test for a missing pid comes first, so *pid is read only when there is one.
        if (!pid || !windows_.activate(*pid))
            desktop_.openActivityMonitor();
        return;
    case HealthAction::quitProcess:
        if (!pid || !windows_.closeAll(*pid))
            desktop_.openActivityMonitor();
        return;
    case HealthAction::openStorage:
        desktop_.openURL(address(storagePaneURL));
        return;
    case HealthAction::openBattery:
        desktop_.openURL(address(batteryPaneURL));
        return;
    case HealthAction::openActivityMonitor:
        desktop_.openActivityMonitor();
        return;
    case HealthAction::openNetwork:
        desktop_.openURL(address(networkPaneURL));
        return;
    }
}

} // namespace orvane
