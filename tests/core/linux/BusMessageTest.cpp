/*
 * Tests reading and writing D-Bus messages as raw bytes. busMessageLength tells from the start of
 * a stream how long its first message is, parseBusMessage takes exactly one message and yields its
 * fields or nothing, and booleanArgument reads the body of a parsed one. Recorded messages serve
 * as input, whole or with single bytes changed, and busMethodCall is checked by parsing what it
 * builds.
 */
#include "core/linux/BusMessage.h"

#include "support/RecordedBus.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

namespace recorded = test::recorded;

TEST(BusMessageTest, WhatADaemonSends)
{
    const std::string stream = recorded::bytes(recorded::helloReturn) + recorded::bytes(recorded::nameAcquired);
    const auto length = busMessageLength(stream);
    // The recordings are hex text, two characters to a byte, hence the halving.
    ASSERT_EQ(length, recorded::helloReturn.size() / 2);
    // The stream must be cut first, because parseBusMessage refuses input with even one byte left
    // over.
    const auto hello = parseBusMessage(std::string_view(stream).substr(0, *length));
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->type, BusMessageType::methodReturn);
    EXPECT_EQ(hello->replySerial, 1u);
    EXPECT_EQ(hello->destination, ":1.0");
    EXPECT_EQ(hello->signature, "s");

    const auto acquired = parseBusMessage(std::string_view(stream).substr(*length));
    ASSERT_TRUE(acquired);
    EXPECT_EQ(acquired->type, BusMessageType::signal);
    EXPECT_EQ(acquired->member, "NameAcquired");
    EXPECT_EQ(acquired->destination, ":1.0");
    EXPECT_FALSE(acquired->replySerial);

    const auto added = parseBusMessage(recorded::bytes(recorded::addMatchReturn));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->replySerial, 2u);
    EXPECT_EQ(added->body, "");
}

TEST(BusMessageTest, ABroadcastInEitherByteOrder)
{
    // Both recordings carry the same signal, so the numbers and the boolean must come out equal
    // whichever order the bytes have.
    for (const auto hex : {recorded::prepareForSleep, recorded::prepareForSleepBigEndian}) {
        const auto signal = parseBusMessage(recorded::bytes(hex));
        ASSERT_TRUE(signal) << hex;
        EXPECT_EQ(signal->type, BusMessageType::signal);
        EXPECT_EQ(signal->serial, 2u);
        EXPECT_EQ(signal->path, "/org/freedesktop/login1");
        EXPECT_EQ(signal->interface, "org.freedesktop.login1.Manager");
        EXPECT_EQ(signal->member, "PrepareForSleep");
        // A broadcast names no receiver, which reads as an empty string.
        EXPECT_EQ(signal->destination, "");
        EXPECT_EQ(booleanArgument(*signal), true);
    }
}

TEST(BusMessageTest, ACallToTheBusReadsBack)
{
    // The empty argument stands for a call without arguments: no signature and no body.
    for (const std::string_view argument : {std::string_view(), std::string_view("type='signal',member='PrepareForSleep'")}) {
        const std::string bytes = busMethodCall(7, "AddMatch", argument);
        EXPECT_EQ(bytes.front(), 'l');
        EXPECT_EQ(busMessageLength(bytes), bytes.size());
        const auto call = parseBusMessage(bytes);
        ASSERT_TRUE(call) << argument;
        EXPECT_EQ(call->type, BusMessageType::methodCall);
        EXPECT_EQ(call->serial, 7u);
        EXPECT_EQ(call->path, "/org/freedesktop/DBus");
        EXPECT_EQ(call->destination, "org.freedesktop.DBus");
        EXPECT_EQ(call->interface, "org.freedesktop.DBus");
        EXPECT_EQ(call->member, "AddMatch");
        EXPECT_EQ(call->signature, argument.empty() ? "" : "s");
        // A string: its length, its bytes and a closing zero.
        const std::string length{static_cast<char>(argument.size()), 0, 0, 0};
        // For the match rule of 38 characters the body is 38, 0, 0, 0, then the text and a zero:
        // 43 bytes. The length is built from one byte, which is enough for arguments this short.
        EXPECT_EQ(call->body, argument.empty() ? "" : length + std::string(argument) + '\0');
    }
}

