/*
 * A repeating timer and start itself both run check, which asks the callback, stops the timer once
 * a tray is there and otherwise adds to the time waited.
 */
#include "app/shell/TrayWait.h"

namespace orvane {

TrayWait::TrayWait(std::function<bool()> trayAvailable, Timing timing, QObject* parent)
    : QObject(parent), trayAvailable_(std::move(trayAvailable)), timing_(timing)
{
    connect(&poll_, &QTimer::timeout, this, &TrayWait::check);
}

TrayWait::TrayWait(std::function<bool()> trayAvailable, QObject* parent)
    : TrayWait(std::move(trayAvailable), Timing{}, parent)
{
}

void TrayWait::start()
{
    waitedMs_ = 0;
    poll_.start(timing_.pollMs);
    check();
}

void TrayWait::check()
{
    if (trayAvailable_()) {
        poll_.stop();
        emit trayReady();
        return;
    }
    // Adds timer intervals, not clock time, and start's immediate check counts as one: with 200
    // and 15000 the bound is met on the 75th check.
    waitedMs_ += poll_.interval();
    if (!reportedMissing_ && waitedMs_ >= timing_.boundMs) {
        reportedMissing_ = true;
        poll_.setInterval(timing_.slowPollMs);
        emit trayMissing();
    }
}

} // namespace orvane
