#pragma once

#include "app/desktop/HealthActions.h"
#include "app/model/TalvexModel.h"
#include "app/monitor/MonitorWindowController.h"
#include "app/settings/AppSettings.h"

#include <QTemporaryDir>

#include <memory>

namespace orvane::bench {

class NoDesktop final : public DesktopActions, public AppWindows {
public:
    void openActivityMonitor() override {}
    void openURL(const QString&) override {}
    bool activate(int32_t) override { return false; }
    bool closeAll(int32_t) override { return false; }
};

// The monitor window on the live model, as the window benchmarks run it: settings, history and
// window frames in throw-away folders; the latency probe, the Wi-Fi name and the bus watches
// off, so that nothing leaves the machine; a desktop that does nothing. The model is started;
// the window is not shown yet.
class LiveMonitor {
public:
    LiveMonitor()
        : settings_(quietSettings(settingsDir_)), model_(*settings_, quietOptions(historyDir_)), actions_(desktop_, desktop_),
          controller_({.model = model_, .settings = *settings_, .actions = actions_, .desktop = desktop_,
                       .framesFile = stateDir_.filePath("frames.json").toStdString()})
    {
        model_.start();
    }

    TalvexModel& model() { return model_; }
    MonitorWindowController& controller() { return controller_; }

private:
    static std::unique_ptr<AppSettings> quietSettings(const QTemporaryDir& folder)
    {
        auto settings = AppSettings::inFolder(folder.path().toStdString());
        settings->setPing(false);
        settings->setWifiName(false);
        return settings;
    }
    static ModelOptions quietOptions(const QTemporaryDir& historyFolder)
    {
        ModelOptions options;
        options.historyFolder = historyFolder.path().toStdString();
        options.watchBuses = false;
        return options;
    }

    QTemporaryDir settingsDir_, historyDir_, stateDir_;
    std::unique_ptr<AppSettings> settings_;
    TalvexModel model_;
    NoDesktop desktop_;
    HealthActions actions_;
    MonitorWindowController controller_;
};

} // namespace orvane::bench
