/*
 * Draws a row of bars from the busy fractions given to setCores, which stores them and asks for a
 * repaint. Painting takes each bar from barRect, which combines the widths of coreColumns with the
 * height of coreBarHeight. The geometry is worked out anew each time, so a resize leaves nothing
 * stale.
 */
#include "app/monitor/blocks/CoreBars.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr qreal columnHeight = 60;
constexpr qreal minimumBar = 2;
constexpr qreal wideGap = 3;
constexpr qreal cornerRadius = 2;

} // namespace

CoreColumns coreColumns(int count, qreal width)
{
    if (count <= 0 || width <= 0)
        return {};
    if (count == 1)
        return {width, 0};
    const qreal gaps = count - 1;
    // One pixel per bar is set aside first and the gaps share the rest: 8 bars in 100 get gaps of
    // 3 and are 9.875 wide, 64 bars get gaps of 36 / 63, about 0.57, and are 1 wide.
    const qreal gap = std::clamp((width - count) / gaps, 0.0, wideGap);
    return {std::max<qreal>((width - gap * gaps) / count, 0), gap};
}

qreal coreBarHeight(double busy)
{
    const double fraction = std::isfinite(busy) ? std::clamp(busy, 0.0, 1.0) : 0.0;
    return std::max(minimumBar, fraction * columnHeight);
}

CoreBars::CoreBars(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CoreBars::setCores(std::vector<double> cores)
{
    if (cores == cores_)
        return;
    // Both size hints depend on the number of cores, so the layout must hear of a new count.
    const bool countChanged = cores.size() != cores_.size();
    cores_ = std::move(cores);
    if (countChanged)
        updateGeometry();
    update();
}

// The index must be below the number of cores; it is not checked.
QRectF CoreBars::barRect(std::size_t index) const
{
    const CoreColumns columns = coreColumns(int(cores_.size()), width());
    const qreal h = coreBarHeight(cores_[index]);
    return {index * (columns.bar + columns.gap), height() - h, columns.bar, h};
}

QSize CoreBars::sizeHint() const { return {int(cores_.size() * (wideGap + 8)), int(columnHeight)}; }
// Every core keeps a pixel; the card grows rather than letting bars vanish.
QSize CoreBars::minimumSizeHint() const { return {int(cores_.size()), int(columnHeight)}; }

void CoreBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Highlight));
    for (std::size_t i = 0; i < cores_.size(); ++i)
        painter.drawRoundedRect(barRect(i), cornerRadius, cornerRadius);
}

} // namespace orvane
