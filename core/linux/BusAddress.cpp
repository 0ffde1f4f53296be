/*
 * Finds D-Bus addresses, from the environment or a fallback, and turns them into Unix sockets.
 * busSockets cuts an address into entries at semicolons, and entrySocket cuts each entry into
 * key=value pairs at commas. Values are unescaped only after the cutting, so an escaped separator
 * stays part of its value.
 */
#include "core/linux/BusAddress.h"

#include "core/linux/TextFields.h"

#include <cstdlib>

namespace orvane::sys {

namespace {

// The library's built-in address, used when the environment names none.
constexpr std::string_view defaultSystemBus = "unix:path=/var/run/dbus/system_bus_socket";

// Shared by unescape and escapeBusValue, so whatever the one writes the other reads back
// unchanged.
bool optionallyEscaped(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' || c == '/'
        || c == '.' || c == '\\' || c == '*';
}

// The piece of `rest` before the next `separator`; `rest` keeps what follows it.
std::string_view takePiece(std::string_view& rest, char separator)
{
    const auto at = rest.find(separator);
    const std::string_view piece = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return piece;
}

std::optional<std::string> unescape(std::string_view value)
{
    std::string plain;
    for (size_t i = 0; i < value.size(); ++i) {
        if (optionallyEscaped(value[i])) {
            plain += value[i];
            continue;
        }
        // A percent sign needs two hex digits after it: %20 gives a space, while %2 at the end is
        // refused. Any other character that should have been escaped is refused as well.
        if (value[i] != '%' || value.size() - i < 3)
            return std::nullopt;
        const int high = hexDigitValue(value[i + 1]);
        const int low = hexDigitValue(value[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        plain += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return plain;
}

std::optional<BusSocket> entrySocket(std::string_view entry)
{
    const auto colon = entry.find(':');
    if (colon == std::string_view::npos || entry.substr(0, colon) != "unix")
        return std::nullopt;
    std::optional<BusSocket> socket;
    std::string_view pairs = entry.substr(colon + 1);
    while (!pairs.empty()) {
        const std::string_view pair = takePiece(pairs, ',');
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = pair.substr(0, equals);
        const auto value = unescape(pair.substr(equals + 1));
        // Applies to every pair, so a bad value under a key not used here still rejects the entry.
        if (!value || value->empty())
            return std::nullopt;
        if (key == "path" || key == "abstract") {
            if (socket)
                return std::nullopt; // the library takes one socket per entry
            socket = BusSocket{.name = *value, .abstract = key == "abstract"};
        }
    }
    // Still empty when the entry named neither a path nor an abstract socket.
    return socket;
}

} // namespace

std::string systemBusAddress()
{
    const char* set = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    // A variable that is set but empty counts as set, and busSockets then finds no entries in it.
    return set != nullptr ? std::string(set) : std::string(defaultSystemBus);
}

std::string sessionBusAddress(const std::optional<std::filesystem::path>& runtimeSocket)
{
    if (const char* set = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return set;
    if (!runtimeSocket)
        return {};
    return "unix:path=" + escapeBusValue(runtimeSocket->string());
}

std::vector<std::optional<BusSocket>> busSockets(std::string_view address)
{
    std::vector<std::optional<BusSocket>> sockets;
    while (!address.empty()) {
        const std::string_view entry = takePiece(address, ';');
        // An unusable entry is kept as an empty optional, so callers can tell it from an address
        // with no entries. Empty pieces, as left by a doubled semicolon, are skipped.
        if (!entry.empty())
            sockets.push_back(entrySocket(entry));
    }
    return sockets;
}

std::string escapeBusValue(std::string_view value)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string escaped;
    for (const char c : value) {
        if (optionallyEscaped(c)) {
            escaped += c;
            continue;
        }
        // Where char is signed, a byte from 0x80 up would be negative and index outside digits.
        const auto byte = static_cast<unsigned char>(c);
        escaped += '%';
        escaped += digits[byte >> 4];
        escaped += digits[byte & 0xf];
    }
    return escaped;
}

} // namespace orvane::sys
