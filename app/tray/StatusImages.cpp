/*
 * Paints the tray item pictures on transparent images: one module's chart, label and value, a row
 * of modules with a level dot, or a glyph with a level dot. The two status bar layouts work out
 * their width first, then place their marks with helpers that measure up from the bottom edge,
 * while the square one scales its boxes from its side. Chart values pass through sparkPoints,
 * which turns them into coordinates, before drawSpark paints them.
 */
#include "app/tray/StatusImages.h"

#include "app/settings/LevelStyle.h"
#include "app/tray/RimmedPainting.h"
#include "app/widgets/Symbols.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr qreal fullChartWidth = 18;
constexpr qreal miniChartWidth = 22;
constexpr qreal miniTextWidth = 30;
constexpr qreal sparkPointSpacing = 1.5;

// The baseline of text whose line box has its bottom `y` above the image's bottom edge.
qreal baselineAbove(qreal y, const QFontMetricsF& metrics, qreal imageHeight)
{
    return imageHeight - y - metrics.descent();
}

// A rectangle given by its bottom-left corner above the image's bottom edge.
QRectF fromBottom(qreal x, qreal y, qreal width, qreal height, qreal imageHeight)
{
    // For a chart at y 2 and 14 high in an image 18 high, the top is 18 - 2 - 14 = 2, so it spans
    // 2 to 16.
    return QRectF(x, imageHeight - y - height, width, height);
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Scales the alpha the colour already has: 0.5 with a factor of 0.3 gives 0.15.
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

qreal clampedValue(double v)
{
    // std::clamp would hand NaN back, since comparisons with it are false, and the point would
    // have no usable coordinate.
    if (std::isnan(v))
        return 0;
    return std::clamp(v, 0.0, 1.0);
}

void fillLevelOval(QPainter& painter, const QRectF& rect, const QColor& color)
{
    QPainterPath oval;
    oval.addEllipse(rect);
    fillRimmed(painter, oval, color);
}

} // namespace

QFont labelFont(qreal pixelSize)
{
    QFont font = QGuiApplication::font();
    // Qt refuses pixel sizes below 1, so a size that rounds to 0 is raised.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont valueFont(qreal pixelSize)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Medium);
    return font;
}

QColor markColor(Level level, const TrayInk& ink) { return level == Level::ok ? ink.label() : ink.level(level); }

std::vector<QPointF> sparkPoints(const std::vector<double>& series, const QRectF& rect)
{
    // A width of 18 fits 12 values, so of 60 the first 48 are skipped. A shorter series is taken
    // whole; the comparison comes first because the unsigned subtraction would wrap.
    const auto fitting = static_cast<std::size_t>(rect.width() / sparkPointSpacing);
    const std::size_t first = series.size() >= fitting ? series.size() - fitting : 0;
    const std::size_t count = series.size() - first;
    if (count < 2)
        return {};
    // At least two points remain here, so the divisor is not zero. Twelve points in a width of 18
    // lie 18 / 11, about 1.64, apart, with the first and last on the edges.
    const qreal step = rect.width() / qreal(count - 1);
    std::vector<QPointF> points;
    points.reserve(count);
    // One pixel stays free above and below: in a rectangle from 2 to 16, value 0 lies at 15 and
    // value 1 at 3.
    for (std::size_t i = 0; i < count; ++i)
        points.emplace_back(rect.left() + qreal(i) * step,
                            rect.bottom() - 1 - clampedValue(series[first + i]) * (rect.height() - 2));
    return points;
}

void drawSpark(QPainter& painter, const std::vector<double>& series, const QColor& color, const QRectF& rect,
               const TrayInk& ink)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The background does not depend on the points, so a series too short for a line still shows
    // an empty chart.
    painter.setBrush(withAlpha(ink.label(), 0.15));
    painter.drawRoundedRect(rect, 2, 2);
    const std::vector<QPointF> points = sparkPoints(series, rect);
    if (!points.empty()) {
        QPainterPath line(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            line.lineTo(points[i]);
        // The area is a copy taken down to both bottom corners, so the line itself stays open and
        // its stroke does not run along the edges. It is filled first to leave the line and its
        // rim on top.
        QPainterPath area = line;
        area.lineTo(rect.right(), rect.bottom());
        area.lineTo(rect.left(), rect.bottom());
        area.closeSubpath();
        painter.fillPath(area, withAlpha(color, 0.3));
        strokeRimmed(painter, line, color, 1.2);
    }
    painter.restore();
}

