/*
 * Shows one named symbol in a fixed square, in the secondary colour until setSymbol gives another.
 */
#include "app/widgets/SymbolView.h"

#include "app/widgets/Symbols.h"
#include "app/widgets/TextStyle.h"

#include <QPainter>

namespace orvane {

SymbolView::SymbolView(std::string name, int size, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), color_(secondaryColor(*this))
{
    setFixedSize(size, size);
}

void SymbolView::setSymbol(const std::string& name, const QColor& color)
{
    // Setting the same values again costs no repaint.
    if (name == name_ && color == color_)
        return;
    name_ = name;
    color_ = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The result is ignored: a name that cannot be drawn leaves the square empty.
    drawSymbol(painter, name_, QRectF(rect()), color_);
}

} // namespace orvane