// Where the recorded signal has its sender field (7): code, signature "s", name.
constexpr size_t senderCode = 120;
// The field's code is followed by the length of its signature, so the type letter sits two bytes
// in, at 122.
constexpr size_t senderType = senderCode + 2;

TEST(BusMessageTest, WhatIsNoMessage)
{
    const std::string signal = recorded::bytes(recorded::prepareForSleep);
    // Offsets follow the fixed header: byte order at 0, type at 1, version at 3, and the length of
    // the fields at 12 to 15. The first field, the path, starts at 16 with its type letter at 18.
    // Its text of 23 characters fills 24 to 46, so its closing zero is byte 47.
    const auto changed = [&](size_t at, char value) {
        std::string bytes = signal;
        bytes[at] = value;
        return bytes;
    };
    // Setting byte 12 to 0x74 declares 116 bytes of fields, which then end at 16 + 116 = 132, too
    // early for the sender field that starts at 120.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", signal.substr(0, signal.size() - 1)},
        {"one byte more", signal + '\0'},
        {"no byte order", changed(0, 'x')},
        {"another version", changed(3, 2)},
        {"an unknown type", changed(1, 9)},
        {"a field of the wrong type", changed(18, 's')}, // the path said to be a string
        {"a field of a container type", changed(senderType, 'a')},
        {"a string without its zero", changed(47, '!')},
        {"a field running past the fields", changed(12, 0x74)},
        {"empty", ""},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(parseBusMessage(c.bytes)) << c.name;

    // The fixed header takes 16 bytes, and the length of the fields ends with the last of them.
    EXPECT_FALSE(busMessageLength(signal.substr(0, 15))) << "too short to tell";
    // Byte 15 is the highest of a little-endian length, so 0x10 there adds 268435456 bytes, above
    // the 64 MiB that D-Bus allows an array.
    EXPECT_FALSE(busMessageLength(changed(15, 0x10))) << "fields longer than the protocol allows";
}

TEST(BusMessageTest, AFieldOfALaterVersionIsPassedOver)
{
    std::string bytes = recorded::bytes(recorded::prepareForSleep);
    // The code becomes unknown while the type stays a string, so the reader can still tell where
    // the field ends and go on to the body.
    bytes[senderCode] = 42;
    const auto signal = parseBusMessage(bytes);
    ASSERT_TRUE(signal);
    EXPECT_EQ(signal->member, "PrepareForSleep");
    EXPECT_EQ(booleanArgument(*signal), true);
}

TEST(BusMessageTest, TheBooleanOfABody)
{
    // The cases give explicit lengths because the bodies contain zero bytes, at which a plain
    // literal would be cut off.
    const auto withBody = [](std::string signature, std::string body) {
        return BusMessage{.type = BusMessageType::signal, .signature = std::move(signature), .body = std::move(body)};
    };
    // A D-Bus boolean is four bytes holding 0 or 1. A value of 2, three or five bytes, or the same
    // bytes under signature "u" must give no value rather than a guess.
    struct Case {
        BusMessage message;
        std::optional<bool> value;
    } cases[] = {
        {withBody("b", std::string("\1\0\0\0", 4)), true},
        {withBody("b", std::string(4, '\0')), false},
        {withBody("b", std::string("\2\0\0\0", 4)), std::nullopt},
        {withBody("b", std::string("\1\0\0", 3)), std::nullopt},
        {withBody("b", std::string("\1\0\0\0\0", 5)), std::nullopt},
        {withBody("u", std::string("\1\0\0\0", 4)), std::nullopt},
        {withBody("", ""), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(booleanArgument(c.message), c.value) << c.message.signature << " " << c.message.body.size();
}

} // namespace
} // namespace orvane::sys
