#include "app/tray/RimmedPainting.h"

#include "app/tray/RimmedTextSprites.h"
#include "app/tray/TrayInk.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace orvane {

namespace {

// Width of the rim on each side of a mark, in logical pixels.
constexpr qreal rimWidth = 0.9;
// Texts drawn over their rims kept as images; the tray shows six labels and six values, and
// values come back often.
constexpr int textSpriteCapacity = 256;

QPen rimPen(const QColor& color, qreal markWidth)
{
    return QPen(TrayInk::rimFor(color), markWidth + 2 * rimWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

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
    if (color.alpha() < 255) {
        // Only the outer half of the rim, so that it does not show through: cutting the rim out
        // of the path instead costs far more, text outlines most of all.
        const RimmedStamp stamp = rimmedStamp(path, color, painter.deviceTransform());
        drawInDevicePixels(painter, stamp.image, stamp.topLeft);
        return;
    }
    // An opaque fill hides the inner half of the rim; no need to cut it away.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, rimPen(color, 0));
    painter.fillPath(path, color);
    painter.restore();
}

void strokeRimmed(QPainter& painter, const QPainterPath& path, const QColor& color, qreal width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, rimPen(color, width));
    painter.strokePath(path, QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

void drawRimmedText(QPainter& painter, const QString& text, const QFont& font, QPointF baseline, const QColor& color)
{
    // Painting happens on one thread; the instance per thread keeps tests that paint elsewhere apart.
    thread_local RimmedTextSprites sprites(textSpriteCapacity);
    sprites.draw(painter, text, font, baseline, color);
}

RimmedStamp rimmedStamp(const QPainterPath& path, const QColor& color, const QTransform& toDevice)
{
    // Round joins and caps: the rim reaches half its width beyond the outline, and antialiasing
    // a pixel beyond that.
    const QRectF reach = path.boundingRect().adjusted(-rimWidth, -rimWidth, rimWidth, rimWidth);
    const QRect pixels = toDevice.mapRect(reach).toAlignedRect().adjusted(-1, -1, 1, 1);
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter onImage(&image);
    onImage.setRenderHint(QPainter::Antialiasing);
    onImage.setTransform(toDevice * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
    onImage.strokePath(path, rimPen(color, 0));
    onImage.setCompositionMode(QPainter::CompositionMode_Source);
    onImage.fillPath(path, color);
    return {image, pixels.topLeft()};
}

void drawInDevicePixels(QPainter& painter, const QImage& image, QPoint topLeft)
{
    painter.save();
    painter.resetTransform();
    const qreal ratio = painter.device()->devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawImage(topLeft, image);
    painter.restore();
}

} // namespace orvane
