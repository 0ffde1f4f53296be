#include "app/prefs/ModuleList.h"

#include "app/text/Formatters.h"
#include "app/widgets/SymbolIcon.h"
#include "app/widgets/Symbols.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace orvane {

namespace {

constexpr int moduleRole = Qt::UserRole;

} // namespace

std::vector<Module> movedModules(const std::vector<Module>& order, const std::set<int>& sources, int destination)
{
    std::vector<Module> block;
    std::vector<Module> rest;
    int insertAt = 0;
    for (int i = 0; i < int(order.size()); ++i) {
        if (i == destination)
            insertAt = int(rest.size());
        (sources.contains(i) ? block : rest).push_back(order[std::size_t(i)]);
    }
    if (destination >= int(order.size()))
        insertAt = int(rest.size());
    rest.insert(rest.begin() + insertAt, block.begin(), block.end());
    return rest;
}

ModuleList::ModuleList(QWidget* parent) : QListWidget(parent)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        emit switchToggled(item->data(moduleRole).value<Module>(), item->checkState() == Qt::Checked);
    });
}

void ModuleList::showModules(const std::vector<Module>& order, const std::set<Module>& enabled)
{
    const QSignalBlocker blocker(this);
    const int currentRaw = currentRow() >= 0 ? static_cast<int>(moduleAt(currentRow())) : -1;
    while (count() > int(order.size()))
        delete takeItem(count() - 1);
    while (count() < int(order.size()))
        addItem(new QListWidgetItem);
    const QColor ink = palette().color(QPalette::Text);
    for (int row = 0; row < count(); ++row) {
        const Module module = order[std::size_t(row)];
        QListWidgetItem* it = item(row);
        it->setData(moduleRole, QVariant::fromValue(module));
        it->setText(moduleName(module));
        it->setIcon(symbolIcon(moduleSymbol(module), ink));
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        it->setCheckState(enabled.contains(module) ? Qt::Checked : Qt::Unchecked);
        if (currentRaw == static_cast<int>(module))
            setCurrentRow(row);
    }
}

Module ModuleList::moduleAt(int row) const { return item(row)->data(moduleRole).value<Module>(); }

int ModuleList::destinationAt(QPoint position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return count();
    return position.y() < visualRect(index).center().y() ? index.row() : index.row() + 1;
}

void ModuleList::dropEvent(QDropEvent* event)
{
    // The list shows the order it is given: a move is reported, never made here. The drop is
    // taken with no action, because a drag that ends in a move has the view remove its selected
    // row afterwards, from the list already rebuilt in the new order. A copy action would not
    // stop it: the drag offers only a move, and a drop event turns any other action into that.
    if (event->source() != this || currentRow() < 0) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    emit moveRequested({currentRow()}, destinationAt(event->position().toPoint()));
}

void ModuleList::keyPressEvent(QKeyEvent* event)
{
    const int row = currentRow();
    if (event->modifiers() == Qt::AltModifier && row >= 0) {
        if (event->key() == Qt::Key_Up && row > 0) {
            emit moveRequested({row}, row - 1);
            return;
        }
        if (event->key() == Qt::Key_Down && row + 1 < count()) {
            emit moveRequested({row}, row + 2);
            return;
        }
    }
    QListWidget::keyPressEvent(event);
}

} // namespace orvane
