#pragma once

#include <QTimer>
#include <QWidget>

namespace orvane {

// A small indeterminate progress mark: a ring with a turning arc. It turns only while it is
// running and visible, and at a gentle ten steps a second, so a page that waits for its first
// figures costs next to nothing; stopped or hidden it draws still and has no timer.
class BusySpinner : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(QWidget* parent = nullptr);

    // Running is the caller's wish (the window is live); the timer also needs the widget shown.
    void setRunning(bool running);
    bool turning() const { return timer_.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();

    QTimer timer_;
    bool running_ = false;
    int step_ = 0;
};

} // namespace orvane
