#pragma once

#include "app/monitor/MonSection.h"
#include "core/health/ModuleHealth.h"

#include <QListWidget>

#include <optional>
#include <vector>

namespace orvane {

class AppSettings;

// The sidebar's list: every module whatever the settings say, each with its symbol, name and
// the dot of its first verdict (ok without one), then History. Rows are painted, not made of
// widgets, so the selection colours reach the symbol and the text.
class MonitorSidebar : public QListWidget {
    Q_OBJECT

public:
    explicit MonitorSidebar(AppSettings& settings, QWidget* parent = nullptr);

    // Names in the interface language and the modules' levels.
    void refresh(const std::vector<ModuleHealth>& health);
    // Selects the section's row without telling anyone; none clears the selection.
    void select(std::optional<MonSection> section);
    std::optional<MonSection> selected() const;
    // The level a module's dot shows now.
    Level levelShown(Module module) const;

signals:
    void selectionMade(std::optional<MonSection> section);
};

} // namespace orvane
