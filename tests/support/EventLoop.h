#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace orvane::test {

// Runs the event loop until the condition holds or the bound passes (which only keeps a
// broken test from hanging; it measures nothing); tells whether it holds.
template <typename Condition>
bool waitUntil(Condition condition, int boundMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Runs the event loop for a while, so that anything wrongly sent has time to arrive.
inline void runEventsFor(int ms)
{
    waitUntil([] { return false; }, ms);
}

// Lets queued calls and pending file events arrive.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace orvane::test
