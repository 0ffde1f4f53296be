#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace orvane {

// Tabs that show each pane's symbol above its name, so that five panes fit the fixed width in
// every language (side by side, the Russian names would need scroll arrows).
class PaneTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit PaneTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* event) override;
};

// The settings window's tab widget on a `PaneTabBar`.
class PaneTabs : public QTabWidget {
    Q_OBJECT

public:
    explicit PaneTabs(QWidget* parent = nullptr);
};

} // namespace orvane