QImage moduleImage(Level level, const ModuleImageData& data, const QString& value, const TrayInk& ink, qreal dpr)
{
    const QFont labelF = labelFont();
    const QFont valueF = valueFont();
    const QFontMetricsF labelMetrics(labelF);
    const QFontMetricsF valueMetrics(valueF);
    const qreal chart = data.series.empty() ? 0 : fullChartWidth;
    // The floor of 30 keeps the width steady while short values change: 30 + 18 + 4 + 2 = 54 with
    // a chart, 32 without one. A wider value or label still widens the image.
    const qreal width = std::max(std::max(valueMetrics.horizontalAdvance(value), 30.0), labelMetrics.horizontalAdvance(data.label))
                        + chart + (chart > 0 ? 4 : 0) + 2;
    const qreal h = statusImageHeight;
    QImage image = transparentCanvas({std::ceil(width), h}, dpr);
    QPainter painter(&image);
    const QColor valueColor = markColor(level, ink);
    qreal x = 0;
    if (chart > 0) {
        drawSpark(painter, data.series, valueColor, fromBottom(0, 2, chart, 14, h), ink);
        x = chart + 4;
    }
    drawRimmedText(painter, data.label, labelF, {x, baselineAbove(10, labelMetrics, h)}, ink.secondaryLabel());
    drawRimmedText(painter, value, valueF, {x, baselineAbove(-1, valueMetrics, h)}, valueColor);
    return image;
}

QImage combinedMiniImage(const std::vector<MiniEntry>& entries, MiniStyle style, const TrayInk& ink, qreal dpr)
{
    const qreal chart = style == MiniStyle::number ? 0 : miniChartWidth;
    const qreal text = style == MiniStyle::graph ? 0 : miniTextWidth;
    const qreal gap = style == MiniStyle::both ? 3 : 0;
    const qreal h = statusImageHeight;
    // With both, a module takes 22 + 3 + 30 + 6 = 61, so two modules and the 9 for the dot give
    // 131. With no entries the floor of 18 applies.
    const qreal width = std::max(qreal(entries.size()) * (chart + gap + text + 6) + 9, 18.0);
    QImage image = transparentCanvas({width, h}, dpr);
    QPainter painter(&image);
    const QFont font = valueFont();
    const QFontMetricsF metrics(font);
    Level highest = Level::ok;
    qreal x = 0;
    for (const MiniEntry& entry : entries) {
        highest = std::max(highest, entry.level);
        const QColor color = markColor(entry.level, ink);
        if (chart > 0) {
            drawSpark(painter, entry.data.series, color, fromBottom(x, 2, chart, 14, h), ink);
            x += chart + gap;
        }
        if (text > 0) {
            // Right-aligned in a slot of fixed width, so the next module keeps its place when the
            // value's length changes.
            const qreal w = metrics.horizontalAdvance(entry.value);
            const qreal y = (h - metrics.height()) * 0.5;
            drawRimmedText(painter, entry.value, font, {x + text - w, baselineAbove(y, metrics, h)}, color);
            x += text;
        }
        x += 6;
    }
    // The dot is painted last, once all entries have been compared; it lies 6 to 12 from the top,
    // the middle of the 18.
    fillLevelOval(painter, fromBottom(width - 7, 6, 6, 6, h), ink.level(highest));
    return image;
}

QImage trafficImage(Glyph glyph, Level level, bool colorBlind, int side, const TrayInk& ink, qreal dpr)
{
    QImage image = transparentCanvas({qreal(side), qreal(side)}, dpr);
    QPainter painter(&image);
    // The glyph and the dot keep their sizes on a status bar 22 high: 15 and 7, with the dot
    // 2 in from the right edge and 3 up from the bottom.
    const qreal scale = side / 22.0;
    const qreal glyphBox = 18 * scale; // the icon font draws its glyphs in 20 of 24 units
    const QRectF glyphRect((side - glyphBox) / 2, (side - glyphBox) / 2, glyphBox, glyphBox);
    if (const auto path = symbolPath(rawValue(glyph), glyphRect, dpr))
        fillRimmed(painter, *path, ink.label());
    // At a side of 22 the dot covers 13 to 20 across and 12 to 19 down; at 44 these double. It is
    // filled after the glyph and so lies over it.
    const qreal dot = 7 * scale;
    const QRectF dotRect(side - 2 * scale - dot, side - 3 * scale - dot, dot, dot);
    if (const auto path = symbolPath(levelSymbol(colorBlind, level), dotRect, dpr))
        fillRimmed(painter, *path, ink.level(level));
    return image;
}

} // namespace orvane
