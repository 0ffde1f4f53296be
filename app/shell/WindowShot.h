#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace orvane {

// The visible window with the largest frame; of equal ones the first. None when no window
// is visible.
QWidget* largestVisibleWindow(const QList<QWidget*>& windows);

// Writes a PNG of the largest visible top-level window's own surface to `path`; the window
// manager's title bar is not part of it. False when nothing was written.
bool captureLargestWindow(const QString& path);

} // namespace orvane
