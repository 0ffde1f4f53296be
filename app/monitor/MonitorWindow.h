#pragma once

#include "app/monitor/MonitorPage.h"

#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvane {

class MonitorNav;
class MonitorView;

// Where the window opens: the restored frame, unless there was none or it is smaller than
// the window may be, in which case 820 × 560 centred on the screen. A restored frame is fitted
// to the screen with the decorations around it, where the platform tells them: no larger than
// the screen (but not below the minimum), and moved within it.
QRect initialFrame(std::optional<QRect> restored, const QRect& screen, const QMargins& decorations = {});

// The monitor's top-level window, titled "Orvane". Closing (its close button, Ctrl+W) only
// hides it; minimising is not closing. Its content follows the model only while it can be
// seen.
class MonitorWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize minimum{680, 460};
    static constexpr QSize standard{820, 560};

    MonitorWindow(MonitorNav& nav, const PageContext& context, QWidget* parent = nullptr);

    MonitorView& view() const { return *view_; }

signals:
    // The user closed the window.
    void closing();
    // The frame moved or changed size, and has since been still for a moment.
    void frameSettled();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followVisibility();

    MonitorView* view_;
    QTimer settle_;
};

} // namespace orvane
