#pragma once

#include "core/linux/FileDescriptor.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::sys {

// The system bus's address as the D-Bus library takes it: DBUS_SYSTEM_BUS_ADDRESS when set,
// else the usual socket.
std::string systemBusAddress();

// A Unix socket named by one entry of a D-Bus address.
struct BusSocket {
    std::string name;
    bool abstract = false; // in the abstract namespace rather than a path
    bool operator==(const BusSocket&) const = default;
};

// The entries of a D-Bus address (";"-separated "transport:key=value,..." with %-escaped
// values), in order: the socket a client connects to, or nothing for an entry that names
// another transport or is malformed. Empty entries are left out.
std::vector<std::optional<BusSocket>> busSockets(std::string_view address);

// Waits until the bus at an address answers. The D-Bus library's connect has no time limit:
// a bus that takes the connection and never answers holds the connecting thread for good, and
// Qt connects on its one bus thread, so the session bus would stall behind it too. Whoever
// connects asks here first, on a thread of its own that a cancel always frees.
//
// It takes the entries in order, as the library does: the first socket that takes the
// connection gets the handshake's opening, and any reply means the bus answers. An entry of
// another transport ends the wait unanswered, since the library might connect there.
class BusAnswerWait {
public:
    explicit BusAnswerWait(std::string address);
    BusAnswerWait(const BusAnswerWait&) = delete;
    BusAnswerWait& operator=(const BusAnswerWait&) = delete;

    // Blocks until the bus answers (true), or no entry takes the connection, the bus hangs up
    // unanswered, or cancel() is called (false).
    bool run();
    // From any thread, any number of times, before, during or after run().
    void cancel();

private:
    std::string address_;
    FileDescriptor cancelEvent_;
};

} // namespace orvane::sys
