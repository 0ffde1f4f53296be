#include "app/widgets/TabOrder.h"

#include <QLayout>
#include <QWidget>

#include <unordered_set>
#include <vector>

namespace orvane {

namespace {

void addStops(QWidget& widget, std::vector<QWidget*>& stops);

void addLaidOut(const QLayout& layout, std::vector<QWidget*>& stops, std::unordered_set<const QWidget*>& placed)
{
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (QWidget* child = item->widget()) {
            placed.insert(child);
            addStops(*child, stops);
        } else if (const QLayout* inner = item->layout()) {
            addLaidOut(*inner, stops, placed);
        }
    }
}

void addStops(QWidget& widget, std::vector<QWidget*>& stops)
{
    if ((widget.focusPolicy() & Qt::TabFocus) && !widget.focusProxy())
        stops.push_back(&widget);
    std::unordered_set<const QWidget*> placed;
    if (const QLayout* layout = widget.layout())
        addLaidOut(*layout, stops, placed);
    // Children outside any layout (a splitter's columns, a scroll area's page) in the order
    // they were made.
    for (QObject* object : widget.children())
        if (auto* child = qobject_cast<QWidget*>(object); child && !child->isWindow() && !placed.contains(child))
            addStops(*child, stops);
}

} // namespace

void tabInLayoutOrder(QWidget& root)
{
    std::vector<QWidget*> stops;
    addStops(root, stops);
    // Each call returns at once when the pair is already in order.
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace orvane
