#include "app/shell/SessionBusGate.h"

#include "app/model/BusDaemonCall.h"
#include "app/shell/BusSocketCut.h"
#include "core/diagnostics/Diagnostics.h"
#include "core/linux/BusAddress.h"
#include "core/linux/BusConnection.h"
#include "core/store/RuntimeFolder.h"

#include <QDBusError>
#include <QThread>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace orvane {

namespace {

using Clock = std::chrono::steady_clock;

// An address of no transport: the D-Bus library refuses it at once.
constexpr const char* noBus = "orvane-closed:";

// How often the sockets are cut again while a connect has not given up: the library may open
// its socket late on a loaded machine.
constexpr std::chrono::milliseconds cutAgain{100};

// Qt's connect and the first call on it, on a thread of their own; what the gate waits for.
struct Attempt {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool connected = false;
    QDBusError::ErrorType error = QDBusError::NoError;
};

// How a call every bus daemon answers went: a bus that answers Hello and then nothing is
// found here, before Qt and the program make calls that each wait 25 s.
QDBusError::ErrorType askId(const QDBusConnection& bus, Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return QDBusError::Timeout;
    return QDBusError(bus.call(busDaemonCall(QStringLiteral("GetId")), QDBus::Block, static_cast<int>(left))).type();
}

void connectAndCall(const std::shared_ptr<Attempt>& attempt, const QString& address, const QString& name,
                    Clock::time_point deadline)
{
    bool connected = false;
    QDBusError::ErrorType error = QDBusError::NoError;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        connected = bus.isConnected();
        if (connected)
            error = askId(bus, deadline);
    } // the connection is let go before the gate may close it
    const std::lock_guard lock(attempt->mutex);
    attempt->done = true;
    attempt->connected = connected;
    attempt->error = error;
    attempt->ended.notify_all();
}

bool endsBy(Attempt& attempt, Clock::time_point until)
{
    std::unique_lock lock(attempt.mutex);
    return attempt.ended.wait_until(lock, until, [&] { return attempt.done; });
}

// Qt takes the first thread that asks it for the current thread as its main thread, and the
// attempt's thread would ask first, through Qt's D-Bus. An application object made while that
// thread runs is then off Qt's main thread (Qt warns so), and Qt's record of its main thread
// goes with the thread. Asked first here, on the thread that goes on to make the application
// object, Qt keeps this one.
void tellQtItsMainThread()
{
    [[maybe_unused]] const QThread* const mainThread = QThread::currentThread();
}

// Closing a connection that something in the program already holds under the name would take it
// from under the holder, and Qt's own record of its session bus would still point to it.
bool madeBefore(const QString& name)
{
    if (QDBusConnection(name).name().isEmpty())
        return false;
    diag::warnOnce(diag::Area::desktop, "session bus made before its check",
                   "Qt's session-bus connection was made before Orvane checked the bus; a bus that "
                   "does not answer may hold Orvane");
    return true;
}

void warnClosed(std::chrono::milliseconds limit)
{
    diag::warnOnce(diag::Area::desktop, "session bus silent",
                   "the session bus did not answer within " + std::to_string(limit.count() / 1000)
                       + " s; Orvane runs without it and posts no notifications");
}

// Something at the runtime folder's "bus" that was not taken for the session bus: a link, a socket
// of another user's, or one in another user's folder. Left to itself, the D-Bus library would look
// there too, through a link or at whatever another user swaps in.
std::optional<std::string> runtimeBusRefused(const char* runtimeFolder)
{
    if (runtimeFolder == nullptr || runtimeFolder[0] != '/' || std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr)
        return std::nullopt;
    const std::string bus = std::string(runtimeFolder) + "/bus";
    struct stat info {};
    if (::lstat(bus.c_str(), &info) != 0)
        return std::nullopt;
    return bus;
}

void warnRefused(const std::string& bus)
{
    diag::warnOnce(diag::Area::desktop, "session bus refused " + bus,
                   bus + " is no socket of this user's own in a runtime folder of this user's; Orvane does not connect"
                         " to it, runs without a session bus and posts no notifications");
}

} // namespace

SessionBusGate::SessionBusGate(std::chrono::milliseconds limit, const QString& connectionName) : name_(connectionName)
{
    tellQtItsMainThread();
    if (madeBefore(name_))
        return;
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    const std::string address = sys::sessionBusAddress(sessionBusSocket(runtimeFolder, StoreWriter::running()));
    if (address.empty()) {
        if (const auto refused = runtimeBusRefused(runtimeFolder)) {
            warnRefused(*refused);
            shut();
        }
        return;
    }
    // Only silence closes the bus here: one that is gone or refuses this login fails as fast
    // under the library, which may also log in by other means. The check's own connection is
    // closed again before Qt connects.
    if (sys::reachBus(address, limit) == sys::BusReach::silent) {
        close(limit);
        return;
    }
    switch (connectQt(address, limit)) {
    case QtConnect::answered:
    case QtConnect::gone: return;
    case QtConnect::stalled: close(limit); return;
    case QtConnect::held:
        // Nothing of this process was connected to the bus yet, so the kernel holds the
        // connect; every use of Qt's D-Bus waits with it, and so would closing it.
        diag::warnOnce(diag::Area::desktop, "session bus held",
                       "the session bus's connect could not be ended; Orvane may not respond while it lasts");
        closed_ = true;
        return;
    }
}

QDBusConnection SessionBusGate::connection() const
{
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_);
}

// A bus that is gone fails Qt's connect at once; only one that stalls is cut, and of its sockets
// only those the attempt opened. The thread is left to end on its own: it holds nothing of the
// gate's.
SessionBusGate::QtConnect SessionBusGate::connectQt(const std::string& address, std::chrono::milliseconds limit)
{
    auto attempt = std::make_shared<Attempt>();
    const auto deadline = Clock::now() + limit;
    const BusSocketCut cut(address);
    std::thread(connectAndCall, attempt, QString::fromStdString(address), name_, deadline).detach();
    if (!endsBy(*attempt, deadline)) {
        for (const auto givenUp = Clock::now() + limit; Clock::now() < givenUp;) {
            cut();
            if (endsBy(*attempt, std::min(givenUp, Clock::now() + cutAgain)))
                return QtConnect::stalled;
        }
        return QtConnect::held;
    }
    if (!attempt->connected || attempt->error == QDBusError::Disconnected)
        return QtConnect::gone;
    // An error answer is an answer all the same.
    const bool unanswered = attempt->error == QDBusError::NoReply || attempt->error == QDBusError::Timeout;
    return unanswered ? QtConnect::stalled : QtConnect::answered;
}

// Qt's connection under the name, if any, goes; the one made to no bus in its place is what
// every later user of the session bus gets.
void SessionBusGate::close(std::chrono::milliseconds limit)
{
    warnClosed(limit);
    shut();
}

void SessionBusGate::shut()
{
    closed_ = true;
    QDBusConnection::disconnectFromBus(name_);
    QDBusConnection::connectToBus(QString::fromLatin1(noBus), name_);
}

} // namespace orvane
