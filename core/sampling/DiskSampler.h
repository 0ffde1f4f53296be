#pragma once

#include "core/linux/Clock.h"
#include "core/linux/StatVfs.h"
#include "core/linux/SysRoot.h"
#include "core/readings/DiskReading.h"
#include "core/sampling/DiskSource.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// Lists the volumes (at most once in 10 seconds) and measures the bytes per second read
// and written by all disks together. Not safe for concurrent use.
class DiskSampler {
public:
    // The clock and the statvfs port must outlive the sampler.
    DiskSampler(sys::SysRoot root, const sys::Clock& clock, const sys::StatVfs& statVfs);
    DiskSampler(std::unique_ptr<DiskSource> source, const sys::Clock& clock);

    DiskReading sample();

private:
    // Monotonic time: a wall clock set back or ahead would make an interval look shorter or
    // longer than it was, and a rate that far too high or low.
    using Time = std::chrono::nanoseconds;

    struct Totals {
        uint64_t r = 0;
        uint64_t w = 0;
        Time t;
    };

    std::vector<VolumeInfo> currentVolumes();
    std::vector<VolumeInfo> listVolumes();
    static void sortVolumes(std::vector<VolumeInfo>& volumes);
    std::optional<std::pair<uint64_t, uint64_t>> byteTotals();

    std::unique_ptr<DiskSource> source_;
    const sys::Clock& clock_;
    std::optional<Totals> prev_;
    std::optional<std::pair<Time, std::vector<VolumeInfo>>> lastVolumes_;
};

} // namespace orvane
