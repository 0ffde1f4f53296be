/*
 * Produces disk readings from cumulative byte counters and a list of mounted volumes. Each sample
 * takes the volumes first, from a cache when it is fresh enough, then sums the counters of the
 * devices and divides their growth since the previous good read by the monotonic time between the
 * two. A first sample, or one following a failed read, has no reference and so carries volumes but
 * no measured rates.
 */
#include "core/sampling/DiskSampler.h"

#include "core/sampling/LinuxDiskSource.h"

#include <algorithm>

namespace orvane {

namespace {

constexpr double volumeCacheSeconds = 10.0;
constexpr int64_t smallestListedVolume = 1'000'000'000;

double secondsBetween(std::chrono::nanoseconds from, std::chrono::nanoseconds to)
{
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

DiskSampler::DiskSampler(sys::SysRoot root, const sys::Clock& clock, const sys::StatVfs& statVfs)
    : DiskSampler(std::make_unique<LinuxDiskSource>(std::move(root), statVfs), clock)
{
}

DiskSampler::DiskSampler(std::unique_ptr<DiskSource> source, const sys::Clock& clock)
    : source_(std::move(source)), clock_(clock)
{
}

DiskReading DiskSampler::sample()
{
    DiskReading reading;
    reading.volumes = currentVolumes();

    const auto totals = byteTotals();
    const Time now = clock_.monotonic();
    if (!totals) {
        // Forget the reference: measuring the next good read from zeros would report
        // everything since boot as one interval.
        prev_.reset();
        return reading;
    }

    const auto [r, w] = *totals;
    if (prev_) {
        const double dt = secondsBetween(prev_->t, now);
        // A total can shrink when a disk is removed and its bytes leave the sum. Such an interval
        // gets no rate, and the test also keeps the unsigned subtractions from wrapping. Growth
        // from 3,000,000 to 5,000,000 bytes in 2 seconds gives 1,000,000 per second.
        if (dt > 0 && r >= prev_->r && w >= prev_->w) {
            reading.readPerSec = double(r - prev_->r) / dt;
            reading.writePerSec = double(w - prev_->w) / dt;
        }
    }
    // The reference moves on even when no rate could be computed, so after a drop the next sample
    // measures from the new, lower totals.
    prev_ = Totals{r, w, now};
    return reading;
}

std::vector<VolumeInfo> DiskSampler::currentVolumes()
{
    if (lastVolumes_ && secondsBetween(lastVolumes_->first, clock_.monotonic()) < volumeCacheSeconds)
        return lastVolumes_->second;
    auto volumes = listVolumes();
    // The clock is read again so that the cache's age counts from the end of the listing. An empty
    // list is cached like a full one.
    lastVolumes_.emplace(clock_.monotonic(), volumes);
    return volumes;
}

std::vector<VolumeInfo> DiskSampler::listVolumes()
{
    std::vector<VolumeInfo> volumes;
    const auto urls = source_->mountedVolumes();
    if (!urls)
        return volumes;
    for (const auto& values : *urls) {
        if (!values)
            continue;
        if (values->isBrowsable == false)
            continue;
        // A volume of exactly the limit is left out too.
        if (!values->totalCapacity || *values->totalCapacity <= smallestListedVolume)
            continue;
        // The figure for important usage wins over the plain one; with neither, the volume is
        // listed with 0 bytes free.
        int64_t free = values->availableCapacityForImportantUsage.value_or(values->availableCapacity.value_or(0));
        free = std::max<int64_t>(free, 0);
        const std::string name = values->volumeName.value_or(values->lastPathComponent);
        volumes.push_back(VolumeInfo{name, values->path, *values->totalCapacity, free, values->path == "/"});
    }
    sortVolumes(volumes);
    return volumes;
}

void DiskSampler::sortVolumes(std::vector<VolumeInfo>& volumes)
{
    // Byte order of UTF-8 text is code-point order.
    std::stable_sort(volumes.begin(), volumes.end(), [](const VolumeInfo& a, const VolumeInfo& b) {
        // The boot volume comes first whatever its name; volumes with equal names keep the
        // source's order.
        if (a.isBoot != b.isBoot)
            return a.isBoot;
        return a.name < b.name;
    });
}

std::optional<std::pair<uint64_t, uint64_t>> DiskSampler::byteTotals()
{
    const auto devices = source_->blockStorageStatistics();
    if (!devices)
        return std::nullopt;
    uint64_t read = 0;
    uint64_t written = 0;
    for (const auto& statistics : *devices) {
        read += statistics.bytesRead.value_or(0);
        written += statistics.bytesWritten.value_or(0);
    }
    return std::pair{read, written};
}

} // namespace orvane
