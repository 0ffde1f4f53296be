/*
 * Draws rimmed text by copying a cached image: draw splits the painter's transform into a
 * whole-pixel start and a shape without translation, so text that only moves reuses its sprite.
 */
#include "app/tray/RimmedTextSprites.h"

#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace orvane {

RimmedTextSprites::RimmedTextSprites(int capacity) : sprites_(capacity) {}

void RimmedTextSprites::draw(QPainter& painter, const QString& text, const QFont& font, QPointF baseline,
                             const QColor& color)
{
    const QTransform toDevice = painter.deviceTransform();
    const QPoint start = toDevice.map(baseline).toPoint();
    const QTransform shape(toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), 0, 0);
    const RimmedStamp sprite = spriteFor({text, font.key(), color.rgba64(), shape}, font, color);
    drawInDevicePixels(painter, sprite.image, start + sprite.topLeft);
}

RimmedStamp RimmedTextSprites::spriteFor(const Key& key, const QFont& font, const QColor& color)
{
    if (const RimmedStamp* kept = sprites_.object(key))
        return *kept;
    QPainterPath outline;
    outline.addText(QPointF(0, 0), font, key.text);
    auto made = std::make_unique<RimmedStamp>(rimmedStamp(outline, color, key.shape));
    // Copied before the insert, because QCache takes ownership and may delete the object at once
    // when it does not fit; the copied image shares its pixels.
    const RimmedStamp sprite = *made;
    sprites_.insert(key, made.release());
    return sprite;
}

} // namespace orvane
