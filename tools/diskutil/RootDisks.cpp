/*
 * Traces a mount point to the whole disks beneath it, using mountinfo and sysfs under a given
 * root. physicalDisksOf finds the mount, turns it into a block device name, and lets collectDisks
 * recurse from there, adding the disks it ends at to one shared set.
 */
#include "tools/diskutil/RootDisks.h"

#include "core/linux/MountInfo.h"
#include "core/linux/ReadFile.h"

#include <cstdio>
#include <optional>
#include <set>
#include <system_error>

namespace orvane::diskutil {

namespace {

namespace fs = std::filesystem;

// Stacks deeper than this are a loop in a broken tree, not a real machine.
constexpr int deepestStack = 16;

std::optional<sys::MountEntry> mountAt(const sys::SysRoot& root, const std::string& mountPoint)
{
    const auto text = sys::readFile(root.at("/proc/self/mountinfo"));
    if (!text)
        return std::nullopt;
    std::optional<sys::MountEntry> found;
    for (auto& entry : sys::parseMountInfo(*text))
        if (entry.mountPoint == mountPoint)
            found = std::move(entry); // a later mount shadows an earlier one
    return found;
}

bool isBlockDevice(const sys::SysRoot& root, const std::string& name)
{
    std::error_code error;
    return !name.empty() && fs::exists(root.at("/sys/class/block/" + name), error);
}

std::optional<std::string> blockDeviceOf(const sys::SysRoot& root, const sys::MountEntry& mount)
{
    // A source such as /dev/mapper/root may be a link, and only the resolved name, such as dm-0,
    // matches an entry in /sys/class/block.
    if (mount.source.starts_with("/dev/")) {
        const auto name = fs::path(sys::resolveInRoot(root, mount.source)).filename().string();
        if (isBlockDevice(root, name))
            return name;
    }
    std::error_code error;
    const auto device = fs::canonical(root.at("/sys/dev/block/" + mount.device), error);
    if (error || !isBlockDevice(root, device.filename().string()))
        return std::nullopt;
    return device.filename().string();
}

std::optional<PhysicalDisk> diskAt(const fs::path& folder)
{
    const auto number = sys::readFile(folder / "dev");
    PhysicalDisk disk{.name = folder.filename().string()};
    // The dev file reads like "8:16", giving major 8 and minor 16; both numbers must parse.
    if (!number || std::sscanf(number->c_str(), "%u:%u", &disk.major, &disk.minor) != 2)
        return std::nullopt;
    return disk;
}

void collectDisks(const sys::SysRoot& root, const std::string& name, int depth, std::set<PhysicalDisk>& disks)
{
    std::error_code error;
    // The class entry is a link; its real path is needed because a partition's folder lies inside
    // its disk's, as in sda/sda1, so the parent's name is the disk.
    const auto folder = fs::canonical(root.at("/sys/class/block/" + name), error);
    if (error || depth > deepestStack)
        return;
    if (fs::exists(folder / "partition", error)) {
        collectDisks(root, folder.parent_path().filename().string(), depth + 1, disks);
        return;
    }
    bool stacked = false;
    for (const auto& slave : fs::directory_iterator(folder / "slaves", error)) {
        // Set even if the slave yields no disk, so a stacked device is never reported as a
        // physical one. A missing slaves folder leaves it false.
        stacked = true;
        collectDisks(root, slave.path().filename().string(), depth + 1, disks);
    }
    if (!stacked)
        if (const auto disk = diskAt(folder))
            disks.insert(*disk);
}

} // namespace

std::vector<PhysicalDisk> physicalDisksOf(const sys::SysRoot& root, const std::string& mountPoint)
{
    const auto mount = mountAt(root, mountPoint);
    const auto device = mount ? blockDeviceOf(root, *mount) : std::nullopt;
    if (!device)
        return {};
    // Two partitions of one disk, or two slaves on it, lead to the same entry, so the set reports
    // it once, sorted by name.
    std::set<PhysicalDisk> disks;
    collectDisks(root, *device, 0, disks);
    return {disks.begin(), disks.end()};
}

} // namespace orvane::diskutil
