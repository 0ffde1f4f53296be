#include "core/linux/Route.h"

#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <charconv>
#include <cstdint>

namespace orvane::sys {

namespace {

constexpr uint32_t kRouteUp = 0x1; // RTF_UP

std::optional<uint32_t> number(std::string_view text, int base)
{
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

struct DefaultRoute {
    std::string_view iface;
    uint32_t metric;
};

// Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT.
std::optional<DefaultRoute> defaultRouteOf(std::string_view line)
{
    const auto fields = blankSeparatedFields(line);
    if (fields.size() < 8)
        return std::nullopt;
    const auto destination = number(fields[1], 16);
    const auto flags = number(fields[3], 16);
    const auto metric = number(fields[6], 10);
    const auto mask = number(fields[7], 16);
    if (!destination || !flags || !metric || !mask)
        return std::nullopt;
    if (*destination != 0 || *mask != 0 || (*flags & kRouteUp) == 0)
        return std::nullopt;
    return DefaultRoute{fields[0], *metric};
}

} // namespace

std::optional<std::string> parsePrimaryInterface(std::string_view routeTable)
{
    std::optional<DefaultRoute> best;
    for (std::string_view line : Lines(routeTable)) {
        const auto route = defaultRouteOf(line);
        if (route && (!best || route->metric < best->metric))
            best = route;
    }
    if (!best)
        return std::nullopt;
    return std::string(best->iface);
}

std::optional<std::string> Route::primaryInterface() const
{
    const auto table = readFile(root_.at("/proc/net/route"));
    if (!table)
        return std::nullopt;
    return parsePrimaryInterface(*table);
}

} // namespace orvane::sys
