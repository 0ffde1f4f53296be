#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace orvane {

// Where the popover's top-left corner goes: centred under the tray icon, or above it when the
// icon is in the lower half of the screen (a bottom panel); at the pointer when the tray gives
// no icon geometry; always inside the screen's available area.
QPoint popoverOrigin(const QRect& icon, QPoint pointer, QSize size, const QRect& screen);

} // namespace orvane
