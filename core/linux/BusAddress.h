#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::sys {

// The system bus's address as the D-Bus library takes it: DBUS_SYSTEM_BUS_ADDRESS when set,
// else the usual socket.
std::string systemBusAddress();

// The session bus's address: DBUS_SESSION_BUS_ADDRESS when set, else `runtimeSocket`, the
// runtime folder's bus as sessionBusSocket finds it, when there is one. Empty when neither is
// there, and the D-Bus library is left to look for a bus itself.
std::string sessionBusAddress(const std::optional<std::filesystem::path>& runtimeSocket);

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

// A path as a value in an address.
std::string escapeBusValue(std::string_view value);

} // namespace orvane::sys
