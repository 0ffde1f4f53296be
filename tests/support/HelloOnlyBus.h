#pragma once

#include "support/FakeBus.h"
#include "support/TempTree.h"

#include <QDBusConnection>
#include <QString>

namespace orvane::test {

// A fake bus that answers Hello and then nothing, with Qt connected to it: every call made
// on `connection` waits the library's 25 s for an answer that never comes.
struct HelloOnlyBus {
    HelloOnlyBus()
        : fake(folder.root().at("/bus").string(), BusKind::helloOnly)
        , connection(fake.start().listening() ? QDBusConnection::connectToBus(QString::fromStdString(fake.address()), name)
                                              : QDBusConnection(name))
    {
    }
    ~HelloOnlyBus() { QDBusConnection::disconnectFromBus(name); }
    HelloOnlyBus(const HelloOnlyBus&) = delete;
    HelloOnlyBus& operator=(const HelloOnlyBus&) = delete;

    bool connected() const { return connection.isConnected(); }

    const QString name = QStringLiteral("orvane-test-hello-only");
    TempTree folder;
    FakeBus fake;
    QDBusConnection connection;
};

} // namespace orvane::test
