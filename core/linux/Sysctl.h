#pragma once

#include "core/linux/MemInfo.h"
#include "core/linux/Pressure.h"
#include "core/linux/SysRoot.h"
#include "core/sampling/SystemInfo.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvane::sys {

// sysctlbyname for the names the samplers ask for, each with the width the samplers expect:
//   hw.memsize                          8 bytes  MemTotal
//   hw.pagesize                         8 bytes  the page size
//   hw.perflevel0.logicalcpu            4 bytes  performance-level CPUs (absent on one-level machines)
//   hw.perflevel1.logicalcpu            4 bytes  efficiency-level CPUs (likewise)
//   kern.memorystatus_vm_pressure_level 4 bytes  1, 2 or 4
//   vm.swapusage                       32 bytes  SwapUsage
//   kern.boottime                      16 bytes  BootTime from `btime`
// Any other name is looked up in the kernel's own tree, /proc/sys/<name with '.' as '/'>: a
// whole integer as 8 bytes, anything else as text with a closing zero byte.
class Sysctl final : public SysctlPort {
public:
    explicit Sysctl(SysRoot root) : root_(std::move(root)) {}
    // Answers the memory names from the meminfo reading and the stall averages the caller
    // already took (nothing when they could not be read), so that one sample reads each file once.
    Sysctl(SysRoot root, std::optional<MemInfoFields> meminfo, std::optional<MemoryStall> stall)
        : root_(std::move(root)), pinned_(true), memInfo_(std::move(meminfo)), stall_(stall)
    {
    }

    int sysctlbyname(std::string_view name, void* buffer, size_t* size) const override;

    // The value's bytes; nothing when the name does not exist.
    std::optional<std::string> value(std::string_view name) const;

private:
    std::optional<MemInfoFields> memInfo() const;
    std::optional<MemoryStall> stall() const;
    std::optional<std::string> memoryValue(std::string_view name) const;
    std::optional<std::string> kernelTreeValue(std::string_view name) const;

    SysRoot root_;
    bool pinned_ = false;
    std::optional<MemInfoFields> memInfo_;
    std::optional<MemoryStall> stall_;
};

} // namespace orvane::sys
