/*
 * Turns /proc/meminfo text into optional kB figures, and those into page counts by kind of memory.
 * Reading and counting are separate steps: MemInfo::read parses the kept file, and
 * MemoryStatistics works on a reading handed to it, so one reading can serve several figures. The
 * kB figures become bytes, then whole pages, and wired memory is worked out last from what the
 * other counts leave.
 */
#include "core/linux/MemInfo.h"

#include "core/linux/TextFields.h"

#include <algorithm>
#include <limits>
#include <unistd.h>

namespace orvane::sys {

namespace {

constexpr uint64_t kB = 1024;

// Compares the whole key, so a plain "Active" line does not land in one of the "Active(...)"
// fields. The pointer reaches into `fields` and lives no longer than it does; other keys give
// null.
std::optional<uint64_t>* fieldFor(MemInfoFields& fields, std::string_view key)
{
    struct Entry {
        std::string_view key;
        std::optional<uint64_t> MemInfoFields::*field;
    };
    static constexpr Entry entries[] = {
        {"MemFree", &MemInfoFields::memFree},           {"MemAvailable", &MemInfoFields::memAvailable},
        {"Active(anon)", &MemInfoFields::activeAnon},   {"Inactive(anon)", &MemInfoFields::inactiveAnon},
        {"Active(file)", &MemInfoFields::activeFile},   {"Inactive(file)", &MemInfoFields::inactiveFile},
        {"KReclaimable", &MemInfoFields::kReclaimable}, {"SReclaimable", &MemInfoFields::sReclaimable},
        {"Zswap", &MemInfoFields::zswap},               {"SwapTotal", &MemInfoFields::swapTotal},
        {"SwapFree", &MemInfoFields::swapFree},
    };
    for (const Entry& entry : entries)
        if (entry.key == key)
            return &(fields.*entry.field);
    return nullptr;
}

uint32_t saturated(uint64_t pageCount)
{
    return static_cast<uint32_t>(std::min<uint64_t>(pageCount, std::numeric_limits<uint32_t>::max()));
}

// A part page is dropped: 10000 bytes at 4096 a page count as 2.
uint32_t pages(uint64_t bytes, uint64_t pageBytes) { return saturated(bytes / pageBytes); }

} // namespace

std::optional<MemInfoFields> parseMemInfo(std::string_view text)
{
    MemInfoFields fields;
    bool haveTotal = false;
    for (std::string_view line : Lines(text)) {
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, colon);
        // Just the first word after the colon is parsed, which leaves the unit out: "MemFree:
        // 2048 kB" gives 2048.
        const auto value = parseUnsigned(splitFirstWord(line.substr(colon + 1)).first);
        if (!value)
            continue;
        if (key == "MemTotal") {
            fields.memTotal = *value;
            haveTotal = true;
        } else if (auto* field = fieldFor(fields, key)) {
            *field = *value;
        }
    }
    if (!haveTotal)
        return std::nullopt;
    return fields;
}

std::optional<MemInfoFields> MemInfo::read() const
{
    const auto text = file_.read();
    if (!text)
        return std::nullopt;
    return parseMemInfo(*text);
}

uint64_t pageSize()
{
    const long size = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure; the fallback keeps the result usable as a divisor.
    return size > 0 ? static_cast<uint64_t>(size) : 4096;
}

VmStatistics vmStatisticsFrom(const MemInfoFields& m, uint64_t pageBytes, uint64_t compressorBytes)
{
    if (pageBytes == 0)
        return {};
    const uint64_t total = m.memTotal * kB;
    const uint64_t free = std::min(m.memFree.value_or(0) * kB, total);
    const uint64_t internal = (m.activeAnon.value_or(0) + m.inactiveAnon.value_or(0)) * kB;
    // KReclaimable already contains SReclaimable, so one stands in for the other; adding both
    // would count the slab twice.
    const uint64_t reclaimable = m.kReclaimable ? *m.kReclaimable : m.sReclaimable.value_or(0);
    const uint64_t external = (m.activeFile.value_or(0) + m.inactiveFile.value_or(0) + reclaimable) * kB;

    VmStatistics stats;
    stats.free_count = pages(free, pageBytes);
    stats.purgeable_count = 0;
    stats.compressor_page_count = pages(compressorBytes, pageBytes);
    stats.external_page_count = pages(external, pageBytes);
    stats.internal_page_count = pages(internal, pageBytes);
    // Wired is the rest of the total once the other counts are whole pages: a rest taken in
    // bytes and then cut to pages would lose the part pages of the compressor (whose zswap and
    // zram sizes are any number of bytes) and of itself, and the categories would fall short.
    const uint64_t counted = uint64_t{stats.free_count} + stats.compressor_page_count + stats.external_page_count
        + stats.internal_page_count;
    const uint64_t totalPages = total / pageBytes;
    // With 1000 pages in total and 900 counted, 100 are wired. The counters are not one atomic
    // snapshot and may add up to more than the total; the test then gives 0 where the unsigned
    // subtraction would wrap.
    stats.wire_count = saturated(totalPages > counted ? totalPages - counted : 0);
    return stats;
}

std::optional<VmStatistics> MemoryStatistics::hostStatistics64() const
{
    if (!meminfo_)
        return std::nullopt;
    // Zswap is in kB and the zram figure in bytes, so just the first is scaled.
    const uint64_t compressor = meminfo_->zswap.value_or(0) * kB + zramBytes_;
    return vmStatisticsFrom(*meminfo_, pageSize(), compressor);
}

} // namespace orvane::sys
