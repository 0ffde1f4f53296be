#pragma once

#include "app/monitor/MonitorPage.h"

#include <QWidget>

#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace orvane {

class MonitorNav;
class MonitorSidebar;

// The window's content: the sidebar on the left, the selected page in a scrolling column on
// the right. It follows the model and the settings only while live, so a hidden or minimised
// window does no work at all.
class MonitorView : public QWidget {
    Q_OBJECT

public:
    MonitorView(MonitorNav& nav, const PageContext& context, QWidget* parent = nullptr);
    ~MonitorView() override;

    // Live: updates on every publish and settings change, starting with one now.
    void setLive(bool live);
    bool live() const { return live_; }
    void refresh();

    MonitorSidebar& sidebar() const { return *sidebar_; }
    MonitorPage* page() const { return page_; }

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void showSelection();

    MonitorNav& nav_;
    PageContext context_;
    MonitorSidebar* sidebar_;
    QScrollArea* detail_;
    QVBoxLayout* pageColumn_;
    MonitorPage* page_ = nullptr;
    bool live_ = false;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace orvane
