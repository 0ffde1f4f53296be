#pragma once

#include "app/prefs/SettingsParts.h"
#include "app/settings/OptionEnums.h"

#include <QWidget>

class QTabWidget;

namespace orvane {

// The settings window's content: the five panes as tabs. Built anew, with every text looked up
// again, when the interface language setting changes, whatever changed it.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(SettingsParts parts, QWidget* parent = nullptr);

    QTabWidget& tabs() const { return *tabs_; }

private:
    void build();
    void followLanguage();
    void rebuild();

    SettingsParts parts_;
    Lang builtLang_;
    bool rebuildQueued_ = false;
    QTabWidget* tabs_ = nullptr;
};

} // namespace orvane
