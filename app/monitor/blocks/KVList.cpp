/*
 * Shows pairs of name and value as rows in a vertical layout, reusing the row widgets between
 * updates. setRows adds widgets only when there are more pairs than ever before and hides the
 * surplus when there are fewer, so rows_ never shrinks. A pair belongs to a widget by position,
 * not by name.
 */
#include "app/monitor/blocks/KVList.h"

#include "app/monitor/blocks/Card.h"

#include "app/widgets/ElidedLabel.h"
#include "app/widgets/TextStyle.h"
#include "app/widgets/ValueLabel.h"
#include "app/widgets/AccessibleTexts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvane {

class NamedValueRow final : public QWidget {
public:
    explicit NamedValueRow(QWidget* parent) : QWidget(parent)
    {
        name_ = new ElidedLabel(bodyFont(), this);
        setSecondary(*name_);
        value_ = new ValueLabel(bodyFont(), Qt::AlignRight, this);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(name_, 1);
        layout->addWidget(value_);
    }

    void set(const KVList::Row& row)
    {
        name_->setText(row.first);
        value_->setText(row.second);
        setAccessibleNameIfNew(*this, row.first);
        setAccessibleDescriptionIfNew(*this, row.second);
    }

    // Joins both texts with a bar, so the name Cycles with the value 120 gives "Cycles|120".
    QString shown() const { return name_->text() + u'|' + value_->text(); }

private:
    ElidedLabel* name_;
    ValueLabel* value_;
};

KVList::KVList(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Card::spacing);
}

void KVList::setRows(const std::vector<Row>& rows)
{
    while (rows_.size() < rows.size()) {
        rows_.push_back(new NamedValueRow(this));
        layout()->addWidget(rows_.back());
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i < rows.size())
            rows_[i]->set(rows[i]);
        // With five widgets and three pairs, the last two are hidden and keep their old texts
        // until they are needed again.
        rows_[i]->setVisible(i < rows.size());
    }
    setVisible(!rows.empty());
}

QStringList KVList::shownRows() const
{
    QStringList shown;
    // isVisibleTo leaves out whether the list itself is on screen, so the rows are reported even
    // while its window is closed.
    for (const NamedValueRow* row : rows_)
        if (row->isVisibleTo(this))
            shown << row->shown();
    return shown;
}

} // namespace orvane
