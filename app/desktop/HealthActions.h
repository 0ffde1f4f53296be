#pragma once

#include "core/health/HealthAction.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace orvane {

// The desktop operations the actions hand the user to.
class DesktopActions {
public:
    virtual ~DesktopActions() = default;
    virtual void openActivityMonitor() = 0;
    virtual void openURL(const QString& address) = 0;
    // Shows a folder, given by its bytes, in the file manager; by default opens its file:// URL.
    virtual void revealFolder(const std::string& path);
};

// The ordinary application windows of a process on the desktop.
class AppWindows {
public:
    virtual ~AppWindows() = default;
    // Brings a normal window of the process to the front; false when it has none.
    virtual bool activate(int32_t pid) = 0;
    // Asks every normal window of the process to close, as its close button would; false
    // when it has none.
    virtual bool closeAll(int32_t pid) = 0;
};

// The system actions of the running program.
class SystemDesktopActions final : public DesktopActions {
public:
    void openActivityMonitor() override;
    void openURL(const QString& address) override;
    void revealFolder(const std::string& path) override;
};

// Performs a verdict's remedy the same way for the menu, the popover and the monitor.
// A process that has no application window leads to the system monitor.
class HealthActions {
public:
    HealthActions(DesktopActions& desktop, AppWindows& windows);

    void perform(HealthAction action, std::optional<int32_t> pid);

private:
    DesktopActions& desktop_;
    AppWindows& windows_;
};

} // namespace orvane
