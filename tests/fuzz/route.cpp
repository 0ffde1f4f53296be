// The primary interface: /proc/net/route's table, and the kernel's rtnetlink answers to a route
// and a link request. Whatever is named must stand in the input it came from.
#include "core/linux/Route.h"
#include "core/linux/RouteNetlink.h"
#include "fuzz/FuzzInput.h"

#include <cstring>

using namespace orvane;

namespace {

// The field at `offset` of the input as the kernel would write it; 0 past the end.
uint32_t wordAt(std::span<const uint8_t> bytes, size_t offset)
{
    uint32_t value = 0;
    if (bytes.size() >= offset + sizeof value)
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void checkNetlinkAnswers(std::span<const uint8_t> datagram)
{
    // The sequence of the message header and the link index of the interface header, so the
    // parsers go past their first checks.
    const uint32_t sequence = wordAt(datagram, 8);
    const uint32_t index = wordAt(datagram, 20);
    (void)sys::parseRouteInterface(datagram, sequence);
    if (const auto name = sys::parseLinkName(datagram, sequence, index)) {
        const std::string_view text(reinterpret_cast<const char*>(datagram.data()), datagram.size());
        fuzz::require(text.find(*name) != std::string_view::npos, "the link name stands in the answer");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::textOf(data, size);
    if (const auto interface = sys::parsePrimaryInterface(text))
        fuzz::require(!interface->empty() && text.find(*interface) != std::string_view::npos,
                      "the primary interface is named in the table");
    checkNetlinkAnswers(fuzz::bytesOf(data, size));
    return 0;
}
