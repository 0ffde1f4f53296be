#include "app/model/SleepWatch.h"

namespace orvane {

SleepWatch::SleepWatch(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent) : QObject(parent)
{
    if (systemBus.isConnected())
        systemBus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                          QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                          SLOT(prepareForSleep(bool)));
    if (!sessionBus.isConnected())
        return;
    // Screen savers publish on different paths (KDE uses two), so any path of the service counts.
    for (const QString& service : {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver")})
        sessionBus.connect(service, QString(), service, QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActive(bool)));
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
