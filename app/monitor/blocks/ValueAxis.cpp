/*
 * Scales a chart's values and writes its labels. fit has to run whenever the series changes,
 * because marks, label widths and positions all come from the top it stores. A chart asks
 * labelWidth how much room to leave, then hands the resulting plot rectangle to y and drawLabel.
 */
#include "app/monitor/blocks/ValueAxis.h"

#include "app/widgets/TextStyle.h"

#include <QLocale>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace orvane {

double ValueAxis::topOf(std::span<const double> values, std::optional<double> maxY)
{
    if (maxY && std::isfinite(*maxY) && *maxY > 0)
        return *maxY;
    // Starting at 1 sets the floor: {0.2, 0.7} yields 1 and {3, 12} yields 12. An infinite value
    // would become the top if charted did not turn it into 0.
    double top = 1;
    for (double value : values)
        top = std::max(top, charted(value));
    return top;
}

std::vector<double> ValueAxis::marksUpTo(double top)
{
    if (!(top > 0) || !std::isfinite(top))
        return {0};
    // A step near half the top, rounded to 1, 2, 2.5 or 5 of its power of ten.
    const double raw = top / 2;
    // For a top of 12, raw is 6 and magnitude 1; the nearest candidate is 5, so the marks are 0, 5
    // and 10. The candidate 10 serves a top such as 18, where raw is 9 and the marks are 0 and 10.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    constexpr std::array steps{1.0, 2.0, 2.5, 5.0, 10.0};
    double step = steps.front() * magnitude;
    for (double candidate : steps)
        if (std::abs(candidate * magnitude - raw) < std::abs(step - raw))
            step = candidate * magnitude;
    std::vector<double> marks;
    // The tolerance keeps a last mark that rounding pushes just above the top.
    for (int i = 0; i * step <= top * (1 + 1e-9); ++i)
        marks.push_back(i * step);
    return marks;
}

double ValueAxis::charted(double value) { return std::isfinite(value) ? value : 0.0; }

QString ValueAxis::label(double value) const
{
    return labeller_ ? labeller_(value) : QLocale::c().toString(value, 'g', 3);
}

qreal ValueAxis::labelWidth(const QWidget& chart) const
{
    qreal widest = 0;
    for (double mark : marks())
        widest = std::max<qreal>(widest, chart.fontMetrics().horizontalAdvance(label(mark)));
    return widest;
}

qreal ValueAxis::y(const QRectF& plot, double value) const
{
    // topOf returns a positive top, so the division is defined. With a top of 12 and a plot from 6
    // to 84, a value of 3 gives 0.25 and lands at 64.5.
    const double fraction = std::clamp(charted(value) / top_, 0.0, 1.0);
    return plot.bottom() - fraction * plot.height();
}

void ValueAxis::drawLabel(QPainter& painter, const QWidget& chart, const QRectF& plot, qreal y, double mark) const
{
    const QFontMetricsF metrics(chart.font());
    const QRectF box(plot.right() + labelGap, y - metrics.height() / 2, chart.width() - plot.right() - labelGap,
                     metrics.height());
    painter.setPen(secondaryColor(chart));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label(mark));
}

QColor gridColor(const QWidget& widget)
{
    QColor grid = widget.palette().color(QPalette::Text);
    grid.setAlphaF(0.12f);
    return grid;
}

} // namespace orvane
