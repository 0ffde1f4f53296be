#pragma once

#include <QDBusConnection>
#include <QObject>

namespace orvane {

// The machine going to sleep and waking, as the desktop announces it: logind's
// PrepareForSleep on the system bus and the screen saver's ActiveChanged on the session bus.
// A missing bus or service simply never announces anything.
class SleepWatch : public QObject {
    Q_OBJECT

public:
    SleepWatch(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent = nullptr);

signals:
    void sleeping();
    void waking();

private slots:
    void prepareForSleep(bool start);
    void screenSaverActive(bool active);
};

} // namespace orvane
