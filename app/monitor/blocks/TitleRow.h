#pragma once

#include "core/health/Level.h"

#include <QWidget>

#include <optional>
#include <string>

class QHBoxLayout;
class QLabel;

namespace orvane {

class AppSettings;
class Dot;
class SymbolView;

// The top row of a page: a symbol and the page's name in the second title size, bold, and at
// the far end the module's level dot when there is a verdict.
class TitleRow : public QWidget {
    Q_OBJECT

public:
    TitleRow(const std::string& symbol, AppSettings& settings, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setLevel(std::optional<Level> level);
    // A control at the far end of the row, in place of the level dot.
    void addTrailing(QWidget* control);
    QString title() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    SymbolView* symbol_;
    QLabel* title_;
    Dot* dot_;
    QHBoxLayout* layout_;
};

} // namespace orvane
