/*
 * Builds a list with one item per row of pageTable() and paints the items by hand. refresh()
 * writes names, levels and spoken text into the items' data; RowDelegate reads name and level back
 * from there and takes the symbol straight from the table. The row number ties items, table and
 * sections together, so items must stay in table order. A user's choice leaves as selectionMade(),
 * while select() sets the selection silently.
 */
#include "app/monitor/MonitorSidebar.h"

#include "app/monitor/PageTable.h"
#include "app/settings/AppSettings.h"
#include "app/settings/LevelStyle.h"
#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/TextStyle.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace orvane {

namespace {

// Row i shows pageTable()[i].
constexpr int levelRole = Qt::UserRole; // absent for History, which has no dot
constexpr qreal dotSize = 7;
constexpr int rowHeight = 28;
constexpr int padding = 8;

class RowDelegate final : public QStyledItemDelegate {
public:
    RowDelegate(AppSettings& settings, QObject* parent) : QStyledItemDelegate(parent), settings_(settings) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem panel = option;
        initStyleOption(&panel, index);
        // With text and icon emptied, the style draws only the row's panel, such as its selection;
        // otherwise the name would be painted twice.
        panel.text.clear();
        panel.icon = {};
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, view);

        const bool selected = option.state & QStyle::State_Selected;
        const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QRect row = option.rect.adjusted(padding, 0, -padding, 0);
        const qreal side = std::min<qreal>(18, row.height() - 6);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // center() is a whole pixel, and the half moves to its middle: in a 28-high row from y 0
        // it is 13, so an 18-high symbol spans 4.5 to 22.5.
        const QRectF symbol(row.left(), row.center().y() - side / 2 + 0.5, side, side);
        drawSymbol(*painter, pageTable()[std::size_t(index.row())].symbol, symbol, ink);

        QRect text = row.adjusted(int(side) + 8, 0, 0, 0);
        const QVariant level = index.data(levelRole);
        if (level.isValid()) {
            const auto shown = Level(level.toInt());
            const QRectF dot(row.right() - dotSize, row.center().y() - dotSize / 2 + 0.5, dotSize, dotSize);
            drawSymbol(*painter, levelSymbol(settings_.colorBlind(), shown), dot,
                       levelColor(settings_.theme(), shown, option.palette));
            // The name ends 6 short of the dot: with the padded row's right edge at 181, the dot
            // starts at 174 and the text stops at 168. A row without a level keeps the full width.
            text.setRight(int(dot.left()) - 6);
        }
        painter->setPen(ink);
        painter->setFont(option.font);
        const QString name = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        // A larger font may make rows taller than 28, never lower.
        return {base.width(), std::max(base.height(), rowHeight)};
    }

private:
    AppSettings& settings_;
};

} // namespace

MonitorSidebar::MonitorSidebar(AppSettings& settings, QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("sidebar"));
    setItemDelegate(new RowDelegate(settings, this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    // The items must exist before refresh(), which goes by count() and only fills them.
    for (std::size_t i = 0; i < pageTable().size(); ++i)
        new QListWidgetItem(this);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { emit selectionMade(selected()); });
    refresh({});
}

void MonitorSidebar::refresh(const std::vector<ModuleHealth>& health)
{
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* entry = item(row);
        const PageRow& page = pageTable()[std::size_t(row)];
        const MonSection& section = page.section;
        const QString name = loc(QString::fromLatin1(page.titleKey));
        if (entry->text() != name)
            entry->setText(name);
        if (section.isHistory())
            continue;
        const Level level = levelOf(health, section.module);
        // An item without a level yet holds an invalid QVariant, which differs from any int, so
        // the first pass stores even level 0.
        if (entry->data(levelRole) != QVariant(int(level)))
            entry->setData(levelRole, int(level));
        // The dot is only painted, so its state is put into words for screen readers.
        const QString accessible = name + QStringLiteral(", ") + stateText(level);
        if (entry->data(Qt::AccessibleTextRole) != accessible)
            entry->setData(Qt::AccessibleTextRole, accessible);
    }
}

void MonitorSidebar::select(std::optional<MonSection> section)
{
    // Otherwise clearSelection() would emit selectionMade() with none, and MonitorNav would drop
    // the very selection being shown.
    const QSignalBlocker quiet(this);
    clearSelection();
    if (!section)
        return;
    for (int row = 0; row < count(); ++row)
        if (pageTable()[std::size_t(row)].section == *section) {
            // Moves the current row along with the selection, so the arrow keys go on from here.
            setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            return;
        }
}

std::optional<MonSection> MonitorSidebar::selected() const
{
    const auto items = selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    return pageTable()[std::size_t(row(items.front()))].section;
}

Level MonitorSidebar::levelShown(Module module) const
{
    // Uses the module's enum value as its row, so pageTable() must list the modules in enum order
    // from row 0.
    return Level(item(int(module))->data(levelRole).toInt());
}

} // namespace orvane
