#pragma once

#include "core/linux/SysRoot.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane::sys {

// `mem_used_total` of a zram device's mm_stat: the memory its compressed pages occupy.
std::optional<uint64_t> parseMmStat(std::string_view text);

class Zram {
public:
    explicit Zram(SysRoot root) : root_(std::move(root)) {}
    // Summed over the zram devices; 0 without any.
    uint64_t usedBytes() const;

private:
    SysRoot root_;
};

} // namespace orvane::sys
