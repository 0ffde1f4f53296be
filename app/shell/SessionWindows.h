#pragma once

#include "app/shell/WindowSeam.h"

namespace orvane {

class MonitorWindowController;

// The program's windows behind the seam: the monitor window through its controller; the
// settings window opens nothing yet.
class SessionWindows final : public WindowSeam {
public:
    explicit SessionWindows(MonitorWindowController& monitor);

    void showMonitor(std::optional<Module> module) override;
    void showSettings() override;
    MonitorState monitorState() const override;

private:
    MonitorWindowController& monitor_;
};

} // namespace orvane
