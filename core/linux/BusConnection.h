#pragma once

#include "core/linux/BusMessage.h"
#include "core/linux/FileDescriptor.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::sys {

// How far a bus went before the client stopped waiting on it.
enum class BusReach {
    answered,    // it logged the client in and answered the call
    gone,        // no socket took the connection, or the bus hung up or refused the login or the call
    silent,      // the time limit passed without the answer
    unsupported, // the address's first entry names a transport this client does not speak, or is malformed
    cancelled,
};

// A connection to a message bus made without the D-Bus library. The library's connect and
// first call wait without limit: a bus that takes the connection and then stalls anywhere in
// the login, or never answers Hello, holds the connecting thread for good, and Qt connects
// every bus on one shared thread, so the others stall behind it. Here each step has a time
// limit, and a cancel from any thread frees whoever waits.
//
// It takes the address's entries in order, as the library does: the first socket that takes
// the connection is the bus, and an entry of another transport ends the attempt unsupported,
// since the library might connect there.
class BusConnection {
public:
    explicit BusConnection(std::string address);
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    // Connects, logs in as this user and says Hello, all within `limit`.
    BusReach open(std::chrono::milliseconds limit);
    // Asks the bus for the signals a match rule names and waits up to `limit` for its yes.
    BusReach listen(std::string_view rule, std::chrono::milliseconds limit);
    // The next signal the bus sends, however long that takes; nothing once the bus hangs up,
    // breaks the protocol or the wait is cancelled.
    std::optional<BusMessage> nextSignal();
    // From any thread, any number of times, before, during or after a wait.
    void cancel();

private:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    BusReach connect(Deadline deadline);
    BusReach logIn(Deadline deadline);
    BusReach call(std::string_view member, std::string_view argument, Deadline deadline);
    BusReach nextMessage(Deadline deadline, BusMessage& message);
    BusReach takeMessage(BusMessage& message);
    BusReach readLine(Deadline deadline, std::string& line);
    BusReach receive(Deadline deadline);
    BusReach send(std::string_view bytes, Deadline deadline);
    BusReach await(short events, Deadline deadline) const;

    std::string address_;
    FileDescriptor cancelEvent_;
    FileDescriptor socket_;
    std::string inbox_;
    uint64_t skipping_ = 0; // bytes of a message too long to keep, still to come
    uint32_t serial_ = 0;
};

} // namespace orvane::sys
