#pragma once

#include <QWidget>

#include <utility>
#include <vector>

namespace orvane {

class NamedValueRow;

// A column of rows keyed by names from outside (fans, sensors), whose number changes with the
// readings. Unlike a KV row, a name that does not fit ends in "…", so the value always shows
// whole. Rows are kept and reused, so a tick changes texts, not widgets.
class KVList : public QWidget {
    Q_OBJECT

public:
    using Row = std::pair<QString, QString>;

    explicit KVList(QWidget* parent = nullptr);

    void setRows(const std::vector<Row>& rows);
    // The rows shown now, "name|value" each.
    QStringList shownRows() const;

private:
    std::vector<NamedValueRow*> rows_;
};

} // namespace orvane
