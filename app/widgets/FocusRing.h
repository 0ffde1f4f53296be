#pragma once

#include <QWidget>

namespace orvane {

// Shows that a widget drawing no focus of its own (a frameless scroll area) has the keyboard
// focus: the style's focus frame along the widget's edges, above its content, while it has the
// focus. It never takes a click or the focus itself.
class FocusRing : public QWidget {
    Q_OBJECT

public:
    explicit FocusRing(QWidget& target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget& target_;
};

} // namespace orvane
