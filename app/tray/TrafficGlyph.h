#pragma once

#include "core/health/Level.h"

#include <QImage>
#include <QSize>

namespace orvane {

class AppSettings;

// The traffic-light item: the chosen glyph with the level dot at its lower right, in a square.
// No tray tints a picture, so the glyph is light with a dark rim and reads on any panel.
QImage trafficGlyphImage(const AppSettings& settings, Level level, QSize square, qreal pixelRatio);

} // namespace orvane
