/*
 * Turns the bytes of a D-Bus message into a BusMessage, and writes method calls to the bus itself
 * with at most one string argument. busMessageLength works out a message's full size from its
 * fixed head, and parseBusMessage starts from that same check, then reads the header fields and
 * keeps the body undecoded until booleanArgument reads it. Both go through Reader, whose failure
 * sticks, so several reads can be followed by one look at ok(). busMethodCall builds on Writer and
 * fills in the two lengths once the parts they measure are written.
 */
#include "core/linux/BusMessage.h"

namespace orvane::sys {

namespace {

// The protocol's own bounds; anything longer is no message.
constexpr uint64_t longestMessage = uint64_t{1} << 27;
constexpr uint64_t longestArray = uint64_t{1} << 26;

constexpr uint8_t protocolVersion = 1;

enum class HeaderField : uint8_t {
    path = 1,
    interface = 2,
    member = 3,
    replySerial = 5,
    destination = 6,
    signature = 8,
};

// Offsets already aligned stay put: with alignment 8, 13 gives 16 and 16 gives 16.
constexpr size_t alignedUp(size_t offset, size_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

// Reads a message in its own byte order; every read past the end or of a malformed value
// leaves the reader failed, and a failed reader reads nothing more.
class Reader {
public:
    Reader(std::string_view bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    bool ok() const { return ok_; }
    size_t offset() const { return offset_; }

    void align(size_t alignment)
    {
        const size_t next = alignedUp(offset_, alignment);
        require(next <= bytes_.size());
        if (ok_)
            offset_ = next;
    }
    uint8_t byte()
    {
        require(offset_ < bytes_.size());
        return ok_ ? static_cast<uint8_t>(bytes_[offset_++]) : 0;
    }
    uint64_t number(size_t size)
    {
        align(size);
        require(bytes_.size() - offset_ >= size);
        if (!ok_)
            return 0;
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i) {
            // The most significant byte goes in first, so little-endian bytes are taken from the
            // back: 05 01 00 00 is read as 0, 0, 1, 5 and gives 261.
            const auto part = static_cast<uint8_t>(bytes_[offset_ + (bigEndian_ ? i : size - 1 - i)]);
            value = value << 8 | part;
        }
        offset_ += size;
        return value;
    }
    // A string or object path; a signature when `shortLength`.
    std::string text(bool shortLength = false)
    {
        const uint64_t length = shortLength ? byte() : number(4);
        // Strictly greater, to leave room for the closing zero. The size test comes first because
        // it keeps the index after it within the bytes.
        require(bytes_.size() - offset_ > length && bytes_[offset_ + length] == '\0');
        if (!ok_)
            return {};
        std::string value(bytes_.substr(offset_, length));
        offset_ += length + 1;
        return value;
    }
    // Moves past one value of a basic type; fails on a container.
    void skip(char type)
    {
        switch (type) {
        case 'y': byte(); return;
        case 'n': case 'q': number(2); return;
        case 'b': case 'i': case 'u': case 'h': number(4); return;
        case 'x': case 't': case 'd': number(8); return;
        case 's': case 'o': text(); return;
        case 'g': text(true); return;
        default: fail();
        }
    }
    void fail() { ok_ = false; }

private:
    // The condition is worked out even when the reader has already failed, so offset_ must never
    // pass the end of bytes_, or the subtractions in number() and text() would wrap around.
    void require(bool condition) { ok_ = ok_ && condition; }

    std::string_view bytes_;
    bool bigEndian_;
    size_t offset_ = 0;
    bool ok_ = true;
};

// A field's value goes where the message keeps it; a field of the wrong type makes the
// message malformed.
void readField(Reader& reader, HeaderField code, std::string_view type, BusMessage& message)
{
    const auto typed = [&](std::string_view wanted) {
        if (type != wanted)
            reader.fail();
        return reader.ok();
    };
    switch (code) {
    case HeaderField::path:
        if (typed("o"))
            message.path = reader.text();
        return;
    case HeaderField::interface:
        if (typed("s"))
            message.interface = reader.text();
        return;
    case HeaderField::member:
        if (typed("s"))
            message.member = reader.text();
        return;
    case HeaderField::destination:
        if (typed("s"))
            message.destination = reader.text();
        return;
    case HeaderField::signature:
        if (typed("g"))
            message.signature = reader.text(true);
        return;
    case HeaderField::replySerial:
        if (typed("u"))
            message.replySerial = static_cast<uint32_t>(reader.number(4));
        return;
    default:
        break;
    }
    // A field not kept here, later versions' fields among them.
    if (type.size() == 1)
        reader.skip(type.front());
    else
        reader.fail();
}

// `end` is where the fields stop, before the padding that leads to the body. Each field starts on
// a multiple of 8, and the last must finish exactly at `end`; one that runs past it makes the
// message malformed.
bool readFields(Reader& reader, size_t end, BusMessage& message)
{
    while (reader.ok() && reader.offset() < end) {
        reader.align(8);
        // Any byte value fits the enum because its underlying type is fixed; codes it doesn't list
        // reach readField's default case.
        const auto code = static_cast<HeaderField>(reader.byte());
        const std::string type = reader.text(true);
        readField(reader, code, type, message);
    }
    return reader.ok() && reader.offset() == end;
}

// Writes a message little-endian, the byte order the header's first byte then names.
class Writer {
public:
    std::string bytes;

    // Alignment counts from the start of `bytes`, so one Writer has to hold the whole message from
    // its first byte.
    void align(size_t alignment) { bytes.resize(alignedUp(bytes.size(), alignment), '\0'); }
    void byte(uint8_t value) { bytes += static_cast<char>(value); }
    void number32(uint32_t value)
    {
        align(4);
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>(value >> shift & 0xff);
    }
    void text(std::string_view value)
    {
        number32(static_cast<uint32_t>(value.size()));
        bytes += value;
        bytes += '\0';
    }
    void signature(std::string_view value)
    {
        byte(static_cast<uint8_t>(value.size()));
        bytes += value;
        bytes += '\0';
    }
    void field(HeaderField code, std::string_view type, std::string_view value)
    {
        align(8);
        byte(static_cast<uint8_t>(code));
        signature(type);
        if (type == "g")
            signature(value);
        else
            text(value);
    }
    // Overwrites four bytes already written; it doesn't make the string longer.
    void put32(size_t at, uint32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
    }
};

} // namespace

// Nothing also comes back for a head that is still too short, so a caller reading from a stream
// must first gather busMessageHeadSize bytes to tell that from a malformed message.
std::optional<uint64_t> busMessageLength(std::string_view head)
{
    if (head.size() < busMessageHeadSize || (head[0] != 'l' && head[0] != 'B') || head[3] != protocolVersion)
        return std::nullopt;
    Reader reader(head.substr(0, busMessageHeadSize), head[0] == 'B');
    reader.number(4);
    const uint64_t body = reader.number(4);
    reader.number(4);
    const uint64_t fields = reader.number(4);
    // The header is padded to a multiple of 8 even when no body follows; the body's end is not
    // padded.
    const uint64_t length = alignedUp(busMessageHeadSize + fields, 8) + body;
    if (fields > longestArray || length > longestMessage)
        return std::nullopt;
    return length;
}

std::optional<BusMessage> parseBusMessage(std::string_view bytes)
{
    // `bytes` must be exactly one message: a missing or an extra byte fails the comparison. This
    // also keeps the subtraction that finds the body in range.
    const auto length = busMessageLength(bytes);
    if (!length || *length != bytes.size())
        return std::nullopt;
    const uint8_t type = static_cast<uint8_t>(bytes[1]);
    if (type < static_cast<uint8_t>(BusMessageType::methodCall) || type > static_cast<uint8_t>(BusMessageType::signal))
        return std::nullopt;
    BusMessage message{.type = static_cast<BusMessageType>(type), .bigEndian = bytes[0] == 'B'};
    Reader reader(bytes, message.bigEndian);
    reader.number(4);
    const uint64_t bodyLength = reader.number(4);
    message.serial = static_cast<uint32_t>(reader.number(4));
    const uint64_t fieldsLength = reader.number(4);
    if (!readFields(reader, busMessageHeadSize + fieldsLength, message))
        return std::nullopt;
    message.body = bytes.substr(bytes.size() - bodyLength);
    return message;
}

// The flags byte is 0, so the bus sends a reply, which carries `serial` in its replySerial. An
// empty `argument` means a call without one: neither signature nor body is written.
std::string busMethodCall(uint32_t serial, std::string_view member, std::string_view argument)
{
    constexpr std::string_view bus = "org.freedesktop.DBus";
    Writer writer;
    writer.bytes = std::string{'l', static_cast<char>(BusMessageType::methodCall), 0, static_cast<char>(protocolVersion)};
    writer.number32(0); // the body's length, once known
    writer.number32(serial);
    writer.number32(0); // the fields' length, once known
    writer.field(HeaderField::path, "o", "/org/freedesktop/DBus");
    writer.field(HeaderField::destination, "s", bus);
    writer.field(HeaderField::interface, "s", bus);
    writer.field(HeaderField::member, "s", member);
    if (!argument.empty())
        writer.field(HeaderField::signature, "g", "s");
    // Measured before the padding, which the fields' length leaves out. For "Hello" without an
    // argument the fields end at byte 126, so 110 is stored, and the padding then brings the
    // message to 128.
    writer.put32(12, static_cast<uint32_t>(writer.bytes.size() - busMessageHeadSize));
    writer.align(8);
    const size_t bodyStart = writer.bytes.size();
    if (!argument.empty())
        writer.text(argument);
    writer.put32(4, static_cast<uint32_t>(writer.bytes.size() - bodyStart));
    return writer.bytes;
}

std::optional<bool> booleanArgument(const BusMessage& message)
{
    if (message.signature != "b")
        return std::nullopt;
    // A fresh reader counts alignment from the body's start, which agrees with the whole message
    // because the body begins on a multiple of 8.
    Reader reader(message.body, message.bigEndian);
    const uint64_t value = reader.number(4);
    // A failed read also yields 0, so ok() has to be checked before the value can count as false.
    // The body must be those four bytes alone, holding 0 or 1.
    if (!reader.ok() || reader.offset() != message.body.size() || value > 1)
        return std::nullopt;
    return value == 1;
}

} // namespace orvane::sys
