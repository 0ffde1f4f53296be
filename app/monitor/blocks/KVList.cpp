#include "app/monitor/blocks/KVList.h"

#include "app/widgets/KV.h"

#include <QVBoxLayout>

namespace orvane {

KVList::KVList(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void KVList::setRows(const std::vector<Row>& rows)
{
    while (rows_.size() < rows.size()) {
        rows_.push_back(new KV({}, {}, this));
        layout()->addWidget(rows_.back());
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i < rows.size()) {
            rows_[i]->setKey(rows[i].first);
            rows_[i]->setValue(rows[i].second);
        }
        rows_[i]->setVisible(i < rows.size());
    }
    setVisible(!rows.empty());
}

QStringList KVList::shownRows() const
{
    QStringList shown;
    for (const KV* row : rows_)
        if (row->isVisibleTo(this))
            shown << row->key() + u'|' + row->value();
    return shown;
}

} // namespace orvane
