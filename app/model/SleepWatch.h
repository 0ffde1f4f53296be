#pragma once

#include "core/linux/BusAnswer.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <thread>

namespace orvane {

// The machine going to sleep and waking, as the desktop announces it: logind's
// PrepareForSleep on the system bus and the screen saver's ActiveChanged on the session bus.
// A missing bus or service simply never announces anything.
//
// The system bus is connected only once it has answered, waited for on a thread of the
// watch's own: a bus that takes the connection and never replies would otherwise hold the
// main thread, and Qt's bus thread with every session-bus call behind it, for good.
class SleepWatch : public QObject {
    Q_OBJECT

public:
    SleepWatch(const QString& systemBusAddress, QDBusConnection sessionBus, QObject* parent = nullptr);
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
    void watchSystemBus();

    QString systemBusAddress_;
    QString systemBusName_; // the connection's own, so that closing it touches no other
    bool systemBusConnected_ = false;
    bool watchesSystemBus_ = false;
    sys::BusAnswerWait systemBusAnswer_;
    std::thread waiter_; // last, so it starts after everything it uses
};

} // namespace orvane
