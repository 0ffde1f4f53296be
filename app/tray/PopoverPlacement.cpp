/*
 * Centres the popover on its anchor, picks the side towards the middle of the screen and then
 * clamps the corner.
 */
#include "app/tray/PopoverPlacement.h"

#include <algorithm>

namespace orvane {

namespace {

constexpr int gap = 4;

} // namespace

QPoint popoverOrigin(const QRect& icon, QPoint pointer, QSize size, const QRect& screen)
{
    const QRect anchor = icon.isValid() && !icon.isEmpty() ? icon : QRect(pointer, QSize(1, 1));
    const bool upwards = anchor.center().y() > screen.center().y();
    int x = anchor.center().x() - size.width() / 2;
    int y = upwards ? anchor.top() - gap - size.height() : anchor.bottom() + 1 + gap;
    // The inner max keeps clamp's upper bound from falling below the lower one when the popover is
    // larger than the screen.
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return {x, y};
}

} // namespace orvane
