/*
 * Draws a ring with an arc whose angle follows from the step counter alone; advancing changes the
 * counter and requests a repaint.
 */
#include "app/widgets/BusySpinner.h"

#include "app/widgets/PaletteTints.h"

#include <QPainter>

namespace orvane {

namespace {

constexpr int side = 16;
constexpr int steps = 8;
constexpr qreal penWidth = 2;

} // namespace

BusySpinner::BusySpinner(QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }

void BusySpinner::advance()
{
    // A hidden mark keeps its step and goes on from there when shown again.
    if (!isVisible())
        return;
    step_ = (step_ + 1) % steps;
    update();
}

QSize BusySpinner::sizeHint() const { return {side, side}; }

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset because the pen is centred on the outline and would be cut at the edge.
    const QRectF ring = QRectF(rect()).adjusted(penWidth, penWidth, -penWidth, -penWidth);
    painter.setPen(QPen(trackColor(palette()), penWidth));
    painter.drawEllipse(ring);
    QPen arc(palette().color(QPalette::WindowText), penWidth);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Angles in sixteenths of a degree, turning clockwise.
    const int start = 90 * 16 - step_ * (360 * 16 / steps);
    // Step 0 starts at the top and each step turns 45 degrees: step 3 starts at 90 - 135 = -45.
    painter.drawArc(ring, start, -100 * 16);
}

} // namespace orvane
