#pragma once

#include "core/health/Module.h"

#include <QListWidget>

#include <functional>
#include <set>
#include <vector>

namespace orvane {

class AppSettings;

// The rows at `sources` moved as one block, in their order, in front of the row that stood
// at `destination`, or to the end when `destination` is the number of rows.
std::vector<Module> movedModules(const std::vector<Module>& order, const std::set<int>& sources, int destination);

// The modules in their order, each with its switch, symbol and name. Rows are moved by
// dragging them or with Alt+Up and Alt+Down; the list itself changes nothing: it reports
// each move and shows the order it is given.
class ModuleList : public QListWidget {
    Q_OBJECT

public:
    explicit ModuleList(QWidget* parent = nullptr);

    // Shows `order` with the switches of `enabled`; the current row follows its module.
    void showModules(const std::vector<Module>& order, const std::set<Module>& enabled);
    Module moduleAt(int row) const;

    // Where a drop at `position` puts the dragged rows: in front of the row under its upper
    // half, behind the row under its lower half, at the end below the last row.
    int destinationAt(QPoint position) const;

signals:
    void moveRequested(std::set<int> sources, int destination);
    void switchToggled(Module module, bool on);

protected:
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace orvane
