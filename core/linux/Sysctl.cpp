/*
 * Computes sysctl values from files under one root and hands them out as raw bytes. sysctlbyname
 * is a thin layer over value, which picks a source by name and sends unknown names to the
 * /proc/sys lookup. A failure travels up as an empty optional and becomes -1 at the outer call.
 * Memory names use the readings given to the constructor if there are any, and otherwise read
 * again on each call.
 */
#include "core/linux/Sysctl.h"

#include "core/linux/CpuTopology.h"
#include "core/linux/Pressure.h"
#include "core/linux/ProcStat.h"
#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <algorithm>
#include <cstring>

namespace orvane::sys {

namespace {

constexpr uint64_t kB = 1024;

// The type passed in fixes the width the caller sees, in host byte order: an int32_t gives 4
// bytes, an int64_t 8. That is why callers cast first.
template <typename T>
std::string bytesOf(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Letters, digits, '_' and '-' in dot-separated words: nothing that could leave /proc/sys.
bool isSafeName(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name.back() == '.')
        return false;
    char previous = 0;
    for (char c : name) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        // A dot passes only after something other than a dot, so "kernel.ostype" is accepted while
        // "kernel..ostype" and a name holding '/' are refused.
        if (!word && !(c == '.' && previous != '.'))
            return false;
        previous = c;
    }
    return true;
}

std::optional<std::string> perfLevelValue(const SysRoot& root, bool performance)
{
    const auto levels = CpuTopology(root).perfLevels();
    if (!levels)
        return std::nullopt;
    return bytesOf(static_cast<int32_t>(performance ? levels->perf : levels->eff));
}

std::optional<std::string> bootTimeValue(const SysRoot& root)
{
    const auto stat = ProcStatReader(root).read();
    if (!stat || !stat->bootTime)
        return std::nullopt;
    // `btime` counts whole seconds, so the second field is 0.
    return bytesOf(BootTime{*stat->bootTime, 0});
}

} // namespace

int Sysctl::sysctlbyname(std::string_view name, void* buffer, size_t* size) const
{
    if (size == nullptr)
        return -1;
    const auto bytes = value(name);
    if (!bytes)
        return -1;
    // A null buffer asks for the size alone. A buffer that is too small fails with *size
    // untouched; a larger one succeeds and *size drops to the bytes copied.
    if (buffer != nullptr) {
        if (*size < bytes->size())
            return -1;
        std::memcpy(buffer, bytes->data(), bytes->size());
    }
    *size = bytes->size();
    return 0;
}

std::optional<std::string> Sysctl::value(std::string_view name) const
{
    if (name == "hw.pagesize")
        return bytesOf(static_cast<int64_t>(pageSize()));
    if (name == "hw.perflevel0.logicalcpu")
        return perfLevelValue(root_, true);
    if (name == "hw.perflevel1.logicalcpu")
        return perfLevelValue(root_, false);
    if (name == "kern.boottime")
        return bootTimeValue(root_);
    if (name == "hw.memsize" || name == "vm.swapusage" || name == "kern.memorystatus_vm_pressure_level")
        return memoryValue(name);
    return kernelTreeValue(name);
}

std::optional<MemInfoFields> Sysctl::memInfo() const
{
    // A pinned reading stands even when it is empty: the file is not tried again.
    return pinned_ ? memInfo_ : MemInfo(root_).read();
}

std::optional<MemoryStall> Sysctl::stall() const
{
    return pinned_ ? stall_ : Pressure(root_).memory();
}

std::optional<std::string> Sysctl::memoryValue(std::string_view name) const
{
    const auto meminfo = memInfo();
    if (!meminfo)
        return std::nullopt;
    if (name == "hw.memsize")
        return bytesOf(static_cast<int64_t>(meminfo->memTotal * kB));
    if (name == "vm.swapusage") {
        const uint64_t total = meminfo->swapTotal.value_or(0);
        // Capping free at the total keeps the unsigned subtraction below from wrapping: total 100
        // and free 120 give 100 available and 0 used.
        const uint64_t free = std::min(meminfo->swapFree.value_or(0), total);
        SwapUsage usage;
        usage.xsu_total = total * kB;
        usage.xsu_avail = free * kB;
        usage.xsu_used = (total - free) * kB;
        usage.xsu_pagesize = static_cast<uint32_t>(pageSize());
        return bytesOf(usage);
    }
    const int level = memoryPressureLevel(stall(), meminfo->memAvailable, meminfo->memTotal);
    return bytesOf(static_cast<int32_t>(level));
}

std::optional<std::string> Sysctl::kernelTreeValue(std::string_view name) const
{
    if (!isSafeName(name))
        return std::nullopt;
    std::string path = "/proc/sys/";
    for (char c : name)
        path += c == '.' ? '/' : c;
    auto text = readFile(root_.at(path));
    if (!text)
        return std::nullopt;
    if (const auto number = parseSigned(trim(*text)))
        return bytesOf(*number);
    // One newline goes and a zero byte comes, and the zero counts in the size: "Linux\n" becomes
    // six bytes.
    if (!text->empty() && text->back() == '\n')
        text->pop_back();
    text->push_back('\0');
    return text;
}

} // namespace orvane::sys
