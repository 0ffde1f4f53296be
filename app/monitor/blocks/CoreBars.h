#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

namespace orvane {

// How the bars share a width: each column's width and the gap between columns. The gap is
// 3 points but shrinks on many-core machines so that every bar keeps at least one pixel.
struct CoreColumns {
    qreal bar = 0;
    qreal gap = 0;
};
CoreColumns coreColumns(int count, qreal width);
// A core's bar height out of 60 points: its busy fraction of the height, never below 2
// points so an idle core still shows.
qreal coreBarHeight(double busy);

// One bar per logical processor, bottom-aligned, in the accent (highlight) colour: one painted widget,
// however many cores.
class CoreBars : public QWidget {
    Q_OBJECT

public:
    explicit CoreBars(QWidget* parent = nullptr);

    void setCores(std::vector<double> cores);
    // The bar of core `index` in widget pixels.
    QRectF barRect(std::size_t index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> cores_;
};

} // namespace orvane
