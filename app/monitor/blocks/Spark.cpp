#include "app/monitor/blocks/Spark.h"

#include "app/widgets/TextStyle.h"
#include "app/widgets/AccessibleTexts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr int chartHeight = 90;
constexpr qreal edge = 6; // room above the top mark and below zero for the labels

} // namespace

Spark::Spark(std::vector<double> values, std::optional<double> maxY, QColor color, QWidget* parent)
    : QWidget(parent), values_(std::move(values)), axis_(maxY), color_(color)
{
    axis_.fit(values_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(captionFont());
}

void Spark::setValues(std::vector<double> values)
{
    if (values == values_)
        return;
    values_ = std::move(values);
    axis_.fit(values_);
    if (!values_.empty())
        setAccessibleDescriptionIfNew(*this, axis_.label(values_.back()));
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
    axis_.setLabeller(std::move(labeller));
    update();
}

QRectF Spark::plotRect() const
{
    const qreal right = width() - axis_.labelWidth(*this) - ValueAxis::labelGap;
    return QRectF(QPointF(0, edge), QPointF(std::max<qreal>(right, 1), height() - edge));
}

qreal Spark::yFor(double value) const { return axis_.y(plotRect(), value); }

QPointF Spark::pointAt(std::size_t index) const { return pointIn(plotRect(), index); }

QPointF Spark::pointIn(const QRectF& plot, std::size_t index) const
{
    // A single value has no spacing between points: it spans the whole width.
    const qreal x = values_.size() < 2 ? plot.left()
                                       : plot.left() + plot.width() * qreal(index) / qreal(values_.size() - 1);
    return {x, axis_.y(plot, values_[index])};
}

QSize Spark::sizeHint() const { return {240, chartHeight}; }
QSize Spark::minimumSizeHint() const { return {80, chartHeight}; }

void Spark::paintEvent(QPaintEvent*)
{
    // The plot's size hangs on the labels' widths: measured once per paint, not once per point.
    const QRectF plot = plotRect();
    QPainter painter(this);
    drawAxis(painter, plot);
    drawSeries(painter, plot);
}

void Spark::drawAxis(QPainter& painter, const QRectF& plot) const
{
    const QColor grid = gridColor(*this);
    for (double mark : axis_.marks()) {
        // A grid line is a one-pixel rectangle on whole pixels: the cheapest thing to fill.
        const int y = int(std::round(axis_.y(plot, mark)));
        painter.fillRect(QRect(int(plot.left()), y, int(plot.width()), 1), grid);
        axis_.drawLabel(painter, *this, plot, y, mark);
    }
}

void Spark::drawSeries(QPainter& painter, const QRectF& plot) const
{
    if (values_.empty())
        return;
    QPainterPath line;
    line.moveTo(pointIn(plot, 0));
    if (values_.size() == 1)
        line.lineTo(plot.right(), line.currentPosition().y());
    for (std::size_t i = 1; i < values_.size(); ++i)
        line.lineTo(pointIn(plot, i));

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
