#include "app/widgets/BusySpinner.h"

#include <QPainter>

namespace orvane {

namespace {

constexpr int side = 16;
constexpr int stepMs = 100;
constexpr int steps = 12;
constexpr qreal penWidth = 2;

} // namespace

BusySpinner::BusySpinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    timer_.setInterval(stepMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % steps;
        update();
    });
}

void BusySpinner::setRunning(bool running)
{
    running_ = running;
    follow();
}

QSize BusySpinner::sizeHint() const { return {side, side}; }

void BusySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    follow();
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    follow();
}

void BusySpinner::follow()
{
    if (running_ && isVisible())
        timer_.start();
    else
        timer_.stop();
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(penWidth, penWidth, -penWidth, -penWidth);
    QColor track = palette().color(QPalette::WindowText);
    track.setAlphaF(0.15);
    painter.setPen(QPen(track, penWidth));
    painter.drawEllipse(ring);
    QPen arc(palette().color(QPalette::WindowText), penWidth);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Angles in sixteenths of a degree, turning clockwise.
    const int start = 90 * 16 - step_ * (360 * 16 / steps);
    painter.drawArc(ring, start, -100 * 16);
}

} // namespace orvane
