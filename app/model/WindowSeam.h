#pragma once

#include "core/health/Module.h"

#include <optional>

namespace orvane {

// The state of the monitor window as the popover needs it when it closes.
enum class MonitorState { none, hidden, visible };

// The one way to the monitor and settings windows, for every caller: the launch hooks, a
// second launch, the status menu and the popover. It lives with the model, below the tray and
// the monitor window, so that neither reaches up into the shell that puts the program together.
class WindowSeam {
public:
    virtual ~WindowSeam() = default;

    // Opens the monitor window, on a module's page when one is given.
    virtual void showMonitor(std::optional<Module> module) = 0;
    virtual void showSettings() = 0;
    virtual MonitorState monitorState() const = 0;
};

} // namespace orvane
