#include "app/tray/RimmedPainting.h"

#include "app/tray/TrayInk.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

#include <cmath>

namespace orvane {

namespace {

// Width of the rim on each side of a mark, in logical pixels.
constexpr qreal rimWidth = 0.9;

} // namespace

QImage transparentCanvas(QSizeF size, qreal devicePixelRatio)
{
    QImage image(qMax(1, int(std::ceil(size.width() * devicePixelRatio))),
                 qMax(1, int(std::ceil(size.height() * devicePixelRatio))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

void fillRimmed(QPainter& painter, const QPainterPath& path, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the outer half of the rim, so that it does not show through a translucent colour.
    QPainterPathStroker stroker;
    stroker.setWidth(2 * rimWidth);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath rim = stroker.createStroke(path).united(path).subtracted(path);
    painter.fillPath(rim, TrayInk::rimFor(color));
    painter.fillPath(path, color);
    painter.restore();
}

void strokeRimmed(QPainter& painter, const QPainterPath& path, const QColor& color, qreal width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path,
                       QPen(TrayInk::rimFor(color), width + 2 * rimWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(path, QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

void drawRimmedText(QPainter& painter, const QString& text, const QFont& font, QPointF baseline, const QColor& color)
{
    QPainterPath path;
    path.addText(baseline, font, text);
    fillRimmed(painter, path, color);
}

} // namespace orvane
