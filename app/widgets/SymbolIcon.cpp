/*
 * Renders named symbols into pixmaps and wraps them in icons. The public functions share
 * symbolPixmap and differ in the icon modes and states they fill; a symbol that cannot be drawn
 * ends as a null icon.
 */
#include "app/widgets/SymbolIcon.h"

#include "app/widgets/Symbols.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace orvane {

namespace {

// Empty when the symbol is unknown.
QPixmap symbolPixmap(std::string_view name, const QColor& color, int size)
{
    // The pixmap gets device pixels while drawing stays in logical units: size 16 at ratio 2 makes
    // 32 by 32 pixels, painted as a box of 16.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool drawn = drawSymbol(painter, name, QRectF(0, 0, size, size), color);
    // The return value is made before the locals are destroyed, so the painter has to let go of
    // the pixmap here.
    painter.end();
    return drawn ? pixmap : QPixmap();
}

} // namespace

QIcon symbolIcon(std::string_view name, const QColor& color, int size)
{
    const QPixmap pixmap = symbolPixmap(name, color, size);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon steadySymbolIcon(std::string_view name, const QColor& color, int size)
{
    const QPixmap pixmap = symbolPixmap(name, color, size);
    if (pixmap.isNull())
        return {};
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

QIcon choosableSymbolIcon(std::string_view name, const QPalette& palette, QPalette::ColorRole ink, int size)
{
    QIcon icon = symbolIcon(name, palette.color(ink), size);
    if (!icon.isNull())
        icon.addPixmap(symbolPixmap(name, palette.color(QPalette::HighlightedText), size), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace orvane
