/*
 * Turns a SocketMemory into text and back. After the format line come the "boot", "dump" and
 * "allocated" headers in that order, then one line of 14 decimal numbers per socket. Sockets keep
 * the order they have in the vector, and nothing here sorts them or looks for duplicates. One bad
 * header or socket line makes the parser return none, so a caller gets the complete list or
 * nothing. The field order is written out in both directions and has to stay the same in each.
 */
#include "tools/nettop/SocketMemory.h"

#include "core/linux/TextFields.h"
#include "tools/nettop/CacheText.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>

namespace orvane::nettop {

namespace {

constexpr std::string_view magic = "orvane-nettop-sockets 1";

// family, two ports, two addresses of four words, interface, cookie of two words
constexpr size_t fieldsPerSocket = 14;

std::optional<sys::TcpSocketId> parseSocketLine(std::string_view line)
{
    const auto fields = sys::blankSeparatedFields(line);
    if (fields.size() != fieldsPerSocket)
        return std::nullopt;
    std::array<uint32_t, fieldsPerSocket> words{};
    for (size_t i = 0; i < fieldsPerSocket; ++i) {
        const auto word = sys::parseNumber<uint32_t>(fields[i]);
        if (!word)
            return std::nullopt;
        words[i] = *word;
    }
    // The ports are checked before they are narrowed to 16 bits: 65536 would otherwise turn into
    // port 0 and name a different socket.
    if ((words[0] != AF_INET && words[0] != AF_INET6) || words[1] > 0xFFFF || words[2] > 0xFFFF)
        return std::nullopt;
    // Positions in words: 0 family, 1 and 2 ports, 3 to 6 source, 7 to 10 destination, 11
    // interface, 12 and 13 cookie.
    sys::TcpSocketId id{.family = static_cast<uint8_t>(words[0]),
                        .sourcePort = static_cast<uint16_t>(words[1]),
                        .destinationPort = static_cast<uint16_t>(words[2]),
                        .interface = words[11]};
    std::copy_n(words.begin() + 3, 4, id.source.begin());
    std::copy_n(words.begin() + 7, 4, id.destination.begin());
    std::copy_n(words.begin() + 12, 2, id.cookie.begin());
    return id;
}

} // namespace

std::string encodeSocketMemory(const SocketMemory& memory)
{
    std::string text;
    // An estimate that saves reallocations, not a limit; longer lines just make the string grow.
    text.reserve(96 + memory.sockets.size() * 96);
    text.append(magic).append("\nboot ").append(memory.bootId);
    text.append("\ndump ").append(std::to_string(memory.dumpedAt.count()));
    text.append("\nallocated ").append(std::to_string(memory.allocated)).append("\n");
    for (const auto& id : memory.sockets) {
        // to_string widens the 8-bit family to int, so it is written as digits and not as a raw
        // character.
        text.append(std::to_string(id.family)).append(" ").append(std::to_string(id.sourcePort)).append(" ");
        text.append(std::to_string(id.destinationPort));
        for (const uint32_t word : id.source)
            text.append(" ").append(std::to_string(word));
        for (const uint32_t word : id.destination)
            text.append(" ").append(std::to_string(word));
        text.append(" ").append(std::to_string(id.interface));
        // The closing newline is required even on the last line, since cacheBody refuses text that
        // does not end in one.
        text.append(" ").append(std::to_string(id.cookie[0])).append(" ").append(std::to_string(id.cookie[1])).append("\n");
    }
    return text;
}

std::optional<SocketMemory> parseSocketMemory(std::string_view text)
{
    const auto body = cacheBody(text, magic);
    if (!body)
        return std::nullopt;
    sys::Lines lines(*body);
    auto line = lines.begin();
    std::optional<std::string_view> boot, dumpedAt, allocated;
    if (line != lines.end())
        boot = headerValue(*line, "boot");
    // Each header is looked for only once the one before it was found, so allocated being set
    // below proves that boot and dumpedAt are set too.
    if (boot && ++line != lines.end())
        dumpedAt = headerValue(*line, "dump");
    if (dumpedAt && ++line != lines.end())
        allocated = headerValue(*line, "allocated");
    if (!allocated)
        return std::nullopt;
    const auto dumpNs = sys::parseNumber<int64_t>(*dumpedAt);
    const auto allocatedCount = sys::parseUnsigned(*allocated);
    if (!dumpNs || *dumpNs < 0 || !allocatedCount)
        return std::nullopt;
    SocketMemory memory;
    memory.bootId = *boot;
    memory.dumpedAt = std::chrono::nanoseconds(*dumpNs);
    memory.allocated = *allocatedCount;
    // The line still stands on the "allocated" header, hence the step before the first socket. A
    // file with no socket lines gives an empty list, which is valid.
    for (++line; line != lines.end(); ++line) {
        const auto id = parseSocketLine(*line);
        if (!id)
            return std::nullopt;
        memory.sockets.push_back(*id);
    }
    return memory;
}

} // namespace orvane::nettop
