/*
 * Lays out tray images in a square of `side` logical units. The module image stacks label and
 * value and adds the chart only when enough height is left. The mini image takes its value and
 * chart from the one leading entry, but colours its dot by the highest level among the entries.
 * What the square leaves out is kept by the text that joins every entry.
 */
#include "app/tray/TrayFitting.h"

#include "app/tray/FittedText.h"
#include "app/tray/RimmedPainting.h"
#include "app/tray/StatusImages.h"

#include <QPainter>

#include <algorithm>

namespace orvane {

namespace {

constexpr int unknownTraySide = 22;
constexpr qreal smallestChart = 5;
constexpr qreal tallestChart = 14;
constexpr qreal dotSize = 6;

// Draws the text centred across the square with its capitals' top at `top`.
void drawCentred(QPainter& painter, const FittedText& line, qreal top, int side, const QColor& color)
{
    // The text is placed by its baseline, which lies one capital height below the wanted top.
    drawRimmedText(painter, line.text, line.font, {(side - line.width) / 2, top + line.capHeight}, color);
}

void fillDot(QPainter& painter, const QRectF& rect, const QColor& color)
{
    QPainterPath oval;
    oval.addEllipse(rect);
    fillRimmed(painter, oval, color);
}

// Relies on the order of the Level values, a greater one being worse. An empty list gives ok.
Level highestLevel(const std::vector<MiniEntry>& entries)
{
    Level highest = Level::ok;
    for (const MiniEntry& entry : entries)
        highest = std::max(highest, entry.level);
    return highest;
}

} // namespace

int traySide(const QRect& iconGeometry)
{
    // A missing geometry would otherwise give a side of zero or less. A valid 24 by 30 icon gives
    // 24.
    if (!iconGeometry.isValid() || iconGeometry.isEmpty())
        return unknownTraySide;
    return std::min(iconGeometry.width(), iconGeometry.height());
}

QImage fittedModuleImage(Level level, const ModuleImageData& data, const QString& value, int side, const TrayInk& ink,
                         qreal dpr)
{
    QImage image = transparentCanvas({qreal(side), qreal(side)}, dpr);
    QPainter painter(&image);
    const qreal inner = side - 2;
    const FittedText label = fitText(data.label, 8, inner, labelFont);
    const FittedText number = fitText(value, 11, inner, valueFont);
    const qreal labelGap = 3;
    const qreal texts = label.capHeight + labelGap + number.capHeight;
    const qreal room = inner - texts - 2;
    // With capital heights of 6 and 8 the texts take 17. Side 22 then leaves 20 - 17 - 2 = 1, too
    // little for a chart; side 40 leaves 19, which is capped at 14.
    const qreal chart = data.series.empty() || room < smallestChart ? 0 : std::min(room, tallestChart);
    // The gap of 2 counts only with a chart, so the texts alone are still centred in height.
    const qreal block = texts + (chart > 0 ? 2 + chart : 0);
    const qreal top = (side - block) / 2;
    const QColor valueColor = markColor(level, ink);
    drawCentred(painter, label, top, side, ink.secondaryLabel());
    drawCentred(painter, number, top + label.capHeight + labelGap, side, valueColor);
    if (chart > 0)
        drawSpark(painter, data.series, valueColor, QRectF(1, top + texts + 2, inner, chart), ink);
    return image;
}

const MiniEntry* leadingEntry(const std::vector<MiniEntry>& entries)
{
    const MiniEntry* leading = nullptr;
    // The strict comparison keeps the first of equal entries. The result points into the caller's
    // vector and is valid only while that vector is unchanged.
    for (const MiniEntry& entry : entries)
        if (!leading || entry.level > leading->level)
            leading = &entry;
    return leading;
}

QImage fittedMiniImage(const std::vector<MiniEntry>& entries, MiniStyle style, int side, const TrayInk& ink,
                       qreal dpr)
{
    QImage image = transparentCanvas({qreal(side), qreal(side)}, dpr);
    QPainter painter(&image);
    const QColor dotColor = ink.level(highestLevel(entries));
    const MiniEntry* entry = leadingEntry(entries);
    const QRectF cornerDot(side - dotSize - 1, side - dotSize - 1, dotSize, dotSize);
    if (!entry) {
        fillDot(painter, cornerDot, dotColor);
        return image;
    }
    const QColor color = markColor(entry->level, ink);
    // At side 22 the chart is 13 wide and ends at 14; the dot starts at 15, which leaves a gap of
    // 1.
    const qreal chartWidth = side - dotSize - 3;
    switch (style) {
    case MiniStyle::graph:
        drawSpark(painter, entry->data.series, color, QRectF(1, 2, chartWidth, side - 4), ink);
        fillDot(painter, QRectF(side - dotSize - 1, (side - dotSize) / 2, dotSize, dotSize), dotColor);
        break;
    case MiniStyle::number: {
        const FittedText number = fitText(entry->value, 11, side - 2, valueFont);
        // Centred in the height above the dot: at side 22 a capital height of 8 gives a top of 4
        // and a baseline at 12, clear of the dot at 15.
        drawCentred(painter, number, (side - dotSize - number.capHeight) / 2, side, color);
        fillDot(painter, cornerDot, dotColor);
        break;
    }
    case MiniStyle::both: {
        const FittedText number = fitText(entry->value, 11, side - 2, valueFont);
        const qreal top = 2;
        drawCentred(painter, number, top, side, color);
        const qreal chartTop = top + number.capHeight + 2;
        const QRectF chart(1, chartTop, chartWidth, side - 1 - chartTop);
        // At side 22 a capital height of 8 leaves a chart from 12 to 21, so 9 high. When it is too
        // low, only the drawing is skipped: the rectangle still places the dot.
        if (chart.height() >= smallestChart)
            drawSpark(painter, entry->data.series, color, chart, ink);
        fillDot(painter, QRectF(side - dotSize - 1, chart.center().y() - dotSize / 2, dotSize, dotSize), dotColor);
        break;
    }
    }
    return image;
}

QString fullValuesText(const std::vector<MiniEntry>& entries)
{
    QStringList lines;
    for (const MiniEntry& entry : entries)
        lines << entry.data.label + u' ' + entry.value;
    return lines.join(u'\n');
}

} // namespace orvane
