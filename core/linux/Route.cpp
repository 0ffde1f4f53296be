/*
 * Finds the interface that carries the machine's IPv4 default traffic. The kernel is asked first,
 * in two exchanges: one for the index of the outgoing interface, one for its name. If either gives
 * nothing, the text of the route table is searched instead.
 */
#include "core/linux/Route.h"

#include "core/linux/TextFields.h"

#include <cstdint>

namespace orvane::sys {

namespace {

constexpr uint32_t kRouteUp = 0x1; // RTF_UP

// `iface` points into the parsed table, so it must not outlive that text.
struct DefaultRoute {
    std::string_view iface;
    uint32_t metric;
};

// Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT.
std::optional<DefaultRoute> defaultRouteOf(std::string_view line)
{
    // Eight words reach as far as the mask, the last column used here.
    const auto fields = leadingWords<8>(line);
    if (!fields.complete())
        return std::nullopt;
    const auto destination = parseNumber<uint32_t>(fields[1], 16);
    const auto flags = parseNumber<uint32_t>(fields[3], 16);
    const auto metric = parseNumber<uint32_t>(fields[6]);
    const auto mask = parseNumber<uint32_t>(fields[7], 16);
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
    if (auto chosen = kernelChoice())
        return chosen;
    const auto table = file_.read();
    if (!table)
        return std::nullopt;
    return parsePrimaryInterface(*table);
}

std::optional<std::string> Route::kernelChoice() const
{
    if (!kernel_)
        return std::nullopt;
    const uint32_t routeSequence = ++sequence_;
    const auto route = kernel_->exchange(encodeRouteRequest(destination_, routeSequence));
    const auto index = route ? parseRouteInterface(*route, routeSequence) : std::nullopt;
    if (!index)
        return std::nullopt;
    // A number of its own, so that a late answer to the route request is not taken for the link's.
    const uint32_t linkSequence = ++sequence_;
    const auto link = kernel_->exchange(encodeLinkRequest(*index, linkSequence));
    return link ? parseLinkName(*link, linkSequence, *index) : std::nullopt;
}

} // namespace orvane::sys
