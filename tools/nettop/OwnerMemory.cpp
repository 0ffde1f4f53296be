/*
 * Turns an OwnerMemory into text and back. The text is a format line, a "boot" line, a "scan" line
 * with nanoseconds, then one line per socket: "4711 812 5" for inode 4711 held by pid 812 as
 * descriptor 5, or "4711 -" for no holder. The parser takes the headers in exactly that order and
 * gives up at the first line it cannot accept, so encoder and parser have to change together.
 */
#include "tools/nettop/OwnerMemory.h"

#include "core/linux/TextFields.h"
#include "tools/nettop/CacheText.h"

#include <algorithm>
#include <vector>

namespace orvane::nettop {

namespace {

constexpr std::string_view magic = "orvane-nettop-owners 1";
constexpr std::string_view noHolder = "-";

bool isBootId(std::string_view id)
{
    return std::all_of(id.begin(), id.end(), [](char c) { return sys::hexDigitValue(c) >= 0 || c == '-'; });
}

std::optional<std::pair<uint64_t, SocketHolder>> parseHolderLine(std::string_view line)
{
    const auto fields = sys::blankSeparatedFields(line);
    const auto inode = fields.empty() ? std::nullopt : sys::parseUnsigned(fields[0]);
    if (!inode)
        return std::nullopt;
    if (fields.size() == 2 && fields[1] == noHolder)
        return std::make_pair(*inode, SocketHolder{});
    if (fields.size() != 3)
        return std::nullopt;
    const auto pid = sys::parseNumber<int32_t>(fields[1]);
    const auto fd = sys::parseNumber<int32_t>(fields[2]);
    // A pid of 0 is refused here because "-" is the one spelling of no holder, while descriptor 0
    // is a valid one.
    if (!pid || !fd || *pid <= 0 || *fd < 0)
        return std::nullopt;
    return std::make_pair(*inode, SocketHolder{.pid = *pid, .fd = *fd});
}

} // namespace

std::string encodeOwnerMemory(const OwnerMemory& memory)
{
    std::vector<std::pair<uint64_t, SocketHolder>> holders(memory.holders.begin(), memory.holders.end());
    // The map's iteration order is not fixed. Without the sort, equal memories could give
    // different text and rememberedOwners would rewrite the file for nothing.
    std::sort(holders.begin(), holders.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    text.reserve(64 + holders.size() * 24);
    text.append(magic).append("\nboot ").append(memory.bootId);
    text.append("\nscan ").append(std::to_string(memory.fullScanAt.count())).append("\n");
    for (const auto& [inode, holder] : holders) {
        text.append(std::to_string(inode)).append(" ");
        if (holder.pid == 0)
            text.append(noHolder);
        else
            text.append(std::to_string(holder.pid)).append(" ").append(std::to_string(holder.fd));
        text.append("\n");
    }
    return text;
}

std::optional<OwnerMemory> parseOwnerMemory(std::string_view text)
{
    const auto body = cacheBody(text, magic);
    if (!body)
        return std::nullopt;
    sys::Lines lines(*body);
    auto line = lines.begin();
    std::optional<std::string_view> boot, scanAt;
    if (line != lines.end())
        boot = headerValue(*line, "boot");
    // The short circuit matters: the line moves on only after a good boot header, so it is not
    // advanced past the end.
    if (boot && isBootId(*boot) && ++line != lines.end())
        scanAt = headerValue(*line, "scan");
    // -1 stands for a scan header that is missing, unreadable or out of range, so the one test
    // below covers these and negative times. Passing it also means that boot is set.
    const int64_t scanNs = scanAt ? sys::parseNumber<int64_t>(*scanAt).value_or(-1) : -1;
    if (scanNs < 0)
        return std::nullopt;
    OwnerMemory memory;
    memory.bootId = *boot;
    memory.fullScanAt = std::chrono::nanoseconds(scanNs);
    for (++line; line != lines.end(); ++line) {
        const auto holder = parseHolderLine(*line);
        // insert reports false for an inode already present, so a file that lists a socket twice
        // is refused whole.
        if (!holder || !memory.holders.insert(*holder).second)
            return std::nullopt;
    }
    return memory;
}

} // namespace orvane::nettop
