/*
 * Turns the kernel's per-device sector counters into bytes for each physical disk. physicalDisks
 * parses the diskstats text, has rolesOf classify the devices through /sys/block, and passes both
 * to physicalDiskBytes, which folds hidden NVMe path nodes into their namespace. The roles are
 * cached in mutable members that a const call may rewrite, so threads sharing one object need a
 * lock of their own.
 */
#include "core/linux/DiskStats.h"

#include "core/diagnostics/Diagnostics.h"
#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <algorithm>
#include <system_error>

namespace orvane::sys {

namespace {

constexpr uint64_t sectorBytes = 512;

bool isDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::vector<DiskCounters> parseDiskStats(std::string_view text)
{
    std::vector<DiskCounters> disks;
    for (std::string_view line : Lines(text)) {
        // major minor name reads merged sectors ms writes merged sectors ...
        const auto parts = leadingWords<14>(line);
        if (!parts.complete())
            continue;
        // Counted from zero, word 5 is sectors read and word 9 sectors written; a line where
        // either is not a number is skipped.
        const auto sectorsRead = parseUnsigned(parts[5]);
        const auto sectorsWritten = parseUnsigned(parts[9]);
        if (sectorsRead && sectorsWritten)
            disks.push_back(DiskCounters{std::string(parts[2]), *sectorsRead, *sectorsWritten});
    }
    return disks;
}

std::string multipathHead(std::string_view pathNode)
{
    // nvme<subsystem>c<controller>n<namespace>
    const auto c = pathNode.find('c', 4);
    // The search starts past "nvme", whose own first letter would match. In "nvme0c1n1" c is 5 and
    // n is 7, so "nvme0" and "n1" are joined; a name of any other shape comes back unchanged.
    const auto n = pathNode.find('n', 4);
    if (pathNode.substr(0, 4) != "nvme" || c == std::string_view::npos || n == std::string_view::npos || n < c
        || !isDigits(pathNode.substr(4, c - 4)) || !isDigits(pathNode.substr(c + 1, n - c - 1))
        || !isDigits(pathNode.substr(n + 1)))
        return std::string(pathNode);
    return std::string(pathNode.substr(0, c)) + std::string(pathNode.substr(n));
}

std::vector<DiskBytes> physicalDiskBytes(const std::vector<DiskCounters>& counters,
                                         const std::map<std::string, DiskRole>& roles)
{
    std::vector<DiskBytes> own;
    std::map<std::string, DiskBytes> viaPaths;
    for (const auto& disk : counters) {
        const auto role = roles.find(disk.name);
        if (role == roles.end())
            continue;
        const uint64_t read = disk.sectorsRead * sectorBytes;
        const uint64_t written = disk.sectorsWritten * sectorBytes;
        if (role->second == DiskRole::Whole) {
            own.push_back(DiskBytes{disk.name, read, written});
            continue;
        }
        // Paths of one namespace share a key: "nvme0c0n1" and "nvme0c1n1" both add to "nvme0n1".
        auto& sum = viaPaths[multipathHead(disk.name)];
        sum.name = multipathHead(disk.name);
        sum.read += read;
        sum.written += written;
    }

    std::vector<DiskBytes> disks;
    for (auto disk : own) {
        const auto paths = viaPaths.find(disk.name);
        if (paths != viaPaths.end()) {
            // Reads and writes are compared separately: own reads of 0 against a path sum of 500
            // give 500.
            disk.read = std::max(disk.read, paths->second.read);
            disk.written = std::max(disk.written, paths->second.written);
            // Removed so that the loop below does not list this disk a second time.
            viaPaths.erase(paths);
        }
        disks.push_back(disk);
    }
    // What remains are paths whose namespace was not among the whole disks; their sum is reported
    // under the namespace's name rather than lost.
    for (const auto& [name, sum] : viaPaths)
        disks.push_back(sum);
    return disks;
}

DiskStats::DiskStats(SysRoot root) : root_(std::move(root)), diskstats_(root_.at("/proc/diskstats")) {}

std::optional<std::vector<DiskBytes>> DiskStats::physicalDisks() const
{
    const auto text = diskstats_.read();
    if (!text) {
        diag::warnOnce(diag::Area::sampling, "read /proc/diskstats", "/proc/diskstats cannot be read: disk activity is unavailable");
        return std::nullopt;
    }
    const auto counters = parseDiskStats(*text);
    return physicalDiskBytes(counters, rolesOf(counters));
}

const std::map<std::string, DiskRole>& DiskStats::rolesOf(const std::vector<DiskCounters>& counters) const
{
    const auto sameName = [](const DiskCounters& disk, const std::string& name) { return disk.name == name; };
    // Both ends are given, so a differing number of devices counts as a change too, as does a new
    // order.
    if (std::equal(counters.begin(), counters.end(), names_.begin(), names_.end(), sameName))
        return roles_;
    names_.clear();
    roles_.clear();
    for (const auto& disk : counters) {
        names_.push_back(disk.name);
        // A device without a role gets no entry, which is how physicalDiskBytes knows to leave it
        // out.
        if (const auto role = roleOf(disk.name))
            roles_[disk.name] = *role;
    }
    return roles_;
}

std::optional<DiskRole> DiskStats::roleOf(const std::string& name) const
{
    // The name becomes a single path component below /sys/block; a slash or a dot name would lead
    // to some other directory.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::nullopt;
    const auto dir = root_.at("/sys/block/" + name);
    std::error_code error;
    // A whole disk has a device link; partitions are not in /sys/block, and loop, zram,
    // dm and md devices have no device behind them.
    if (!std::filesystem::exists(std::filesystem::symlink_status(dir / "device", error)))
        return std::nullopt;
    // A missing or unreadable attribute counts as "0", so the device is taken as a whole disk.
    if (readLine(dir / "hidden").value_or("0") == "1")
        return DiskRole::MultipathNode;
    return DiskRole::Whole;
}

} // namespace orvane::sys
