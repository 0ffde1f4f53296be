#pragma once

#include "app/model/WindowSeam.h"
#include "app/monitor/MonitorFeed.h"
#include "app/monitor/MonitorNav.h"
#include "app/monitor/WindowFrames.h"

#include <QObject>

#include <memory>
#include <optional>

namespace orvane {

class AppSettings;
class DesktopActions;
class HealthActions;
class MonitorWindow;
class TalvexModel;

// Owns the monitor window: makes it on the first show and keeps it for the life of the
// program, and switches the model's detailed and per-application traffic sampling on while
// the window is open.
class MonitorWindowController : public QObject {
    Q_OBJECT

public:
    struct Parts {
        TalvexModel& model;
        AppSettings& settings;
        HealthActions& actions;
        DesktopActions& desktop;
        std::filesystem::path framesFile = WindowFrames::defaultFile();
    };

    explicit MonitorWindowController(Parts parts, QObject* parent = nullptr);
    ~MonitorWindowController() override;

    // Opens the window, on the module's page when one is given, else on the page it showed last.
    void show(std::optional<Module> module);
    // The window is closing: the model goes back to its light sampling.
    void windowWillClose();
    // Minimised counts as visible: the model keeps sampling in detail.
    MonitorState state() const;
    // Keeps the window's frame for the next run.
    void saveFrame();

    MonitorNav& nav() { return nav_; }
    MonitorWindow* window() const { return window_.get(); }

private:
    void createWindow();

    TalvexModel& model_;
    AppSettings& settings_;
    HealthActions& actions_;
    DesktopActions& desktop_;
    WindowFrames frames_;
    ModelFeed feed_;
    MonitorNav nav_;
    std::unique_ptr<MonitorWindow> window_;
};

} // namespace orvane
