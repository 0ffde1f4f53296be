#pragma once

#include <QDBusMessage>
#include <QString>

namespace orvane {

// A call of `member` on the message bus itself, which answers as org.freedesktop.DBus.
inline QDBusMessage busDaemonCall(const QString& member)
{
    const QString daemon = QStringLiteral("org.freedesktop.DBus");
    return QDBusMessage::createMethodCall(daemon, QStringLiteral("/org/freedesktop/DBus"), daemon, member);
}

} // namespace orvane
