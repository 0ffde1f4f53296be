#pragma once

#include "core/health/Module.h"
#include "core/health/Thresholds.h"

#include <QWidget>

#include <set>
#include <vector>

class QPushButton;

namespace orvane {

class AppSettings;
class ModuleList;
class ThresholdRow;

// The second pane: which modules are shown and in what order, and the limits of the
// verdicts.
class ModulesPane : public QWidget {
    Q_OBJECT

public:
    explicit ModulesPane(AppSettings& settings, QWidget* parent = nullptr);

    // A module's switch. The last enabled module cannot be switched off: its switch stays on.
    void setModuleEnabled(Module module, bool on);
    // Moves the rows at `sources` as one block in front of the row at `destination` (the end
    // when it is the number of rows).
    void moveModules(const std::set<int>& sources, int destination);
    void setThreshold(double Thresholds::*field, double value);
    void resetThresholds();

    ModuleList& list() const { return *list_; }
    const std::vector<ThresholdRow*>& thresholdRows() const { return rows_; }

private:
    void refresh();

    AppSettings& settings_;
    ModuleList* list_;
    std::vector<ThresholdRow*> rows_;
};

} // namespace orvane
