#pragma once

#include <QWidget>

#include <utility>
#include <vector>

namespace orvane {

class KV;

// A column of key and value rows whose number changes with the readings (fans, sensors):
// rows are kept and reused, so a tick changes texts, not widgets.
class KVList : public QWidget {
    Q_OBJECT

public:
    using Row = std::pair<QString, QString>;

    explicit KVList(QWidget* parent = nullptr);

    void setRows(const std::vector<Row>& rows);
    // The rows shown now, "key|value" each.
    QStringList shownRows() const;

private:
    std::vector<KV*> rows_;
};

} // namespace orvane
