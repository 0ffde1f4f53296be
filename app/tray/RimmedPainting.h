#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace orvane {

// A transparent image of `size` logical pixels at the device pixel ratio.
QImage transparentCanvas(QSizeF size, qreal devicePixelRatio);

// Fills a path in `color` over its rim (see TrayInk).
void fillRimmed(QPainter& painter, const QPainterPath& path, const QColor& color);
// Strokes a path in `color` and `width` over its rim.
void strokeRimmed(QPainter& painter, const QPainterPath& path, const QColor& color, qreal width);
// Draws text with its baseline starting at `baseline`, over its rim.
void drawRimmedText(QPainter& painter, const QString& text, const QFont& font, QPointF baseline, const QColor& color);

} // namespace orvane
