#pragma once

#include "app/widgets/Symbols.h"

#include <QPainterPath>
#include <QRectF>

namespace orvane {

// The outline of a level shape filling the square `box`.
QPainterPath levelShapePath(SymbolShape shape, const QRectF& box);

} // namespace orvane
