/*
 * Sums the memory of the zram devices from their mm_stat files, which findDevices() keeps in
 * devices_ between reads.
 */
#include "core/linux/Zram.h"

#include "core/linux/TextFields.h"

#include <string>

namespace orvane::sys {

namespace {

constexpr int maxDevices = 256;

} // namespace

std::optional<uint64_t> parseMmStat(std::string_view text)
{
    // orig_data_size compr_data_size mem_used_total mem_limit ...
    int index = 0;
    for (std::string_view word : Words(text)) {
        // The index counts from 1, so "4096 120 8192 0" gives 8192.
        if (++index == 3)
            return parseUnsigned(word);
    }
    return std::nullopt;
}

uint64_t Zram::usedBytes() const
{
    if (readsSinceSearch_ == 0)
        findDevices();
    // Runs from 0 to searchEvery - 1 and wraps; 0 makes the next call search.
    readsSinceSearch_ = (readsSinceSearch_ + 1) % searchEvery;
    uint64_t total = 0;
    for (const KeptFile& device : devices_) {
        const auto text = device.read();
        if (!text) {
            // Set after the step above, so the next call searches again while this one still sums
            // the other devices.
            readsSinceSearch_ = 0;
            continue;
        }
        total += parseMmStat(*text).value_or(0);
    }
    return total;
}

void Zram::findDevices() const
{
    devices_.clear();
    for (int index = 0; index < maxDevices; ++index) {
        KeptFile device(root_.at("/sys/block/zram" + std::to_string(index) + "/mm_stat"));
        if (!device.read())
            break;
        devices_.push_back(std::move(device));
    }
}

} // namespace orvane::sys
