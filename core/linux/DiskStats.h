#pragma once

#include "core/linux/KeptFile.h"
#include "core/linux/SysRoot.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::sys {

// Cumulative counters of one block device; diskstats sectors are always 512 bytes.
struct DiskCounters {
    std::string name;
    uint64_t sectorsRead = 0;
    uint64_t sectorsWritten = 0;

    bool operator==(const DiskCounters&) const = default;
};

// Bytes moved by one physical disk since boot.
struct DiskBytes {
    std::string name;
    uint64_t read = 0;
    uint64_t written = 0;

    bool operator==(const DiskBytes&) const = default;
};

enum class DiskRole {
    Whole,         // a disk of its own
    MultipathNode, // a hidden NVMe path ("nvme0c1n1") that also accounts for its namespace
};

// Lines with fewer than the 14 classic fields are skipped.
std::vector<DiskCounters> parseDiskStats(std::string_view text);

// The namespace a hidden NVMe path node belongs to: "nvme0c1n1" -> "nvme0n1".
std::string multipathHead(std::string_view pathNode);

// Bytes per physical disk. Devices missing from `roles` (partitions, loop, zram, dm, md)
// are left out, so stacked I/O is not counted twice. A namespace counts the larger of
// its own counters and the sum of its path nodes, never both: kernels account on one or
// the other.
std::vector<DiskBytes> physicalDiskBytes(const std::vector<DiskCounters>& counters,
                                         const std::map<std::string, DiskRole>& roles);

// Reads /proc/diskstats and tells physical disks apart through /sys/block. A device's role
// is looked up again only when the devices diskstats lists change.
class DiskStats {
public:
    explicit DiskStats(SysRoot root);

    // Nothing when diskstats cannot be read.
    std::optional<std::vector<DiskBytes>> physicalDisks() const;

private:
    const std::map<std::string, DiskRole>& rolesOf(const std::vector<DiskCounters>& counters) const;
    std::optional<DiskRole> roleOf(const std::string& name) const;

    SysRoot root_;
    KeptFile diskstats_;
    mutable std::vector<std::string> names_; // the devices the roles were looked up for, in order
    mutable std::map<std::string, DiskRole> roles_;
};

} // namespace orvane::sys
