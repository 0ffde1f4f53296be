#pragma once

#include "support/EventLoop.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace orvane::test {

// A session bus of the test's own, so that nothing on the machine's buses is touched and
// the test does not depend on one running.
class PrivateSessionBus {
public:
    ~PrivateSessionBus() { close(); }

    static bool available() { return !QStandardPaths::findExecutable("dbus-daemon").isEmpty(); }

    // Starts the daemon; the address is empty when it did not come up.
    QString start()
    {
        daemon_.start(QStandardPaths::findExecutable("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        if (!daemon_.waitForStarted(5000) || !waitUntil([this] { return daemon_.canReadLine(); }, 5000))
            return {};
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        return address_;
    }

    const QString& address() const { return address_; }

    // A hung bus: the stopped daemon still takes connections into its socket's queue but
    // answers nothing until it is resumed.
    void pause() const { ::kill(static_cast<pid_t>(daemon_.processId()), SIGSTOP); }
    void resume() const { ::kill(static_cast<pid_t>(daemon_.processId()), SIGCONT); }

    // A connection of its own to the started bus; closed with the bus.
    std::unique_ptr<QDBusConnection> connect(const QString& name)
    {
        connections_.append(name);
        return std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, name));
    }

    // Closes the connections (once nothing else holds them) and stops the daemon.
    void close()
    {
        for (const QString& name : connections_)
            QDBusConnection::disconnectFromBus(name);
        connections_.clear();
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

// A test on a bus of its own: `client` for the code under test, `server` for the stand-ins it
// talks to. Skipped where dbus-daemon is not installed. `Base` is the fixture it extends.
template <typename Base = ::testing::Test>
class OnPrivateBus : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (!PrivateSessionBus::available())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_FALSE(bus_.start().isEmpty());
        client = bus_.connect("orvane-test-client");
        server = bus_.connect("orvane-test-server");
        ASSERT_TRUE(client->isConnected() && server->isConnected());
    }
    // Closes the bus here rather than on destruction, so that the stand-ins a derived fixture
    // serves on it still exist while it closes.
    void TearDown() override
    {
        client.reset();
        server.reset();
        bus_.close();
        Base::TearDown();
    }

    PrivateSessionBus& bus() { return bus_; }

    std::unique_ptr<QDBusConnection> client;
    std::unique_ptr<QDBusConnection> server;

private:
    PrivateSessionBus bus_;
};

// Serves `object` at `path` under the name `service` on `connection`; the object must outlive
// the connection.
inline bool serve(QDBusConnection& connection, const QString& path, const QString& service, QDBusVirtualObject& object)
{
    return connection.registerVirtualObject(path, &object) && connection.registerService(service);
}

} // namespace orvane::test
