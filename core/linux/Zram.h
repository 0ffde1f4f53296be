#pragma once

#include "core/linux/KeptFile.h"
#include "core/linux/SysRoot.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane::sys {

// `mem_used_total` of a zram device's mm_stat: the memory its compressed pages occupy.
std::optional<uint64_t> parseMmStat(std::string_view text);

// The zram devices' memory. Devices are numbered from 0 and a new one takes the lowest free
// number, so they are found by probing upwards until the first missing one (far cheaper than
// listing /sys/block); only a device left behind above a removed one is missed. The search runs
// on the first read, then every `searchEvery` reads and after a device could not be read.
class Zram {
public:
    static constexpr int searchEvery = 60;

    explicit Zram(SysRoot root) : root_(std::move(root)) {}
    // Summed over the zram devices; 0 without any.
    uint64_t usedBytes() const;

private:
    void findDevices() const;

    SysRoot root_;
    mutable std::vector<KeptFile> devices_;
    mutable int readsSinceSearch_ = 0;
};

} // namespace orvane::sys
