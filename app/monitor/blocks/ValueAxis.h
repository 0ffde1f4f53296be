#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class QPainter;
class QWidget;

namespace orvane {

// The value axis a chart keeps at its trailing edge: from 0 up to its top, about three round
// marks, each with a label beside the plot. The charts draw their grid lines themselves, each
// on the pixels that suit how it paints; where a value sits and how marks are written is the
// same for all of them.
class ValueAxis {
public:
    using Labeller = std::function<QString(double)>;

    // The gap between the plot and the labels.
    static constexpr qreal labelGap = 6;

    // The top over `values`: maxY when given, else the largest value, never below 1, so
    // fractions keep a fixed 0 … 1 and a quiet rate is not blown up to fill the chart.
    static double topOf(std::span<const double> values, std::optional<double> maxY);
    // About three round values from 0 to top for the labels and grid lines.
    static std::vector<double> marksUpTo(double top);
    // A value as charted: one that is not a number stands at 0.
    static double charted(double value);

    explicit ValueAxis(std::optional<double> maxY) : maxY_(maxY) {}

    // Takes the top for a new series.
    void fit(std::span<const double> values) { top_ = topOf(values, maxY_); }
    double top() const { return top_; }
    std::vector<double> marks() const { return marksUpTo(top_); }

    // How values are written, read at every drawing so units follow the settings; plain
    // numbers when none is given.
    void setLabeller(Labeller labeller) { labeller_ = std::move(labeller); }
    // The label of a value, empty where a mark goes without one.
    QString label(double value) const;
    // The room the labels take beside the plot in `chart`'s font.
    qreal labelWidth(const QWidget& chart) const;

    // The vertical position of a value in `plot`; values outside the axis stay at its ends.
    qreal y(const QRectF& plot, double value) const;
    // A mark's label, centred on `y`, from the gap after the plot to the chart's trailing edge.
    void drawLabel(QPainter& painter, const QWidget& chart, const QRectF& plot, qreal y, double mark) const;

private:
    std::optional<double> maxY_;
    double top_ = 1;
    Labeller labeller_;
};

// Grid lines faint enough to sit behind the series, in light and dark palettes alike.
QColor gridColor(const QWidget& widget);

} // namespace orvane
