#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace orvane {

// Tabs that show each pane's symbol above its name, so that five panes fit the fixed width in
// every language (side by side, the Russian names would need scroll arrows). When the names
// are still too wide for the bar, as at a large interface font, the longest give way first and
// end in "…", with the whole name as the tab's tool tip.
class PaneTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit PaneTabBar(QWidget* parent = nullptr);

    // The name as drawn in its tab now.
    QString shownText(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void tabLayoutChange() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSize tabSizeFor(int nameWidth) const;
};

// The settings window's tab widget on a `PaneTabBar`.
class PaneTabs : public QTabWidget {
    Q_OBJECT

public:
    explicit PaneTabs(QWidget* parent = nullptr);
};

} // namespace orvane
