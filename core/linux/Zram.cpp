#include "core/linux/Zram.h"

#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <dirent.h>
#include <string>

namespace orvane::sys {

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
    const auto blocks = root_.at("/sys/block");
    DIR* dir = ::opendir(blocks.c_str());
    if (dir == nullptr)
        return 0;
    uint64_t total = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, 4) != "zram")
            continue;
        if (const auto text = readFile(blocks / std::string(name) / "mm_stat"))
            total += parseMmStat(*text).value_or(0);
    }
    ::closedir(dir);
    return total;
}

} // namespace orvane::sys
