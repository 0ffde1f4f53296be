#pragma once

#include "app/monitor/blocks/TimeAxis.h"
#include "app/monitor/blocks/ValueAxis.h"

#include <QColor>
#include <QPolygonF>
#include <QWidget>

#include <optional>
#include <vector>

namespace orvane {

// One value of a history series at its time, in seconds since 1970.
struct ChartPoint {
    double t = 0;
    double v = 0;

    bool operator==(const ChartPoint&) const = default;
};

// A time written below the plot, in the chart's coordinates.
struct TimeLabel {
    QRectF box;
    QString text;
};

// A line chart of a recorded series over time, 110 points high and as wide as its container:
// straight lines from point to point, values against a fixed axis at the trailing edge, times
// below in the interface language. The time axis spans the points given. One painted widget:
// a week of minutes is drawn as at most four corners per pixel column, worked out once per
// series and size.
class HistoryChart : public QWidget {
    Q_OBJECT

public:
    using Labeller = ValueAxis::Labeller;

    // maxY fixes the top of the value axis; without it the axis reaches the largest value,
    // never below 1.
    HistoryChart(std::optional<double> maxY, QColor color, QWidget* parent = nullptr);

    void setPoints(std::vector<ChartPoint> points);
    void setColor(QColor color);
    // How axis values are written, read at every drawing so units follow the settings.
    void setLabeller(Labeller labeller);
    // The room the value labels take beside the plot: their own width, or more where charts
    // stacked in one column line their time axes up on the widest labels of them all.
    qreal labelRoom() const;
    void setLeastLabelRoom(qreal room);

    const std::vector<ChartPoint>& points() const { return points_; }
    const ValueAxis& axis() const { return axis_; }
    double top() const { return axis_.top(); }
    QRectF plotRect() const;
    qreal xFor(double t) const;
    // Values outside the axis stay at its ends.
    qreal yFor(double value) const;
    std::vector<TimeMark> marks() const;
    // The marks' times as they are written at the present size.
    std::vector<TimeLabel> timeLabels() const;
    // The corners the line is drawn through at the present size.
    const QPolygonF& line() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal xIn(const QRectF& plot, double t) const;
    qreal markX(const QRectF& plot, double t) const;
    std::vector<TimeMark> marksIn(const QRectF& plot) const;
    std::vector<TimeLabel> labelsFor(const QRectF& plot, const std::vector<TimeMark>& marks) const;
    std::vector<TimeLabel> placeLabels(const QRectF& plot, const std::vector<TimeMark>& marks, bool moveIn) const;
    const QPolygonF& lineIn(const QRectF& plot) const;
    void drawValueAxis(QPainter& painter, const QRectF& plot) const;
    void drawTimeAxis(QPainter& painter, const QRectF& plot) const;

    ValueAxis axis_;
    qreal leastLabelRoom_ = 0;
    QColor color_;
    std::vector<ChartPoint> points_;
    mutable QPolygonF line_;
    mutable std::optional<QRectF> lineFor_; // the plot the line was worked out for
};

} // namespace orvane
