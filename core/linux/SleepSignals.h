#pragma once

#include "core/linux/BusConnection.h"

#include <chrono>
#include <optional>
#include <string>

namespace orvane::sys {

// logind's announcements on the system bus: PrepareForSleep(true) as the machine goes to sleep,
// PrepareForSleep(false) once it has woken.
class SleepSignals {
public:
    explicit SleepSignals(std::string systemBusAddress) : bus_(std::move(systemBusAddress)) {}

    // Opens the connection to the bus and asks it for logind's announcements, each of the two
    // steps within `limit`: twice the limit in all at most.
    BusReach openAndListen(std::chrono::milliseconds limit);
    // Whether sleep starts (true) or ends, at logind's next announcement; nothing once the bus
    // hangs up or the wait is cancelled.
    std::optional<bool> next();
    // From any thread, as BusConnection::cancel.
    void cancel() { bus_.cancel(); }

private:
    BusConnection bus_;
};

} // namespace orvane::sys
