/*
 * Works out how many logical CPUs sit at the performance and the efficiency level. perfLevels
 * tries the kernel's two hybrid CPU lists first and falls back to grouping the per-CPU capacity
 * values when the performance list is missing or malformed. Each lookup reads sysfs afresh below
 * root_, and nothing is cached between calls.
 */
#include "core/linux/CpuTopology.h"

#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvane::sys {

namespace {

constexpr uint64_t maxCpu = 1 << 20;

std::optional<int64_t> cpuListCountAt(const std::filesystem::path& path)
{
    const auto text = readFile(path);
    return text ? parseCpuListCount(*text) : std::nullopt;
}

// "cpu0" passes; neighbours such as "cpufreq" and "cpuidle" do not, since what follows the prefix
// must be a number.
bool isCpuDirectory(std::string_view name)
{
    return name.size() > 3 && name.substr(0, 3) == "cpu" && parseUnsigned(name.substr(3)).has_value();
}

} // namespace

std::optional<int64_t> parseCpuListCount(std::string_view text)
{
    text = trim(text);
    if (text.empty())
        return 0; // an empty list is a valid list of no CPUs
    int64_t count = 0;
    // Each round cuts off one range: "0-3,8" adds 3 - 0 + 1 = 4, then 8, which has no dash and so
    // is its own last CPU, adds 1, giving 5.
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view range = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);

        const size_t dash = range.find('-');
        const auto first = parseUnsigned(range.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : parseUnsigned(range.substr(dash + 1));
        // One bad range voids the whole list, so a caller never gets a partial count. The check
        // precedes the subtraction below, which needs last to be no smaller than first.
        if (!first || !last || *last < *first || *last > maxCpu)
            return std::nullopt;
        count += static_cast<int64_t>(*last - *first + 1);
    }
    return count;
}

std::optional<PerfLevels> perfLevelsFromCapacities(const std::vector<uint64_t>& capacities)
{
    if (capacities.empty())
        return std::nullopt;
    const auto [lowest, highest] = std::minmax_element(capacities.begin(), capacities.end());
    if (*lowest == *highest)
        return std::nullopt;
    // Capacities 446, 871, 871 and 1024 give one efficiency CPU and 4 - 1 = 3 performance CPUs.
    const auto eff = std::count(capacities.begin(), capacities.end(), *lowest);
    return PerfLevels{static_cast<int64_t>(capacities.size()) - eff, eff};
}

std::optional<PerfLevels> CpuTopology::perfLevels() const
{
    if (auto hybrid = hybridLists())
        return hybrid;
    return perfLevelsFromCapacities(capacities());
}

std::optional<PerfLevels> CpuTopology::hybridLists() const
{
    const auto perf = cpuListCountAt(root_.at("/sys/devices/cpu_core/cpus"));
    if (!perf)
        return std::nullopt;
    // A hybrid chip with its efficiency cores switched off has no cpu_atom entry.
    const auto eff = cpuListCountAt(root_.at("/sys/devices/cpu_atom/cpus"));
    return PerfLevels{*perf, eff.value_or(0)};
}

std::vector<uint64_t> CpuTopology::capacities() const
{
    std::vector<uint64_t> found;
    std::error_code error;
    // With the error code, a directory that cannot be opened yields no entries; the empty result
    // then makes perfLevels give nothing.
    for (const auto& entry : std::filesystem::directory_iterator(root_.at("/sys/devices/system/cpu"), error)) {
        const std::string name = entry.path().filename().string();
        if (!isCpuDirectory(name))
            continue;
        const auto text = readFile(entry.path() / "cpu_capacity");
        if (const auto capacity = text ? parseUnsigned(trim(*text)) : std::nullopt)
            found.push_back(*capacity);
    }
    return found;
}

} // namespace orvane::sys
