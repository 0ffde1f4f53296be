#include "app/shell/SessionWindows.h"

#include "app/monitor/MonitorWindowController.h"

namespace orvane {

SessionWindows::SessionWindows(MonitorWindowController& monitor) : monitor_(monitor) {}

void SessionWindows::showMonitor(std::optional<Module> module) { monitor_.show(module); }

void SessionWindows::showSettings() {}

MonitorState SessionWindows::monitorState() const { return monitor_.state(); }

} // namespace orvane
