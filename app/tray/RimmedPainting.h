#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

class QPainter;

namespace orvane {

// A transparent image of `size` logical pixels at the device pixel ratio.
QImage transparentCanvas(QSizeF size, qreal devicePixelRatio);

// Fills a path in `color` over its rim (see TrayInk).
void fillRimmed(QPainter& painter, const QPainterPath& path, const QColor& color);
// Strokes a path in `color` and `width` over its rim.
void strokeRimmed(QPainter& painter, const QPainterPath& path, const QColor& color, qreal width);
// Draws text over its rim with its baseline starting at `baseline`, rounded to whole device pixels.
void drawRimmedText(QPainter& painter, const QString& text, const QFont& font, QPointF baseline, const QColor& color);

// A mark filled over its rim alone on a transparent image of device pixels; `topLeft` is where
// the image's corner lies on the device. The mark replaces the rim beneath it, so that a
// translucent colour does not show the rim through.
struct RimmedStamp {
    QImage image;
    QPoint topLeft;
};

// `path` as `toDevice` maps it, on an image just large enough for it and its rim.
RimmedStamp rimmedStamp(const QPainterPath& path, const QColor& color, const QTransform& toDevice);
// Draws an image of device pixels with its corner at `topLeft` on the device, pixel for pixel,
// whatever the painter's transform.
void drawInDevicePixels(QPainter& painter, const QImage& image, QPoint topLeft);

} // namespace orvane
