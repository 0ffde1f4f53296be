#include "app/model/ScreenSaverWatch.h"

#include "app/model/BusDaemonCall.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace orvane {

namespace {

// Each screen saver names its interface after its service.
const QString screenSavers[] = {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver")};

} // namespace

ScreenSaverWatch::ScreenSaverWatch(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus))
{
    if (!bus_.isConnected())
        return;
    for (const QString& service : screenSavers) {
        followOwner(service);
        // Without a service here, Qt neither asks for the owner nor filters by it: announced()
        // does. Screen savers publish on different paths (KDE uses two), so any path counts.
        bus_.connect(QString(), QString(), service, QStringLiteral("ActiveChanged"), this, SLOT(announced(bool, QDBusMessage)));
    }
}

// The watcher follows the name from before the question is asked, so a change while it is
// open arrives no later than the answer, and the last one heard is the owner.
void ScreenSaverWatch::followOwner(const QString& service)
{
    auto* watcher = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString& name, const QString&, const QString& owner) { owners_.insert(name, owner); });
    auto call = busDaemonCall(QStringLiteral("GetNameOwner"));
    call << service;
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, service](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QString> reply = *finished;
        if (reply.isValid())
            owners_.insert(service, reply.value());
    });
}

void ScreenSaverWatch::announced(bool active, const QDBusMessage& message)
{
    const QString owner = owners_.value(message.interface());
    if (!owner.isEmpty() && message.service() == owner)
        emit activeChanged(active);
}

} // namespace orvane
