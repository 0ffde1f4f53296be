/*
 * Hosts the view in a popup that closes on an outside click. toggle hides an open window, ignores
 * a request within 350 ms of closing, and otherwise calls openAt, which sizes, places and shows
 * it. Each hide restarts the timer that toggle reads.
 */
#include "app/tray/PopoverWindow.h"

#include "app/tray/PopoverPlacement.h"
#include "app/tray/PopoverView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Longer than a click's press-to-release, shorter than a deliberate second click.
constexpr qint64 sameClickMs = 350;

QRect availableAround(QPoint point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

} // namespace

PopoverWindow::PopoverWindow(PopoverView* view, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), view_(view)
{
    setObjectName(QStringLiteral("popoverWindow"));
    setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the window at the layout's size hint as the view's rows and card change.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    view_->setParent(this);
    layout->addWidget(view_);
}

void PopoverWindow::toggle(const QRect& icon)
{
    if (isVisible()) {
        hide();
        return;
    }
    if (sinceClosed_.isValid() && sinceClosed_.elapsed() < sameClickMs)
        return;
    openAt(icon);
}

void PopoverWindow::openAt(const QRect& icon)
{
    // The placement below uses size(), so the size has to be settled first.
    adjustSize();
    const QPoint pointer = QCursor::pos();
    const QRect screen = availableAround(icon.isValid() ? icon.center() : pointer);
    // Wayland gives clients no dependable global pointer position, so the top right corner is
    // used.
    if (!icon.isValid() && QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        move(screen.right() + 1 - width(), screen.top());
    else
        move(popoverOrigin(icon, pointer, size(), screen));
    show();
    raise();
    activateWindow();
}

void PopoverWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    sinceClosed_.start();
    emit closed();
}

} // namespace orvane
