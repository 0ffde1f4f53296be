#pragma once

#include "core/linux/SysRoot.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvane::sys {

// The number of CPUs in a cpulist ("0-3,8,10-11"); nothing when the text is not one.
std::optional<int64_t> parseCpuListCount(std::string_view text);

// Logical processors of the performance and the efficiency level.
struct PerfLevels {
    int64_t perf = 0;
    int64_t eff = 0;

    bool operator==(const PerfLevels&) const = default;
};

// From per-CPU capacities: the CPUs at the lowest capacity are the efficiency level, all
// others (the middle tier of three-tier chips too) the performance level. Nothing when all
// capacities are equal.
std::optional<PerfLevels> perfLevelsFromCapacities(const std::vector<uint64_t>& capacities);

class CpuTopology {
public:
    explicit CpuTopology(SysRoot root) : root_(std::move(root)) {}
    // Intel hybrid CPU lists first, then CPU capacities; nothing on a machine with one level.
    std::optional<PerfLevels> perfLevels() const;

private:
    std::optional<PerfLevels> hybridLists() const;
    std::vector<uint64_t> capacities() const;

    SysRoot root_;
};

} // namespace orvane::sys
