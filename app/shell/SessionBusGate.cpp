#include "app/shell/SessionBusGate.h"

#include "core/diagnostics/Diagnostics.h"
#include "core/linux/BusAddress.h"
#include "core/linux/BusConnection.h"

#include <QtGlobal>

namespace orvane {

namespace {

constexpr const char* addressVariable = "DBUS_SESSION_BUS_ADDRESS";

// An address of no transport: the D-Bus library refuses it at once, and never goes on to
// look for a bus elsewhere as it does when the variable is unset.
constexpr const char* noBus = "orvane-closed:";

} // namespace

SessionBusGate::SessionBusGate(std::chrono::milliseconds limit)
{
    const std::string address = sys::sessionBusAddress();
    if (address.empty())
        return;
    // Only silence closes the bus: one that is gone or refuses this login fails as fast under
    // the library, which may also log in by other means.
    if (sys::reachBus(address, limit) != sys::BusReach::silent)
        return;
    diag::warnOnce(diag::Area::desktop, "session bus silent",
                   "the session bus did not answer within " + std::to_string(limit.count() / 1000)
                       + " s; Orvane runs without it and posts no notifications");
    closed_ = true;
    pointedAway_ = true;
    if (qEnvironmentVariableIsSet(addressVariable))
        ownAddress_ = qgetenv(addressVariable);
    qputenv(addressVariable, noBus);
}

SessionBusGate::~SessionBusGate() { reopenForChildren(); }

QDBusConnection SessionBusGate::connection()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    reopenForChildren();
    return bus;
}

void SessionBusGate::reopenForChildren()
{
    if (!pointedAway_)
        return;
    pointedAway_ = false;
    if (ownAddress_)
        qputenv(addressVariable, *ownAddress_);
    else
        qunsetenv(addressVariable);
}

} // namespace orvane
