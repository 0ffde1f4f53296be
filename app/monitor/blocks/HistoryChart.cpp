#include "app/monitor/blocks/HistoryChart.h"

#include "app/text/Localization.h"
#include "app/widgets/TextStyle.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr int chartHeight = 110;
constexpr qreal edge = 6; // room above the top mark for its label
constexpr qreal tickLength = 3;

} // namespace

HistoryChart::HistoryChart(std::optional<double> maxY, QColor color, QWidget* parent)
    : QWidget(parent), axis_(maxY), color_(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(captionFont());
}

void HistoryChart::setPoints(std::vector<ChartPoint> points)
{
    points_ = std::move(points);
    std::vector<double> values;
    values.reserve(points_.size());
    for (const ChartPoint& point : points_)
        values.push_back(point.v);
    axis_.fit(values);
    lineFor_.reset();
    update();
}

void HistoryChart::setColor(QColor color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void HistoryChart::setLabeller(Labeller labeller)
{
    axis_.setLabeller(std::move(labeller));
    update();
}

qreal HistoryChart::labelRoom() const { return std::max(axis_.labelWidth(*this), leastLabelRoom_); }

void HistoryChart::setLeastLabelRoom(qreal room)
{
    if (room == leastLabelRoom_)
        return;
    leastLabelRoom_ = room;
    update();
}

QRectF HistoryChart::plotRect() const
{
    const qreal right = std::max<qreal>(width() - labelRoom() - ValueAxis::labelGap, 1);
    const qreal bottom = height() - QFontMetricsF(font()).height() - tickLength - 1;
    return QRectF(QPointF(0, edge), QPointF(right, std::max(bottom, edge + 1)));
}

qreal HistoryChart::xFor(double t) const { return xIn(plotRect(), t); }
qreal HistoryChart::yFor(double value) const { return axis_.y(plotRect(), value); }

qreal HistoryChart::xIn(const QRectF& plot, double t) const
{
    if (points_.size() < 2 || !(points_.back().t > points_.front().t))
        return plot.left();
    const double span = points_.back().t - points_.front().t;
    return plot.left() + plot.width() * std::clamp((t - points_.front().t) / span, 0.0, 1.0);
}

std::vector<TimeMark> HistoryChart::marks() const { return marksIn(plotRect()); }

std::vector<TimeMark> HistoryChart::marksIn(const QRectF& plot) const
{
    if (points_.size() < 2)
        return {};
    const QFontMetricsF metrics(font());
    return timeMarks(points_.front().t, points_.back().t, plot.width(), interfaceLocale(),
                     [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

const QPolygonF& HistoryChart::line() const { return lineIn(plotRect()); }

// Per pixel column the first, lowest, highest and last point, in time order: the same picture
// as every point joined, from at most four corners a column.
const QPolygonF& HistoryChart::lineIn(const QRectF& plot) const
{
    // The plot moves with the widget's size and with the width of the value labels.
    if (lineFor_ == plot)
        return line_;
    line_.clear();
    lineFor_ = plot;
    std::size_t begin = 0;
    while (begin < points_.size()) {
        const int column = int(std::floor(xIn(plot, points_[begin].t)));
        std::size_t end = begin, low = begin, high = begin;
        while (end < points_.size() && int(std::floor(xIn(plot, points_[end].t))) == column) {
            if (ValueAxis::charted(points_[end].v) < ValueAxis::charted(points_[low].v))
                low = end;
            if (ValueAxis::charted(points_[end].v) > ValueAxis::charted(points_[high].v))
                high = end;
            ++end;
        }
        std::vector<std::size_t> corners{begin, low, high, end - 1};
        std::sort(corners.begin(), corners.end());
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        for (std::size_t index : corners)
            line_ << QPointF(xIn(plot, points_[index].t), axis_.y(plot, points_[index].v));
        begin = end;
    }
    return line_;
}

QSize HistoryChart::sizeHint() const { return {240, chartHeight}; }
QSize HistoryChart::minimumSizeHint() const { return {80, chartHeight}; }

void HistoryChart::paintEvent(QPaintEvent*)
{
    // The plot's size hangs on the value labels' widths: measured once per paint.
    const QRectF plot = plotRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawValueAxis(painter, plot);
    drawTimeAxis(painter, plot);
    painter.setPen(QPen(color_, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(lineIn(plot));
}

void HistoryChart::drawValueAxis(QPainter& painter, const QRectF& plot) const
{
    const QColor grid = gridColor(*this);
    for (double mark : axis_.marks()) {
        // Drawn smoothed, so the line runs through the middle of its pixel row to stay sharp.
        const qreal y = std::round(axis_.y(plot, mark)) + 0.5;
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        axis_.drawLabel(painter, *this, plot, y, mark);
    }
}

std::vector<TimeLabel> HistoryChart::timeLabels() const
{
    const QRectF plot = plotRect();
    return labelsFor(plot, marksIn(plot));
}

// Each label centred under its mark; one that would pass an end of the plot is left out rather
// than cut. When that leaves none (the round minutes of a few minutes' points may all fall near
// the ends), the labels move in to end at the plot's edges instead; one that would then run
// into the label before it is still left out.
std::vector<TimeLabel> HistoryChart::labelsFor(const QRectF& plot, const std::vector<TimeMark>& marks) const
{
    std::vector<TimeLabel> labels = placeLabels(plot, marks, false);
    return labels.empty() ? placeLabels(plot, marks, true) : labels;
}

std::vector<TimeLabel> HistoryChart::placeLabels(const QRectF& plot, const std::vector<TimeMark>& marks,
                                                 bool moveIn) const
{
    const QFontMetricsF metrics(font());
    const qreal top = plot.bottom() + tickLength + 1;
    const qreal space = metrics.horizontalAdvance(u' ');
    std::vector<TimeLabel> labels;
    for (const TimeMark& mark : marks) {
        const qreal width = metrics.horizontalAdvance(mark.label) + 1;
        const qreal centred = markX(plot, mark.t) - width / 2;
        const qreal left = moveIn ? std::max(plot.left(), std::min(centred, plot.right() - width)) : centred;
        if (left < plot.left() || left + width > plot.right() + 1)
            continue;
        if (!labels.empty() && left < labels.back().box.right() + space)
            continue;
        labels.push_back({QRectF(left, top, width, metrics.height()), mark.label});
    }
    return labels;
}

// Drawn smoothed, so a line runs through the middle of its pixel column to stay sharp.
qreal HistoryChart::markX(const QRectF& plot, double t) const { return std::round(xIn(plot, t)) + 0.5; }

void HistoryChart::drawTimeAxis(QPainter& painter, const QRectF& plot) const
{
    const std::vector<TimeMark> marks = marksIn(plot);
    painter.setPen(QPen(gridColor(*this), 1));
    for (const TimeMark& mark : marks) {
        const qreal x = markX(plot, mark.t);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + tickLength));
    }
    painter.setPen(secondaryColor(*this));
    for (const TimeLabel& label : labelsFor(plot, marks))
        painter.drawText(label.box, Qt::AlignLeft | Qt::AlignTop, label.text);
}

} // namespace orvane
