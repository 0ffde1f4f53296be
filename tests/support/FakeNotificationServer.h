#pragma once

#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace orvane::test {

// Stands in for the desktop's notification server on a test's private bus: answers
// GetCapabilities and records every Notify.
class FakeNotificationServer final : public QDBusVirtualObject {
public:
    static inline const QString name = QStringLiteral("org.freedesktop.Notifications");

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != name)
            return false;
        if (message.member() == "GetCapabilities") {
            connection.send(message.createReply(QVariant(capabilities)));
            return true;
        }
        if (message.member() == "Notify") {
            notified.push_back(message.arguments());
            connection.send(message.createReply(QVariant::fromValue(uint(notified.size()))));
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    // Serves the notification service on `connection`, which must outlive nothing of this.
    bool serveOn(QDBusConnection& connection)
    {
        return serve(connection, QStringLiteral("/org/freedesktop/Notifications"), name, *this);
    }

    QStringList capabilities = {"body", "body-markup"};
    std::vector<QList<QVariant>> notified;
};

} // namespace orvane::test
