#include "app/monitor/blocks/Spark.h"

#include "app/widgets/TextStyle.h"
#include "app/widgets/AccessibleTexts.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace orvane {

namespace {

constexpr int chartHeight = 90;
constexpr qreal edge = 6;       // room above the top mark and below zero for the labels
constexpr qreal labelGap = 6;

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

} // namespace

double sparkTop(std::span<const double> values, std::optional<double> maxY)
{
    if (maxY && std::isfinite(*maxY) && *maxY > 0)
        return *maxY;
    double top = 1;
    for (double value : values)
        top = std::max(top, finiteOrZero(value));
    return top;
}

std::vector<double> sparkMarks(double top)
{
    if (!(top > 0) || !std::isfinite(top))
        return {0};
    // A step near half the top, rounded to 1, 2, 2.5 or 5 of its power of ten.
    const double raw = top / 2;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    constexpr std::array steps{1.0, 2.0, 2.5, 5.0, 10.0};
    double step = steps.front() * magnitude;
    for (double candidate : steps)
        if (std::abs(candidate * magnitude - raw) < std::abs(step - raw))
            step = candidate * magnitude;
    std::vector<double> marks;
    for (int i = 0; i * step <= top * (1 + 1e-9); ++i)
        marks.push_back(i * step);
    return marks;
}

QColor gridColor(const QWidget& widget)
{
    QColor grid = widget.palette().color(QPalette::Text);
    grid.setAlphaF(0.12f);
    return grid;
}

Spark::Spark(std::vector<double> values, std::optional<double> maxY, QColor color, QWidget* parent)
    : QWidget(parent), values_(std::move(values)), maxY_(maxY), color_(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(captionFont());
}

void Spark::setValues(std::vector<double> values)
{
    if (values == values_)
        return;
    values_ = std::move(values);
    if (!values_.empty())
        setAccessibleDescriptionIfNew(*this, label(values_.back()));
    update();
}

void Spark::setColor(QColor color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void Spark::setLabeller(Labeller labeller)
{
    labeller_ = std::move(labeller);
    update();
}

QString Spark::label(double value) const
{
    if (labeller_)
        return labeller_(value);
    return QLocale::c().toString(value, 'g', 3);
}

qreal Spark::labelWidth() const
{
    qreal widest = 0;
    for (double mark : sparkMarks(top()))
        widest = std::max<qreal>(widest, fontMetrics().horizontalAdvance(label(mark)));
    return widest;
}

QRectF Spark::plotRect() const
{
    const qreal right = width() - labelWidth() - labelGap;
    return QRectF(QPointF(0, edge), QPointF(std::max<qreal>(right, 1), height() - edge));
}

qreal Spark::yFor(double value) const { return yIn(plotRect(), top(), value); }

QPointF Spark::pointAt(std::size_t index) const { return pointIn(plotRect(), top(), index); }

qreal Spark::yIn(const QRectF& plot, double top, double value)
{
    const double fraction = std::clamp(finiteOrZero(value) / top, 0.0, 1.0);
    return plot.bottom() - fraction * plot.height();
}

QPointF Spark::pointIn(const QRectF& plot, double top, std::size_t index) const
{
    // A single value has no spacing between points: it spans the whole width.
    const qreal x = values_.size() < 2 ? plot.left()
                                       : plot.left() + plot.width() * qreal(index) / qreal(values_.size() - 1);
    return {x, yIn(plot, top, values_[index])};
}

QSize Spark::sizeHint() const { return {240, chartHeight}; }
QSize Spark::minimumSizeHint() const { return {80, chartHeight}; }

void Spark::paintEvent(QPaintEvent*)
{
    // The plot's size hangs on the labels' widths: measured once per paint, not once per point.
    const QRectF plot = plotRect();
    const double chartTop = top();
    QPainter painter(this);
    drawAxis(painter, plot, chartTop);
    drawSeries(painter, plot, chartTop);
}

void Spark::drawAxis(QPainter& painter, const QRectF& plot, double chartTop) const
{
    const QColor grid = gridColor(*this);
    const QColor text = secondaryColor(*this);
    const QFontMetricsF metrics(font());
    for (double mark : sparkMarks(chartTop)) {
        // A grid line is a one-pixel rectangle on whole pixels: the cheapest thing to fill.
        const int y = int(std::round(yIn(plot, chartTop, mark)));
        painter.fillRect(QRect(int(plot.left()), y, int(plot.width()), 1), grid);
        painter.setPen(text);
        const QRectF box(plot.right() + labelGap, y - metrics.height() / 2, width() - plot.right() - labelGap,
                         metrics.height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label(mark));
    }
}

void Spark::drawSeries(QPainter& painter, const QRectF& plot, double chartTop) const
{
    if (values_.empty())
        return;
    QPainterPath line;
    line.moveTo(pointIn(plot, chartTop, 0));
    if (values_.size() == 1)
        line.lineTo(plot.right(), line.currentPosition().y());
    for (std::size_t i = 1; i < values_.size(); ++i)
        line.lineTo(pointIn(plot, chartTop, i));

    QPainterPath area = line;
    area.lineTo(line.currentPosition().x(), plot.bottom());
    area.lineTo(plot.left(), plot.bottom());
    area.closeSubpath();
    QColor fill = color_;
    fill.setAlphaF(0.25f);
    // The area's only slanted edge lies under the smoothed line, so it needs no smoothing of
    // its own, which is most of the cost of filling it.
    painter.fillPath(area, fill);
    // One point wide: at a ratio of 1 the raster engine draws it on its fast path for thin lines.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color_, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
}

} // namespace orvane
