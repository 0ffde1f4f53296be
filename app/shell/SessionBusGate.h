#pragma once

#include <QByteArray>
#include <QDBusConnection>

#include <chrono>
#include <optional>

namespace orvane {

// Keeps Qt off a session bus that does not answer. Qt's connect waits without limit, and both
// the program and Qt itself (its tray code, for one) connect as the program starts; a bus that
// takes the connection and stalls in the login or never answers Hello would hold the program
// before its first window.
//
// Before the application object exists, the bus is asked to log in and answer Hello within a
// limit. When it stays silent, Qt is pointed at no bus at all, so its one session-bus
// connection fails at once and the program runs without the bus: single instance through the
// runtime folder's socket, no notifications, folders shown by opening them.
class SessionBusGate {
public:
    // Well beyond a round trip on a loaded machine, and short enough that the program is up
    // within a few seconds all the same.
    static constexpr std::chrono::milliseconds answerLimit{2000};

    explicit SessionBusGate(std::chrono::milliseconds limit = answerLimit);
    ~SessionBusGate();
    SessionBusGate(const SessionBusGate&) = delete;
    SessionBusGate& operator=(const SessionBusGate&) = delete;

    // Whether Qt is kept off the bus.
    bool closed() const { return closed_; }

    // Qt's session-bus connection, made now: unconnected when the bus is closed. Qt keeps this
    // one for good, so the address goes back to what the programs this one starts inherit.
    QDBusConnection connection();

private:
    void reopenForChildren();

    bool closed_ = false;
    bool pointedAway_ = false; // the environment names no bus until Qt has connected
    std::optional<QByteArray> ownAddress_; // what it named before, if anything
};

} // namespace orvane
