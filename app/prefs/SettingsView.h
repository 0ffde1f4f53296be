#pragma once

#include "app/prefs/SettingsParts.h"

#include <QWidget>

class QTabWidget;

namespace orvane {

// The settings window's content: the five panes as tabs. Built anew, with every text looked up
// again, when the interface language changes, whatever changed it.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(SettingsParts parts, QWidget* parent = nullptr);

    QTabWidget& tabs() const { return *tabs_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void rebuild();

    SettingsParts parts_;
    QTabWidget* tabs_ = nullptr;
};

} // namespace orvane
