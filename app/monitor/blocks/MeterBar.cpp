#include "app/monitor/blocks/MeterBar.h"

#include "app/monitor/blocks/BarValue.h"
#include "app/widgets/PaletteTints.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

namespace orvane {

MeterBar::MeterBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, barSteps);
    setTextVisible(false);
    // QProgressBar repaints a new value only when it differs enough from the one its own
    // paintEvent last drew; that one never runs here, so every change asks for a painting.
    connect(this, &QProgressBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void MeterBar::setFraction(double fraction) { setValue(barValue(fraction)); }

// The track is worked out at each painting, so it follows a change of palette at once.
void MeterBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.palette.setColor(QPalette::Base, trackColor(palette()));
    painter.drawControl(QStyle::CE_ProgressBar, option);
}

} // namespace orvane
