#pragma once

#include "app/shell/LaunchHooks.h"
#include "app/shell/SessionWindows.h"
#include "core/linux/SysRoot.h"

#include <QObject>

#include <memory>

class QApplication;
class QWidget;

namespace orvane {

class AppSettings;
class DesktopActions;
class DrawnItemImages;
class HealthActions;
class MonitorWindowController;
class AppWindows;
class ProcProcessLookup;
class QuitSignals;
class SettingsWindowController;
class SingleInstance;
class StatusController;
class TalvexModel;
class TrayWait;

// The running program once it owns the session: the model, the tray items once a tray
// exists, the launch hooks, and quitting in order.
class Session : public QObject {
    Q_OBJECT

public:
    Session(QApplication& app, SingleInstance& instance);
    ~Session() override;

    void start();
    // Quitting: the model stops and saves first, then the event loop ends.
    void quit();

private:
    void startTray();
    void reportNoTray();
    void applyOpenHook(const OpenRequest& request);
    void showStandalonePopover();
    void showSettingsWindow();

    QApplication& app_;
    sys::SysRoot root_;
    AppSettings& settings_;
    TalvexModel& model_;
    std::unique_ptr<ProcProcessLookup> processes_;
    std::unique_ptr<DesktopActions> desktop_;
    std::unique_ptr<AppWindows> appWindows_;
    std::unique_ptr<HealthActions> actions_;
    std::unique_ptr<MonitorWindowController> monitor_;
    SessionWindows windows_;
    std::unique_ptr<DrawnItemImages> images_;
    std::unique_ptr<StatusController> status_;
    std::unique_ptr<QWidget> popoverWindow_;
    std::unique_ptr<SettingsWindowController> settingsWindow_;
    QuitSignals* signals_;
    TrayWait* trayWait_;
    bool quitting_ = false;
};

} // namespace orvane
