/*
 * Shows a level as a symbol centred in a small fixed-size widget. Symbol and colour are looked up
 * at each paint, so a change of settings or level needs only a repaint and a new accessible name.
 */
#include "app/widgets/Dot.h"

#include "app/settings/AppSettings.h"
#include "app/settings/LevelStyle.h"
#include "app/text/Formatters.h"
#include "app/widgets/Symbols.h"

#include <QPainter>

#include <cmath>

namespace orvane {

// The settings are kept by reference and must outlive the dot.
Dot::Dot(Level level, qreal size, AppSettings& settings, QWidget* parent)
    : QWidget(parent), level_(level), size_(size), settings_(settings)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&settings_, &AppSettings::changed, this, &Dot::restyle);
    restyle();
}

void Dot::setLevel(Level level)
{
    // Spares a repaint and a new accessible name when nothing changed.
    if (level == level_)
        return;
    level_ = level;
    restyle();
}

QString Dot::symbolName() const { return QString::fromLatin1(levelSymbol(settings_.colorBlind(), level_)); }

QColor Dot::color() const { return levelColor(settings_.theme(), level_, palette()); }

QSize Dot::sizeHint() const
{
    // Rounded up so the symbol is not cut: 10.5 gives a side of 11.
    const int side = int(std::ceil(size_));
    return {side, side};
}

void Dot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    drawSymbol(painter, levelSymbol(settings_.colorBlind(), level_), box, color());
}

void Dot::restyle()
{
    setAccessibleName(stateText(level_));
    update();
}

} // namespace orvane
