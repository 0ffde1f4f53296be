#pragma once

#include "app/widgets/Symbols.h"

#include <QPainterPath>
#include <QRectF>

namespace orvane {

// The outline of a level shape filling the square `box`, for a device of `devicePixelRatio`
// pixels to a logical one: what a shape can show depends on the pixels it gets.
QPainterPath levelShapePath(SymbolShape shape, const QRectF& box, qreal devicePixelRatio);

} // namespace orvane
