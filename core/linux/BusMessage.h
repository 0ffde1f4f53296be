#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::sys {

// The D-Bus wire format, as far as a client that logs in, calls the bus itself and listens
// for signals needs it.

enum class BusMessageType : uint8_t { methodCall = 1, methodReturn = 2, error = 3, signal = 4 };

// A received message: the header fields a listener looks at, and the body as sent.
struct BusMessage {
    BusMessageType type = BusMessageType::methodCall;
    bool bigEndian = false;
    uint32_t serial = 0;
    std::optional<uint32_t> replySerial{};
    std::string path{};
    std::string interface{};
    std::string member{};
    std::string destination{}; // empty for a broadcast
    std::string signature{};
    std::string body{};
};

// Every message opens with this many bytes, which tell how long it is.
constexpr size_t busMessageHeadSize = 16;

// The whole length of the message that `head` (at least busMessageHeadSize bytes) opens;
// nothing when it opens no message of the protocol's one version.
std::optional<uint64_t> busMessageLength(std::string_view head);

// A whole message; nothing when it is malformed or carries a header field of a type that
// this reader does not know how to skip.
std::optional<BusMessage> parseBusMessage(std::string_view bytes);

// A call to a method of the bus itself (org.freedesktop.DBus) with one string argument, or
// none when `argument` is empty.
std::string busMethodCall(uint32_t serial, std::string_view member, std::string_view argument = {});

// The one boolean of a message whose body is only that.
std::optional<bool> booleanArgument(const BusMessage& message);

} // namespace orvane::sys
