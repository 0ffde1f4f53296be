#pragma once

#include "core/linux/DiskStats.h"
#include "core/linux/MountInfo.h"
#include "core/linux/OsRelease.h"
#include "core/linux/StatVfs.h"
#include "core/linux/SysRoot.h"
#include "core/sampling/DiskSource.h"

namespace orvane {

// The disk sampler's answers on Linux: volumes from mountinfo and statvfs, statistics
// from diskstats of the physical disks.
class LinuxDiskSource final : public DiskSource {
public:
    // The statvfs port must outlive the source.
    LinuxDiskSource(sys::SysRoot root, const sys::StatVfs& statVfs);

    std::optional<std::vector<std::optional<VolumeResourceValues>>> mountedVolumes() override;
    std::optional<std::vector<BlockStorageStatistics>> blockStorageStatistics() override;

private:
    sys::MountInfo mountInfo_;
    sys::DiskStats diskStats_;
    sys::OsRelease osRelease_;
    const sys::StatVfs& statVfs_;
};

// Capacity without the blocks reserved for root, so that 1 - free/total equals df's Use%.
int64_t capacityWithoutReserve(const sys::VfsStats& stats);

// The space an unprivileged user can still write.
int64_t availableCapacity(const sys::VfsStats& stats);

} // namespace orvane
