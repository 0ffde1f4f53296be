#pragma once

#include <QDBusConnection>
#include <QString>

#include <chrono>
#include <string>

namespace orvane {

// Keeps a session bus that does not answer from holding the program. Qt's connect waits
// without limit, every later use of Qt's D-Bus on any thread waits behind it, and both the
// program and Qt itself (its tray code, for one) use the session bus on the main thread.
//
// Before the application object exists, the bus is asked to log in and answer Hello within a
// limit. When it stays silent, Qt's session-bus connection is made to no bus at all, so it
// fails at once. Otherwise Qt's connection is made on a thread of the gate's own and must log
// in and answer a call within the limit too; one that misses it, as a bus that answered the
// first connection and stalls on the next or answers only Hello does, is cut and replaced by
// the failed one. Without the bus the program runs on: single instance through the runtime
// folder's socket, no notifications, folders shown by opening them.
//
// It is made on the main thread, and Qt learns from it which thread that is. When something has
// made Qt's session-bus connection already, the gate leaves it alone and says so in the log.
//
// The environment is never changed: the programs this one starts see the bus as it was.
class SessionBusGate {
public:
    // Well beyond a round trip on a loaded machine, and short enough that the program is up
    // within a few seconds all the same.
    static constexpr std::chrono::milliseconds answerLimit{2000};
    // The name under which Qt keeps the connection that QDBusConnection::sessionBus() hands
    // out; a connection made under it first is the one Qt and everything in the program use.
    static constexpr const char* qtSessionConnection = "qt_default_session_bus";

    explicit SessionBusGate(std::chrono::milliseconds limit = answerLimit,
                            const QString& connectionName = QString::fromLatin1(qtSessionConnection));

    // Whether the bus is kept from Qt.
    bool closed() const { return closed_; }

    // The session-bus connection: unconnected when the bus is closed.
    QDBusConnection connection() const;

private:
    enum class QtConnect {
        answered,
        gone,    // refused or hung up at once: Qt's connection has failed already
        stalled, // missed the limit, and was cut if it still waited
        held,    // still waiting on a connect nothing could cut
    };

    QtConnect connectQt(const std::string& address, std::chrono::milliseconds limit);
    void close(std::chrono::milliseconds limit);
    // Makes Qt's session connection one to no bus, which fails at once.
    void shut();

    QString name_;
    bool closed_ = false;
};

} // namespace orvane
