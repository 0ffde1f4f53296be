#pragma once

#include "support/EventLoop.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace orvane::test {

// A session bus of the test's own, so that nothing on the machine's buses is touched and
// the test does not depend on one running.
class PrivateSessionBus {
public:
    ~PrivateSessionBus()
    {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    static bool available() { return !QStandardPaths::findExecutable("dbus-daemon").isEmpty(); }

    // Starts the daemon; the address is empty when it did not come up.
    QString start()
    {
        daemon_.start(QStandardPaths::findExecutable("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        if (!daemon_.waitForStarted(5000) || !waitUntil([this] { return daemon_.canReadLine(); }, 5000))
            return {};
        return QString::fromUtf8(daemon_.readLine()).trimmed();
    }

private:
    QProcess daemon_;
};

} // namespace orvane::test
