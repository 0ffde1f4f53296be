#pragma once

#include "core/health/Level.h"
#include "core/health/Module.h"

#include <QAbstractButton>

namespace orvane {

class AppSettings;
class Dot;
class ElidedLabel;

// One module's row in the popover: symbol, name, value and level dot; a click opens the
// monitor on that module.
class ModuleRow : public QAbstractButton {
    Q_OBJECT

public:
    ModuleRow(Module module, AppSettings& settings, QWidget* parent = nullptr);

    Module module() const { return module_; }
    void show(const QString& value, Level level);
    QString valueText() const;
    Level level() const { return level_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override;

private:
    Module module_;
    AppSettings& settings_;
    ElidedLabel* value_;
    Dot* dot_;
    Level level_ = Level::ok;
};

} // namespace orvane
