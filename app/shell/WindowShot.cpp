/*
 * Picks one window from the application's top-level widgets by frame area, renders it into a
 * pixmap and saves that; no visible window, an empty picture or a failed save gives false.
 */
#include "app/shell/WindowShot.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

namespace orvane {

QWidget* largestVisibleWindow(const QList<QWidget*>& windows)
{
    QWidget* pick = nullptr;
    // Starts below zero so that even a visible window with an empty frame is picked.
    qint64 pickArea = -1;
    for (QWidget* window : windows) {
        if (!window->isVisible())
            continue;
        const QRect frame = window->frameGeometry();
        // Widened before multiplying, so a huge frame cannot overflow int.
        const qint64 area = qint64(frame.width()) * frame.height();
        if (area > pickArea) {
            pick = window;
            pickArea = area;
        }
    }
    return pick;
}

bool captureLargestWindow(const QString& path)
{
    QWidget* window = largestVisibleWindow(QApplication::topLevelWidgets());
    if (!window)
        return false;
    const QPixmap picture = window->grab();
    return !picture.isNull() && picture.save(path, "PNG");
}

} // namespace orvane
