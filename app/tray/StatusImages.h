#pragma once

#include "app/settings/OptionEnums.h"
#include "app/tray/ModuleImageData.h"
#include "app/tray/TrayInk.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <vector>

class QPainter;

namespace orvane {

// The status item images as laid out for a status bar 18 points high: images are drawn
// afresh on every refresh from the data of that refresh, at the device pixel ratio.
// Rectangles here are in the image's own coordinates, origin at the top left.

inline constexpr qreal statusImageHeight = 18;

// A module's own item in full mode: its chart, short label and value.
QImage moduleImage(Level level, const ModuleImageData& data, const QString& value, const TrayInk& ink, qreal dpr);
// The main item in mini mode: a chart, a value or both per module, and the level dot.
QImage combinedMiniImage(const std::vector<MiniEntry>& entries, MiniStyle style, const TrayInk& ink, qreal dpr);
// The traffic-light item, a square of `side`: the chosen glyph with the level dot over its corner.
QImage trafficImage(Glyph glyph, Level level, bool colorBlind, int side, const TrayInk& ink, qreal dpr);

// The fonts of the images: the labels and the values.
QFont labelFont(qreal pixelSize = 8);
QFont valueFont(qreal pixelSize = 11);

// The points of a small area chart of 0..1 values in `rect`: the newest values that fit one
// per 1.5 pixels, none when fewer than two remain.
std::vector<QPointF> sparkPoints(const std::vector<double>& series, const QRectF& rect);
// Draws that chart: a faint background, the area under the line and the line.
void drawSpark(QPainter& painter, const std::vector<double>& series, const QColor& color, const QRectF& rect,
               const TrayInk& ink);

// The colour of a module's mark: the label colour while it is ok, else its level's colour.
QColor markColor(Level level, const TrayInk& ink);

} // namespace orvane
