#include "app/monitor/MonitorWindow.h"

#include "app/monitor/MonitorView.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// A move or resize is saved once the frame has been still this long, not at every step of a drag.
constexpr int settleMs = 500;

} // namespace

namespace {

// The start of a span of `length` moved as little as it takes to lie within [low, low + room),
// or to start at `low` when it is longer than that.
int within(int start, int length, int low, int room) { return std::max(low, std::min(start, low + room - length)); }

} // namespace

QRect initialFrame(std::optional<QRect> restored, const QRect& screen, const QMargins& decorations)
{
    const QSize min = MonitorWindow::minimum;
    if (!restored || restored->width() < min.width() || restored->height() < min.height()) {
        QRect frame(QPoint(0, 0), MonitorWindow::standard);
        frame.moveCenter(screen.center());
        return frame;
    }
    // A frame saved on a larger screen, or edited, could otherwise ask for a window far beyond
    // any screen, which costs its whole area in memory.
    const QRect outer = restored->marginsAdded(decorations);
    const QSize size = outer.size().boundedTo(screen.size());
    const QRect fitted = QRect(within(outer.x(), size.width(), screen.x(), screen.width()),
                               within(outer.y(), size.height(), screen.y(), screen.height()), size.width(), size.height())
                             .marginsRemoved(decorations);
    return {fitted.topLeft(), fitted.size().expandedTo(min)};
}

MonitorWindow::MonitorWindow(MonitorNav& nav, const PageContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("monitorWindow"));
    setWindowTitle(QStringLiteral("Orvane"));
    view_ = new MonitorView(nav, context, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    auto* closeKey = new QShortcut(QKeySequence::Close, this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);

    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, &MonitorWindow::frameSettled);
}

void MonitorWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    settle_.stop();
    emit closing();
}

void MonitorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followVisibility();
}

void MonitorWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    followVisibility();
}

void MonitorWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        followVisibility();
}

void MonitorWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (isVisible())
        settle_.start();
}

void MonitorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible())
        settle_.start();
}

// Nobody sees a hidden or minimised window: it takes no updates until it is back.
void MonitorWindow::followVisibility() { view_->setLive(isVisible() && !isMinimized()); }

} // namespace orvane
