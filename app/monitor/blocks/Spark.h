#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace orvane {

// The top of a chart's value axis: maxY when given, else the largest value, never below 1,
// so fractions keep a fixed 0 … 1 and a quiet rate is not blown up to fill the chart.
double sparkTop(std::span<const double> values, std::optional<double> maxY);
// About three round values from 0 to top for the axis labels and grid lines.
std::vector<double> sparkMarks(double top);
// Grid lines faint enough to sit behind the series, in light and dark palettes alike.
QColor gridColor(const QWidget& widget);

// An area chart of a short series (one value per sample, oldest first), 90 points high and as
// wide as its container, with its value axis at the trailing edge. One painted widget: it
// redraws a minute of points without laying anything out.
class Spark : public QWidget {
    Q_OBJECT

public:
    using Labeller = std::function<QString(double)>;

    Spark(std::vector<double> values, std::optional<double> maxY, QColor color, QWidget* parent = nullptr);

    void setValues(std::vector<double> values);
    void setColor(QColor color);
    // How axis values are written; plain numbers when none is given.
    void setLabeller(Labeller labeller);
    // The axis label of a value, empty where a mark goes without one.
    QString label(double value) const;

    const std::vector<double>& values() const { return values_; }
    double top() const { return sparkTop(values_, maxY_); }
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
    static qreal yIn(const QRectF& plot, double top, double value);
    QPointF pointIn(const QRectF& plot, double top, std::size_t index) const;
    void drawAxis(QPainter& painter, const QRectF& plot, double chartTop) const;
    void drawSeries(QPainter& painter, const QRectF& plot, double chartTop) const;
    qreal labelWidth() const;

    std::vector<double> values_;
    std::optional<double> maxY_;
    QColor color_;
    Labeller labeller_;
};

} // namespace orvane
