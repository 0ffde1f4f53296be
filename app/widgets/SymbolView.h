#pragma once

#include <QColor>
#include <QWidget>

#include <string>

namespace orvane {

// One interface symbol in a square of `size` pixels, in a colour; a level dot when the
// colour and symbol come from a level.
class SymbolView : public QWidget {
    Q_OBJECT

public:
    SymbolView(std::string name, int size, QWidget* parent = nullptr);

    void setSymbol(const std::string& name, const QColor& color);
    const std::string& symbol() const { return name_; }
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string name_;
    QColor color_;
};

} // namespace orvane
