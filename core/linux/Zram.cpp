#include "core/linux/Zram.h"

#include "core/linux/ReadFile.h"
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
        if (++index == 3)
            return parseUnsigned(word);
    }
    return std::nullopt;
}

uint64_t Zram::usedBytes() const
{
    // zram devices are numbered from 0 and a new one takes the lowest free number, so
    // probing upwards until the first missing device is far cheaper than listing /sys/block
    // on every sample. Only a device left behind above a removed one would be missed.
    uint64_t total = 0;
    for (int index = 0; index < maxDevices; ++index) {
        const auto text = readFile(root_.at("/sys/block/zram" + std::to_string(index) + "/mm_stat"));
        if (!text)
            break;
        total += parseMmStat(*text).value_or(0);
    }
    return total;
}

} // namespace orvane::sys
