#pragma once

#include <QWidget>

namespace orvane {

// A small indeterminate progress mark: a ring with an arc that moves on one step each time
// the caller says so. The pages step it at each publish of the model, so it moves while work
// goes on and costs nothing of its own: no timer and no repaint between ticks (a mark turning
// smoothly would redraw the window ten or more times a second for as long as it waits).
class BusySpinner : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(QWidget* parent = nullptr);

    // One step on, when it is shown.
    void advance();
    int step() const { return step_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int step_ = 0;
};

} // namespace orvane
