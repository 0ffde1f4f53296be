#include "app/widgets/SymbolIcon.h"

#include "app/widgets/Symbols.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace orvane {

QIcon symbolIcon(std::string_view name, const QColor& color, int size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!drawSymbol(painter, name, QRectF(0, 0, size, size), color))
        return {};
    painter.end();
    return QIcon(pixmap);
}

} // namespace orvane
