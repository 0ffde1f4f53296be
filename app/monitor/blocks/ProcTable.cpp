/*
 * Lists processes in a card, one reusable row widget each, with a dash in place of an empty list.
 * New readings enter through setRows, which grows the pool of rows if needed, refills them in the
 * order given without sorting, and hides the surplus. A click goes the other way, from the row's
 * button through activate to HealthActions with the pid that row holds. shownRows reads the texts
 * back from the widgets and relies on the visibility setRows has set.
 */
#include "app/monitor/blocks/ProcTable.h"

#include "app/desktop/HealthActions.h"
#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/SymbolIcon.h"
#include "app/widgets/TextStyle.h"
#include "app/widgets/ValueLabel.h"
#include "app/widgets/AccessibleTexts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvane {

QString procValueText(const ProcInfo& row, bool byCPU) { return byCPU ? percent(row.cpu) : bytesText(row.memory); }

// One process: its pid is a plain value read at click time, so a click always acts on the
// process the row shows now.
class ProcRow final : public QWidget {
public:
    ProcRow(ProcTable& table, QWidget* parent) : QWidget(parent)
    {
        name_ = new ElidedLabel(bodyFont(), this);
        name_->setObjectName(QStringLiteral("name"));
        value_ = new ValueLabel(bodyFont(), Qt::AlignRight, this);
        value_->setObjectName(QStringLiteral("value"));
        setSecondary(*value_);
        show_ = new QToolButton(this);
        show_->setObjectName(QStringLiteral("show"));
        show_->setAutoRaise(true);
        show_->setIcon(symbolIcon("arrow.up.forward.app", palette().color(QPalette::WindowText)));
        show_->setFocusPolicy(Qt::StrongFocus);
        // With the row as context object the connection ends when the row is destroyed. Capturing
        // the number instead of this would freeze it at 0, its value at this point.
        connect(show_, &QToolButton::clicked, this, [this, &table] { table.activate(pid_); });

        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(name_, 1);
        layout->addWidget(value_);
        layout->addWidget(show_);
    }

    void set(const ProcInfo& row, bool byCPU)
    {
        pid_ = row.pid;
        const QString name = QString::fromStdString(row.name);
        name_->setText(name);
        const QString value = procValueText(row, byCPU);
        value_->setText(value);
        const QString show = loc(QStringLiteral("a.showProcess"));
        setToolTipIfNew(*show_, show);
        // The buttons of all rows share one icon and tooltip, so the process name is added to tell
        // them apart in a screen reader.
        setAccessibleNameIfNew(*show_, show + QStringLiteral(" ") + name);
        setAccessibleNameIfNew(*this, name + QStringLiteral(", ") + value);
    }

    QString shown() const { return name_->text() + u'|' + value_->text(); }

protected:
    void changeEvent(QEvent* event) override
    {
        // The symbol is drawn in the text colour of the palette in use, light or dark.
        if (event->type() == QEvent::PaletteChange)
            show_->setIcon(symbolIcon("arrow.up.forward.app", palette().color(QPalette::WindowText)));
        QWidget::changeEvent(event);
    }

private:
    ElidedLabel* name_;
    ValueLabel* value_;
    QToolButton* show_;
    int32_t pid_ = 0;
};

ProcTable::ProcTable(const QString& title, bool byCPU, HealthActions& actions, QWidget* parent)
    : Card(title, parent), byCPU_(byCPU), actions_(actions)
{
    empty_ = plainLabel(bodyFont(), this);
    empty_->setObjectName(QStringLiteral("empty"));
    empty_->setText(QStringLiteral("—"));
    setSecondary(*empty_);
    add(empty_);
}

void ProcTable::setRows(const std::vector<ProcInfo>& rows)
{
    while (rows_.size() < rows.size()) {
        rows_.push_back(new ProcRow(*this, this));
        rows_.back()->setObjectName(QStringLiteral("row%1").arg(rows_.size() - 1));
        add(rows_.back());
    }
    // Runs over the whole pool, not just the new rows. After 8 processes, a list of 5 refills rows
    // 0 to 4 and hides 5 to 7, which keep their old text and pid until a longer list reuses them.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i < rows.size())
            rows_[i]->set(rows[i], byCPU_);
        rows_[i]->setVisible(i < rows.size());
    }
    empty_->setVisible(rows.empty());
}

void ProcTable::activate(int32_t pid) { actions_.perform(HealthAction::showProcess, pid); }

QStringList ProcTable::shownRows() const
{
    // isVisibleTo asks whether the widget would show if the card did, so the answer holds while
    // the card itself is off screen.
    if (empty_->isVisibleTo(this))
        return {empty_->text()};
    QStringList shown;
    for (const ProcRow* row : rows_)
        if (row->isVisibleTo(this))
            shown << row->shown();
    return shown;
}

} // namespace orvane
