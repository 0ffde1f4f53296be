/*
 * Answers the disk sampler from the mount table, statvfs and the kernel's disk counters. For each
 * mounted volume it looks up block counts, converts them to bytes and chooses a name; the byte
 * counters are passed on per physical disk. A failed list yields nothing at all, while a failed
 * lookup for one volume leaves an empty element in its place and the rest are still returned.
 */
#include "core/sampling/LinuxDiskSource.h"

#include "core/format/Utf8.h"

#include <limits>

namespace orvane {

namespace {

int64_t bytesOf(uint64_t blocks, uint64_t blockSize)
{
    constexpr auto largest = uint64_t(std::numeric_limits<int64_t>::max());
    // Dividing first detects a product beyond the signed range without computing it. Oversized
    // results stop at the maximum, and a block size of 0 skips the division and gives 0.
    if (blockSize != 0 && blocks > largest / blockSize)
        return std::numeric_limits<int64_t>::max();
    return int64_t(blocks * blockSize);
}

std::string lastPathComponent(const std::string& path)
{
    // The root has no text after its slash and would end up with an empty name. Other paths are
    // cut after the last slash: /mnt/data gives data.
    if (path == "/")
        return path;
    return path.substr(path.rfind('/') + 1);
}

} // namespace

int64_t capacityWithoutReserve(const sys::VfsStats& stats)
{
    // Free blocks include the reserved ones, available blocks do not. With 100 blocks, 10 free and
    // 5 available, 90 are used and the capacity is 95 blocks. Free counts above the total give 0
    // used instead of wrapping.
    const uint64_t used = stats.blocks > stats.freeBlocks ? stats.blocks - stats.freeBlocks : 0;
    return bytesOf(used + stats.availableBlocks, stats.fragmentSize);
}

int64_t availableCapacity(const sys::VfsStats& stats) { return bytesOf(stats.availableBlocks, stats.fragmentSize); }

LinuxDiskSource::LinuxDiskSource(sys::SysRoot root, const sys::StatVfs& statVfs)
    : mountInfo_(root), diskStats_(root), osRelease_(root), statVfs_(statVfs)
{
}

std::optional<std::vector<std::optional<VolumeResourceValues>>> LinuxDiskSource::mountedVolumes()
{
    const auto mounted = mountInfo_.volumes();
    if (!mounted)
        return std::nullopt;

    std::vector<std::optional<VolumeResourceValues>> volumes;
    for (const auto& volume : *mounted) {
        const auto stats = statVfs_.stat(volume.mountPoint);
        if (!stats) {
            volumes.push_back(std::nullopt);
            continue;
        }
        VolumeResourceValues values;
        values.path = volume.mountPoint;
        // Each of the names a volume may be shown by is outside text.
        values.lastPathComponent = sanitizedName(lastPathComponent(volume.mountPoint));
        // An unlabelled system volume is called after the system, as it is elsewhere.
        auto name = volume.label;
        // A label always wins. With neither label nor system name, volumeName stays unset and the
        // sampler falls back to the last path component.
        if (!name && volume.mountPoint == "/")
            name = osRelease_.name();
        if (name)
            values.volumeName = sanitizedName(*name);
        values.totalCapacity = capacityWithoutReserve(*stats);
        values.availableCapacityForImportantUsage = availableCapacity(*stats);
        values.availableCapacity = availableCapacity(*stats);
        values.isBrowsable = true;
        volumes.push_back(std::move(values));
    }
    return volumes;
}

std::optional<std::vector<BlockStorageStatistics>> LinuxDiskSource::blockStorageStatistics()
{
    const auto disks = diskStats_.physicalDisks();
    if (!disks)
        return std::nullopt;
    std::vector<BlockStorageStatistics> statistics;
    for (const auto& disk : *disks)
        statistics.push_back(BlockStorageStatistics{disk.read, disk.written});
    return statistics;
}

} // namespace orvane
