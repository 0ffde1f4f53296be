#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

class QDBusMessage;

namespace orvane {

// The screen savers' ActiveChanged on the session bus, taken only from the connection that
// owns the screen saver's name. Nothing here waits on the bus: Qt looks up a name's owner with
// a call that holds its one D-Bus thread, and the caller, up to 25 s when a signal is connected
// by service name, so the owners are asked for without waiting and followed as they change.
class ScreenSaverWatch : public QObject {
    Q_OBJECT

public:
    explicit ScreenSaverWatch(QDBusConnection bus, QObject* parent = nullptr);

signals:
    void activeChanged(bool active);

private slots:
    void announced(bool active, const QDBusMessage& message);

private:
    void followOwner(const QString& service);

    QDBusConnection bus_;
    QHash<QString, QString> owners_; // service name → unique name of its owner
};

} // namespace orvane
