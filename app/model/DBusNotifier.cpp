/*
 * Talks to the desktop's notification server in chains of asynchronous bus calls. Permission is
 * settled by asking the bus whether the service has an owner and, failing that, whether it can be
 * started. Posting first asks the server for its capabilities, since these decide whether the body
 * must be escaped, and then sends the notification from a copied bundle of values. Permission
 * answers are tied to this object's lifetime, while a post is not.
 */
#include "app/model/DBusNotifier.h"

#include "app/model/BusDaemonCall.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace orvane {

namespace {

const QString notifications = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");

// Urgency levels of the freedesktop notification standard.
constexpr uchar normalUrgency = 1;
// Critical notifications are shown in Do Not Disturb by the common desktops.
constexpr uchar criticalUrgency = 2;

// Servers that show markup take the body as a small subset of HTML.
QString escapeMarkup(QString text)
{
    // The ampersand goes first, or it would escape the entities made by the other two: "<" would
    // end as "&amp;lt;" instead of "&lt;".
    return text.replace('&', QStringLiteral("&amp;")).replace('<', QStringLiteral("&lt;")).replace('>', QStringLiteral("&gt;"));
}

} // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus, QString appId, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), appId_(std::move(appId))
{
}

void DBusNotifier::requestPermission(std::function<void(bool granted)> completion)
{
    if (!bus_.isConnected()) {
        // Queued so that the completion runs after this function has returned, as it does when the
        // bus answers.
        QMetaObject::invokeMethod(this, [completion] { completion(false); }, Qt::QueuedConnection);
        return;
    }
    auto call = busDaemonCall(QStringLiteral("NameHasOwner"));
    call << notifications;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // With this object as watcher's parent and context, destroying the notifier drops the pending
    // answer and completion is never called.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, completion](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<bool> reply = *finished;
        // A failed call and a plain "no owner" both lead to the second question.
        if (reply.isValid() && reply.value())
            completion(true);
        else
            askActivatable(completion);
    });
}

void DBusNotifier::askActivatable(std::function<void(bool granted)> completion)
{
    const auto call = busDaemonCall(QStringLiteral("ListActivatableNames"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [completion](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QStringList> reply = *finished;
        completion(reply.isValid() && reply.value().contains(notifications));
    });
}

// The notification goes out once the server has said how it takes the body, even when this
// notifier is gone by then: one made only to post once need not wait for the answer.
void DBusNotifier::post(const QString& title, const QString& body, bool respectFocus)
{
    const auto call = QDBusMessage::createMethodCall(notifications, notificationsPath, notifications, QStringLiteral("GetCapabilities"));
    // Has no parent, so it outlives the notifier; it deletes itself once the answer is in.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call));
    const Notification notification{.bus = bus_, .appId = appId_, .title = title, .body = body, .respectFocus = respectFocus};
    // The lambda captures only the copied notification and calls a static function, so nothing in
    // it refers to this object.
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [notification](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QStringList> reply = *finished;
        // An error reply counts as no markup support, and the body then goes out unescaped as
        // plain text.
        notify(notification, reply.isValid() && reply.value().contains(QStringLiteral("body-markup")));
    });
}

void DBusNotifier::notify(const Notification& notification, bool bodyMarkup)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), notification.appId);
    // The notification standard types urgency as a byte; a plain int would travel over D-Bus as
    // another type.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(notification.respectFocus ? normalUrgency : criticalUrgency));
    hints.insert(QStringLiteral("category"), QStringLiteral("device"));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    auto call = QDBusMessage::createMethodCall(notifications, notificationsPath, notifications, QStringLiteral("Notify"));
    // The 0 means that no earlier notification is replaced, the empty list that there are no
    // action buttons, and -1 leaves the display time to the server.
    call << QStringLiteral("Orvane") << uint(0) << notification.appId << notification.title
         << (bodyMarkup ? escapeMarkup(notification.body) : notification.body) << QStringList() << hints << int(-1);
    notification.bus.asyncCall(call);
}

} // namespace orvane
