#pragma once

#include "app/prefs/SettingsParts.h"

#include <QWidget>

#include <memory>

namespace orvane {

class SettingsView;

// The one settings window: made on the first show and kept until the program ends. Closing
// only hides it; a hidden window does no work.
class SettingsWindowController {
public:
    explicit SettingsWindowController(SettingsParts parts);
    ~SettingsWindowController();

    // Makes the window on the first call (centred once), sets its title in the interface
    // language, and brings it to the front.
    void show();

    QWidget* window() const { return window_.get(); }
    SettingsView* view() const { return view_; }

    static constexpr QSize size{520, 600};

private:
    void make();

    SettingsParts parts_;
    std::unique_ptr<QWidget> window_;
    SettingsView* view_ = nullptr;
};

} // namespace orvane
