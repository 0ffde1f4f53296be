#pragma once

#include "core/health/Level.h"

#include <QWidget>

namespace orvane {

class AppSettings;

// One verdict level as a coloured symbol: a filled circle, or in colour-blind mode a shape per
// level, in the colour of the dot theme. Drawn anew whenever the settings change.
class Dot : public QWidget {
    Q_OBJECT

public:
    Dot(Level level, qreal size, AppSettings& settings, QWidget* parent = nullptr);

    Level level() const { return level_; }
    void setLevel(Level level);
    // The symbol's name and colour as drawn now.
    QString symbolName() const;
    QColor color() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    Level level_;
    qreal size_;
    AppSettings& settings_;
};

} // namespace orvane
