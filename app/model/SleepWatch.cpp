/*
 * Turns two sources, the system bus and the screen savers on the session bus, into the same pair
 * of signals, sleeping() and waking(). The system bus is read by a thread that blocks in next()
 * and posts each announcement to the object's own thread, where all signals are emitted. The
 * screen savers need no thread here, as their watch reports through a Qt signal. Receivers must
 * accept repeats: a screen saver may start before the computer itself sleeps.
 */
#include "app/model/SleepWatch.h"

#include "app/model/ScreenSaverWatch.h"
#include "core/diagnostics/Diagnostics.h"

#include <QMetaObject>

namespace orvane {

SleepWatch::SleepWatch(const QString& systemBusAddress, QDBusConnection sessionBus, QObject* parent,
                       std::chrono::milliseconds limit)
    : QObject(parent), systemBus_(systemBusAddress.toStdString()), listener_([this, limit] { listenToSystemBus(limit); })
{
    watchScreenSavers(std::move(sessionBus));
}

SleepWatch::~SleepWatch()
{
    // Cancelling has to come before join(), which would otherwise wait for a listener still
    // blocked on the bus.
    systemBus_.cancel();
    listener_.join();
}

void SleepWatch::watchScreenSavers(QDBusConnection sessionBus)
{
    auto* screenSavers = new ScreenSaverWatch(std::move(sessionBus), this);
    connect(screenSavers, &ScreenSaverWatch::activeChanged, this, &SleepWatch::screenSaverActive);
}

// On the listener's thread: what it learns reaches the watch's own thread as queued calls,
// which Qt drops once the watch is gone.
void SleepWatch::listenToSystemBus(std::chrono::milliseconds limit)
{
    const sys::BusReach reach = systemBus_.openAndListen(limit);
    // The pointer stays valid for the listener, because the destructor joins the thread before the
    // object goes away.
    QMetaObject::invokeMethod(this, [this, reach, limit] { systemBusReached(reach, limit); }, Qt::QueuedConnection);
    if (reach != sys::BusReach::answered)
        return;
    // An empty result from next() ends the loop and with it the thread.
    while (const auto start = systemBus_.next())
        QMetaObject::invokeMethod(this, [this, start = *start] { prepareForSleep(start); }, Qt::QueuedConnection);
}

void SleepWatch::systemBusReached(sys::BusReach reach, std::chrono::milliseconds limit)
{
    watchesSystemBus_ = reach == sys::BusReach::answered;
    // Only a silent bus is reported; other failures just leave watchesSystemBus_ false.
    if (reach == sys::BusReach::silent)
        diag::warnOnce(diag::Area::desktop, "system bus silent",
                       "the system bus did not answer within " + std::to_string(limit.count() / 1000)
                           + " s at one of the two steps of reaching it and listening to it ("
                           + std::to_string(2 * limit.count() / 1000)
                           + " s at most in all), so the computer's sleep is seen only in the clocks");
}

void SleepWatch::prepareForSleep(bool start)
{
    if (start)
        emit sleeping();
    else
        emit waking();
}

void SleepWatch::screenSaverActive(bool active)
{
    if (active)
        emit sleeping();
    else
        emit waking();
}

} // namespace orvane
