/*
 * Paints the settings' glyph and then the symbol of the level into a transparent image, with every
 * length taken from the shorter side of the given square. Both shapes go through one helper that
 * strokes the rim before it fills. The order matters because the two boxes overlap: the dot has to
 * come last to lie on top.
 */
#include "app/tray/TrafficGlyph.h"

#include "app/settings/AppSettings.h"
#include "app/tray/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane {

namespace {

// Proportions of the menu-bar item: a 15-point glyph and a 7-point dot 2 from the right and
// 3 from the bottom of a 22-point button.
constexpr qreal glyphShare = 17.0 / 22.0;
constexpr qreal dotShare = 8.0 / 22.0;

void fillWithRim(QPainter& painter, const QPainterPath& path, const QColor& fill, qreal rim)
{
    // The stroke is centred on the outline and the fill then covers its inner half, so about half
    // of `rim` shows.
    painter.setPen(QPen(QColor(0, 0, 0, 170), rim, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
}

} // namespace

QImage trafficGlyphImage(const AppSettings& settings, Level level, QSize square, qreal pixelRatio)
{
    // The image holds device pixels while the painter works in logical units: a square of 22 at
    // ratio 2 has 44 pixels a side.
    QImage image(square * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal side = std::min(square.width(), square.height());
    const qreal rim = std::max(1.0, side / 11.0);
    const qreal glyph = side * glyphShare;
    // Shifted up and left to make room for the dot: at side 22 the glyph spans 1.18 to 18.18 and
    // the dot 13.12 to 21.12.
    const QRectF glyphBox((side - glyph) / 2 - side * 0.06, (side - glyph) / 2 - side * 0.06, glyph, glyph);
    if (const auto path = symbolPath(rawValue(settings.glyph()), glyphBox))
        fillWithRim(painter, *path, QColor(245, 245, 245), rim);

    const qreal dot = side * dotShare;
    const QRectF dotBox(side - dot - side * 0.04, side - dot - side * 0.04, dot, dot);
    if (const auto path = symbolPath(settings.levelSymbol(level), dotBox))
        fillWithRim(painter, *path, settings.levelColor(level), rim);
    return image;
}

} // namespace orvane
