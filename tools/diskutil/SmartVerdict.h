#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::diskutil {

enum class SmartState { verified, failing, notSupported, unknown };

// What udisks2 reports of an ATA drive's self-assessment; a flag it left out, or sent as
// another type, is none: it tells nothing either way.
struct AtaSmart {
    std::optional<bool> supported;
    std::optional<bool> enabled;
    std::optional<bool> failing;
    uint64_t updated = 0; // when the data was last read (seconds since the epoch); 0 = never
};

// What udisks2 (2.10 and later) reports of an NVMe controller's health.
struct NvmeSmart {
    std::optional<std::vector<std::string>> criticalWarnings; // absent on older udisks2
    uint64_t updated = 0;
};

// The drives udisks2 knows, found through the device numbers of their whole-disk blocks.
struct UdisksDrives {
    std::map<uint64_t, std::string> driveOfDevice; // device number → drive object
    std::map<std::string, AtaSmart> ata;
    std::map<std::string, NvmeSmart> nvme;
};

SmartState ataState(const AtaSmart& smart);
SmartState nvmeState(const NvmeSmart& smart);
// The state of the disk with `deviceNumber` (as makedev gives it).
SmartState udisksState(const UdisksDrives& drives, uint64_t deviceNumber);

// From `smartctl -H -j` output: its overall self-assessment.
SmartState smartctlState(std::string_view json);

// Several disks under one filesystem: failing when any is, verified only when all are, not
// supported when none is failing or unknown but some cannot tell, unknown otherwise.
SmartState combinedState(const std::vector<SmartState>& states);

// The line printed for a state; none for unknown.
std::optional<std::string> statusLine(SmartState state);

} // namespace orvane::diskutil
