#pragma once

#include "core/linux/SysRoot.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::sys {

// One line of /proc/self/mountinfo, paths already unescaped.
struct MountEntry {
    std::string device; // "major:minor"
    std::string mountPoint;
    std::string fsType;
    std::string source; // the device path for disk filesystems ("/dev/nvme0n1p2")

    bool operator==(const MountEntry&) const = default;
};

// A mount that a user would call a volume, with its filesystem label when it has one.
struct MountedVolume {
    std::string mountPoint;
    std::optional<std::string> label;

    bool operator==(const MountedVolume&) const = default;
};

// Undoes the kernel's octal escapes in mount paths ("\040" for a space).
std::string unescapeMountPath(std::string_view text);

// Undoes udev's "\xNN" escapes in /dev/disk/by-label names.
std::string decodeUdevLabel(std::string_view name);

// `abs` with symbolic links inside the root followed as far as they exist, then normalised
// ("/dev/mapper/root" → "/dev/dm-0").
std::string resolveInRoot(const SysRoot& root, const std::string& abs);

// Lines that do not have the mountinfo shape are skipped.
std::vector<MountEntry> parseMountInfo(std::string_view text);

// Mount points that /etc/fstab hides from file managers with the x-gvfs-hide option.
std::set<std::string> parseFstabHiddenMountPoints(std::string_view text);

// The mounts to list as volumes, in file order: local disk filesystems outside the
// system's own trees, one per device; "/" is always kept.
std::vector<MountEntry> selectVolumeMounts(const std::vector<MountEntry>& entries,
                                           const std::set<std::string>& hiddenMountPoints);

// Reads the mounted volumes of the machine under a root.
class MountInfo {
public:
    explicit MountInfo(SysRoot root);

    // Nothing when mountinfo cannot be read.
    std::optional<std::vector<MountedVolume>> volumes() const;

    // Every mount point as a path under the root, without links as the kernel gives them;
    // none when mountinfo cannot be read.
    std::vector<std::string> mountPoints() const;

private:
    // Filesystem labels keyed by the resolved device path they point at.
    std::map<std::string, std::string> labelsByDevice() const;
    SysRoot root_;
};

} // namespace orvane::sys
