#include "app/tray/RimmedPainting.h"

#include "app/tray/TrayInk.h"

#include <QPainter>
#include <QImage>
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
    if (color.alpha() == 255) {
        // An opaque fill hides the inner half of the rim; no need to cut it away.
        painter.strokePath(path, QPen(TrayInk::rimFor(color), 2 * rimWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(path, color);
    } else {
        // Only the outer half of the rim, so that it does not show through a translucent colour:
        // the mark replaces the rim beneath it on a layer of its own. Cutting the rim out of the
        // path instead costs far more, text outlines most of all.
        QImage layer(painter.device()->width(), painter.device()->height(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(painter.device()->devicePixelRatioF());
        layer.fill(Qt::transparent);
        QPainter onLayer(&layer);
        onLayer.setRenderHint(QPainter::Antialiasing);
        onLayer.setWorldTransform(painter.worldTransform());
        onLayer.strokePath(path, QPen(TrayInk::rimFor(color), 2 * rimWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        onLayer.setCompositionMode(QPainter::CompositionMode_Source);
        onLayer.fillPath(path, color);
        onLayer.end();
        painter.resetTransform();
        painter.drawImage(QPointF(0, 0), layer);
    }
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
