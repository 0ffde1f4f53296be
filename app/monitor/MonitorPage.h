#pragma once

#include "app/monitor/MonSection.h"

#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace orvane {

class AppSettings;
class DesktopActions;
class HealthActions;
class MonitorFeed;

// What every page is built on: the model's published values, the settings (language, units,
// colours), the remedies of the header's and tables' buttons, and the desktop for the
// buttons that open a settings panel.
struct PageContext {
    MonitorFeed& feed;
    AppSettings& settings;
    HealthActions& actions;
    DesktopActions& desktop;
};

// One page of the monitor window: a column of blocks (header, cards, tables) 16 points apart,
// padded by 20 points, at the top of the window's scrolling detail area.
//
// A page is made afresh whenever the selection changes (makePage) and then only updated in
// place: the window calls refresh() after each publish of the model and each change of the
// settings, and once when it is shown again, never while it is hidden or minimised. refresh()
// sets every text and value anew (the language may have changed), changing only what differs,
// so that keyboard focus and hover stay where they are between ticks.
//
// A page needing more of the model than MonitorFeed offers (traffic per application, latency,
// the history) adds it there, so pages stay testable on a fixed feed.
class MonitorPage : public QWidget {
    Q_OBJECT

public:
    MonitorPage(const PageContext& context, QWidget* parent = nullptr);

    virtual void refresh() = 0;
    // Whether anyone sees the page: the window is shown and not minimised. What a page does of
    // its own accord (asking the disk for its health) waits for it.
    virtual void setLive(bool /*live*/) {}

protected:
    const PageContext& context() const { return context_; }
    QVBoxLayout& column() const { return *column_; }

private:
    PageContext context_;
    QVBoxLayout* column_;
};

// The page of a section, made by its row of pageTable(); the processor page when nothing is
// selected.
std::unique_ptr<MonitorPage> makePage(std::optional<MonSection> section, const PageContext& context,
                                      QWidget* parent = nullptr);

} // namespace orvane
