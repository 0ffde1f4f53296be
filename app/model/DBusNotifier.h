#pragma once

#include "app/model/Notifier.h"

#include <QDBusConnection>
#include <QObject>

namespace orvane {

// Notifications through the freedesktop notification service on the session bus. Every call
// is asynchronous: the answers arrive through the event loop of this object's thread.
class DBusNotifier final : public QObject, public Notifier {
public:
    explicit DBusNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QString appId = QStringLiteral("org.orvane.Orvane"),
                          QObject* parent = nullptr);

    // Granted when the service runs now or the bus can start it; never without a bus.
    void requestPermission(std::function<void(bool granted)> completion) override;

    void post(const QString& title, const QString& body, bool respectFocus) override;

private:
    void askActivatable(std::function<void(bool granted)> completion);
    struct Notification {
        QDBusConnection bus;
        QString appId;
        QString title;
        QString body;
        bool respectFocus;
    };
    static void notify(const Notification& notification, bool bodyMarkup);

    QDBusConnection bus_;
    QString appId_;
};

} // namespace orvane
