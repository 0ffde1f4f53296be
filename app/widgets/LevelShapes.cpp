/*
 * Builds the outlines of the level shapes, scaled from the width of a square box. levelShapePath
 * picks the builder, and a glyph gives an empty path because its outline comes from the icon font.
 * The pixel ratio matters to the octagon alone, which loses its mark when small.
 */
#include "app/widgets/LevelShapes.h"

#include <QPolygonF>
#include <QtMath>

namespace orvane {

namespace {

// Below this size in device pixels the exclamation mark would be a smudge; the octagon alone
// stays distinct. A dot of 7 logical pixels has 14 at twice the density, room enough.
constexpr qreal smallestMarkedOctagon = 10;

QPainterPath disc(const QRectF& box)
{
    QPainterPath path;
    const qreal inset = box.width() / 16;
    path.addEllipse(box.adjusted(inset, inset, -inset, -inset));
    return path;
}

QPainterPath triangle(const QRectF& box)
{
    // An equilateral triangle is lower than its square: in a box 16 wide it is about 13.86 high
    // and starts about 1.07 below the top, which centres it.
    const qreal side = box.width();
    const qreal height = side * qSqrt(3.0) / 2;
    const qreal top = box.top() + (box.height() - height) / 2;
    QPainterPath path;
    path.addPolygon(QPolygonF{{QPointF(box.center().x(), top), QPointF(box.right(), top + height),
                               QPointF(box.left(), top + height)}});
    path.closeSubpath();
    return path;
}

QPainterPath octagon(const QRectF& box)
{
    const QPointF centre = box.center();
    // Half the width reaches the flat sides; the corners lie further out, at about 8.66 in a box
    // 16 wide. Starting at 22.5 degrees lays four sides on the box's edges.
    const qreal radius = box.width() / 2 / qCos(M_PI / 8);
    QPolygonF corners;
    for (int i = 0; i < 8; ++i) {
        const qreal angle = M_PI / 8 + i * M_PI / 4;
        corners << centre + QPointF(radius * qCos(angle), radius * qSin(angle));
    }
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    return path;
}

QPainterPath exclamationMark(const QRectF& box)
{
    // In sixteenths of the box, the bar runs from 3.5 to 9.5 and the dot from 10.6 to 13, so a gap
    // stays between them.
    const qreal unit = box.width() / 16;
    const qreal x = box.center().x();
    QPainterPath mark;
    mark.addRoundedRect(QRectF(x - unit, box.top() + 3.5 * unit, 2 * unit, 6 * unit), unit, unit);
    mark.addEllipse(QPointF(x, box.top() + 11.8 * unit), 1.2 * unit, 1.2 * unit);
    return mark;
}

} // namespace

QPainterPath levelShapePath(SymbolShape shape, const QRectF& box, qreal devicePixelRatio)
{
    switch (shape) {
    case SymbolShape::disc:
        return disc(box);
    case SymbolShape::triangle:
        return triangle(box);
    case SymbolShape::octagonMark:
        if (box.width() * devicePixelRatio < smallestMarkedOctagon)
            return octagon(box);
        // The mark is a hole in the octagon, so one fill colour is enough and the background shows
        // through.
        return octagon(box).subtracted(exclamationMark(box));
    case SymbolShape::glyph:
        break;
    }
    return {};
}

} // namespace orvane
