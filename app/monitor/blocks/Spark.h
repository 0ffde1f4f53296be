#pragma once

#include "app/monitor/blocks/ValueAxis.h"

#include <QColor>
#include <QWidget>

#include <optional>
#include <vector>

namespace orvane {

// An area chart of a short series (one value per sample, oldest first), 90 points high and as
// wide as its container, with its value axis at the trailing edge. One painted widget: it
// redraws a minute of points without laying anything out.
class Spark : public QWidget {
    Q_OBJECT

public:
    using Labeller = ValueAxis::Labeller;

    Spark(std::vector<double> values, std::optional<double> maxY, QColor color, QWidget* parent = nullptr);

    void setValues(std::vector<double> values);
    void setColor(QColor color);
    // How axis values are written; plain numbers when none is given.
    void setLabeller(Labeller labeller);

    const std::vector<double>& values() const { return values_; }
    const ValueAxis& axis() const { return axis_; }
    double top() const { return axis_.top(); }
    // Where the chart draws: the area left of the axis labels.
    QRectF plotRect() const;
    // The vertical pixel position of a value; values outside the axis stay at its ends.
    qreal yFor(double value) const;
    QPointF pointAt(std::size_t index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF pointIn(const QRectF& plot, std::size_t index) const;
    void drawAxis(QPainter& painter, const QRectF& plot) const;
    void drawSeries(QPainter& painter, const QRectF& plot) const;

    std::vector<double> values_;
    ValueAxis axis_;
    QColor color_;
};

} // namespace orvane
