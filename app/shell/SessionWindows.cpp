/*
 * Forwards window requests to the monitor's controller or the settings callback; the controller is
 * held by reference and must outlive this object.
 */
#include "app/shell/SessionWindows.h"

#include "app/monitor/MonitorWindowController.h"

namespace orvane {

SessionWindows::SessionWindows(MonitorWindowController& monitor, std::function<void()> showSettings)
    : monitor_(monitor), showSettings_(std::move(showSettings))
{
}

void SessionWindows::showMonitor(std::optional<Module> module) { monitor_.show(module); }

// An empty callback would throw std::bad_function_call here.
void SessionWindows::showSettings() { showSettings_(); }

MonitorState SessionWindows::monitorState() const { return monitor_.state(); }

} // namespace orvane
