#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// One mounted volume as the disk sampler reads it, filled from the mount table and statvfs(2)
// by LinuxDiskSource; each value may be absent.
struct VolumeResourceValues {
    std::string path;
    std::string lastPathComponent;
    std::optional<std::string> volumeName;
    std::optional<int64_t> totalCapacity;
    std::optional<int64_t> availableCapacityForImportantUsage;
    std::optional<int64_t> availableCapacity;
    std::optional<bool> isBrowsable;
};

// The cumulative statistics of one block-storage device; a missing entry adds nothing.
struct BlockStorageStatistics {
    std::optional<uint64_t> bytesRead;
    std::optional<uint64_t> bytesWritten;
};

// Where the disk sampler's answers come from.
class DiskSource {
public:
    virtual ~DiskSource() = default;

    // The mounted volumes that are not hidden, in the mount table's order; nothing when
    // there is no answer. An element is nothing when its values cannot be read.
    virtual std::optional<std::vector<std::optional<VolumeResourceValues>>> mountedVolumes() = 0;

    // Every block-storage device's statistics; nothing when the request fails.
    virtual std::optional<std::vector<BlockStorageStatistics>> blockStorageStatistics() = 0;
};

} // namespace orvane
