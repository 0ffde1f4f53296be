#pragma once

#include "core/linux/SleepSignals.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <thread>

namespace orvane {

// The machine going to sleep and waking, as the desktop announces it: logind's
// PrepareForSleep on the system bus and the screen saver's ActiveChanged on the session bus.
// A missing bus or service simply never announces anything.
//
// The system bus is reached and listened to wholly on a thread of the watch's own, through a
// connection whose every step has a time limit: a bus that stalls in the login or never
// answers would otherwise hold the main thread, and Qt's one bus thread with every
// session-bus call behind it, for good.
class SleepWatch : public QObject {
    Q_OBJECT

public:
    // The limit for each of the two steps, reaching the system bus and then listening to it, so
    // the bus is given up within twice this at most; the D-Bus library waits as long for an answer.
    static constexpr std::chrono::milliseconds systemBusLimit{25000};

    SleepWatch(const QString& systemBusAddress, QDBusConnection sessionBus, QObject* parent = nullptr,
               std::chrono::milliseconds limit = systemBusLimit);
    ~SleepWatch() override;
    SleepWatch(const SleepWatch&) = delete;
    SleepWatch& operator=(const SleepWatch&) = delete;

    // Whether logind's announcements are listened to yet.
    bool watchesSystemBus() const { return watchesSystemBus_; }

signals:
    void sleeping();
    void waking();

private slots:
    void prepareForSleep(bool start);
    void screenSaverActive(bool active);

private:
    void watchScreenSavers(QDBusConnection sessionBus);
    void listenToSystemBus(std::chrono::milliseconds limit);
    void systemBusReached(sys::BusReach reach, std::chrono::milliseconds limit);

    bool watchesSystemBus_ = false;
    sys::SleepSignals systemBus_;
    std::thread listener_; // last, so it starts after everything it uses
};

} // namespace orvane
