#pragma once

#include "core/linux/KeptFile.h"
#include "core/linux/SysRoot.h"
#include "core/sampling/SystemInfo.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane::sys {

// The /proc/meminfo lines the memory figures are built from, in kB. A line the kernel does
// not print (KReclaimable before 4.20, Zswap before 5.19, MemAvailable before 3.14) is absent.
struct MemInfoFields {
    uint64_t memTotal = 0;
    std::optional<uint64_t> memFree;
    std::optional<uint64_t> memAvailable;
    std::optional<uint64_t> activeAnon;
    std::optional<uint64_t> inactiveAnon;
    std::optional<uint64_t> activeFile;
    std::optional<uint64_t> inactiveFile;
    std::optional<uint64_t> kReclaimable;
    std::optional<uint64_t> sReclaimable;
    std::optional<uint64_t> zswap;
    std::optional<uint64_t> swapTotal;
    std::optional<uint64_t> swapFree;
};

// Nothing when there is no readable MemTotal line.
std::optional<MemInfoFields> parseMemInfo(std::string_view text);

class MemInfo {
public:
    explicit MemInfo(const SysRoot& root) : file_(root.at("/proc/meminfo")) {}
    std::optional<MemInfoFields> read() const;

private:
    KeptFile file_;
};

// The machine's page size in bytes.
uint64_t pageSize();

// The virtual-memory page counts of one meminfo reading, each saturated at 2^32 - 1 pages.
// Linux keeps no global count of purgeable memory, and what no other count covers (unevictable
// and locked pages, unreclaimable slab, kernel stacks, page tables, driver pages) counts as
// wired, so that all the categories add up to the total.
VmStatistics vmStatisticsFrom(const MemInfoFields& meminfo, uint64_t pageBytes, uint64_t compressorBytes);

// host_statistics64 answered from a meminfo reading and the zram devices' bytes the caller took.
class MemoryStatistics final : public VmStatisticsPort {
public:
    MemoryStatistics(std::optional<MemInfoFields> meminfo, uint64_t zramBytes)
        : meminfo_(std::move(meminfo)), zramBytes_(zramBytes)
    {
    }
    std::optional<VmStatistics> hostStatistics64() const override;

private:
    std::optional<MemInfoFields> meminfo_;
    uint64_t zramBytes_;
};

} // namespace orvane::sys
