#pragma once

#include "app/model/WindowSeam.h"

#include <functional>

namespace orvane {

class MonitorWindowController;

// The program's windows behind the seam: the monitor window through its controller, the
// settings window through whoever makes it on its first show.
class SessionWindows final : public WindowSeam {
public:
    SessionWindows(MonitorWindowController& monitor, std::function<void()> showSettings);

    void showMonitor(std::optional<Module> module) override;
    void showSettings() override;
    MonitorState monitorState() const override;

private:
    MonitorWindowController& monitor_;
    std::function<void()> showSettings_;
};

} // namespace orvane
