#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

namespace orvane::test {

// Runs the event loop until the condition holds; the bound only keeps a broken test from
// hanging, it measures nothing.
template <typename Condition>
bool waitFor(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets queued calls and pending file events arrive.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace orvane::test
