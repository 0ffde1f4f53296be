#pragma once

#include "core/linux/SysRoot.h"

#include <string>
#include <vector>

namespace orvane::diskutil {

// A whole physical disk, named as in /sys/class/block, with its device number.
struct PhysicalDisk {
    std::string name;
    unsigned major = 0;
    unsigned minor = 0;

    bool operator==(const PhysicalDisk&) const = default;
    auto operator<=>(const PhysicalDisk&) const = default;
};

// The physical disks that hold the filesystem mounted at `mountPoint`: its device found from
// the mount's source path (btrfs shows only an anonymous device number) or its device
// number, a partition taken to its disk, a stacked device (device mapper, RAID) followed
// through its slaves. Empty when the mount or its device is not found.
std::vector<PhysicalDisk> physicalDisksOf(const sys::SysRoot& root, const std::string& mountPoint);

} // namespace orvane::diskutil
