#pragma once

#include "app/monitor/blocks/Card.h"
#include "core/readings/ProcInfo.h"

#include <vector>

class QLabel;

namespace orvane {

class HealthActions;
class ProcRow;

// The value of a process row: its share of one core as a whole percentage (above 100 % when
// busy on several cores), or its memory.
QString procValueText(const ProcInfo& row, bool byCPU);

// A card listing processes, heaviest first: name, value and a button that brings the
// process's application to the front. Rows are updated in place at each tick, so a focused
// button stays focused while the list changes under it.
class ProcTable : public Card {
    Q_OBJECT

public:
    ProcTable(const QString& title, bool byCPU, HealthActions& actions, QWidget* parent = nullptr);

    void setRows(const std::vector<ProcInfo>& rows);
    // Brings the process's application to the front, or opens the system monitor when it has
    // no application window.
    void activate(int32_t pid);

    // What the rows show now, "name|value" each; "—" alone when there are none.
    QStringList shownRows() const;

private:
    bool byCPU_;
    HealthActions& actions_;
    QLabel* empty_;
    std::vector<ProcRow*> rows_;
};

} // namespace orvane
