#include "app/model/SleepWatch.h"

#include <QMetaObject>

namespace orvane {

SleepWatch::SleepWatch(const QString& systemBusAddress, QDBusConnection sessionBus, QObject* parent)
    : QObject(parent)
    , systemBusAddress_(systemBusAddress)
    , systemBusName_(QStringLiteral("orvane-sleep-watch-%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
    , systemBusAnswer_(systemBusAddress.toStdString())
    , waiter_([this] {
        if (systemBusAnswer_.run())
            QMetaObject::invokeMethod(this, &SleepWatch::watchSystemBus, Qt::QueuedConnection);
    })
{
    watchScreenSavers(std::move(sessionBus));
}

SleepWatch::~SleepWatch()
{
    systemBusAnswer_.cancel();
    waiter_.join();
    if (systemBusConnected_)
        QDBusConnection::disconnectFromBus(systemBusName_);
}

void SleepWatch::watchScreenSavers(QDBusConnection sessionBus)
{
    if (!sessionBus.isConnected())
        return;
    // Screen savers publish on different paths (KDE uses two), so any path of the service counts.
    for (const QString& service : {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver")})
        sessionBus.connect(service, QString(), service, QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActive(bool)));
}

// The bus has just answered, so connecting here takes no longer than a round trip.
void SleepWatch::watchSystemBus()
{
    QDBusConnection systemBus = QDBusConnection::connectToBus(systemBusAddress_, systemBusName_);
    systemBusConnected_ = true;
    if (!systemBus.isConnected())
        return;
    watchesSystemBus_ = systemBus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                          QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                                          this, SLOT(prepareForSleep(bool)));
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
