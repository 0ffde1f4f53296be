#pragma once

#include "core/health/Module.h"

#include <functional>
#include <optional>

namespace orvane {

// The state of the monitor window as the popover needs it when it closes.
enum class MonitorState { none, hidden, visible };

// The one way to the monitor and settings windows, for every caller: the launch hooks, a
// second launch, the status menu and the popover.
class WindowSeam {
public:
    virtual ~WindowSeam() = default;

    // Opens the monitor window, on a module's page when one is given.
    virtual void showMonitor(std::optional<Module> module) = 0;
    virtual void showSettings() = 0;
    virtual MonitorState monitorState() const = 0;
};

// Until the program has its windows: opens nothing, and there is no monitor window.
class NoWindows final : public WindowSeam {
public:
    void showMonitor(std::optional<Module>) override {}
    void showSettings() override {}
    MonitorState monitorState() const override { return MonitorState::none; }
};

// Until the monitor window joins: the settings window opens, the monitor does not.
class SettingsOnlyWindows final : public WindowSeam {
public:
    explicit SettingsOnlyWindows(std::function<void()> showSettings) : showSettings_(std::move(showSettings)) {}
    void showMonitor(std::optional<Module>) override {}
    void showSettings() override { showSettings_(); }
    MonitorState monitorState() const override { return MonitorState::none; }

private:
    std::function<void()> showSettings_;
};

} // namespace orvane
