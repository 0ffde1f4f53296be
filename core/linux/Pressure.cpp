/*
 * Extracts the 10-second stall averages from the kernel's memory pressure text and combines them
 * with the available share of memory into one level. Either signal may be missing.
 */
#include "core/linux/Pressure.h"

#include "core/linux/TextFields.h"

namespace orvane::sys {

namespace {

std::optional<double> avg10(std::string_view rest)
{
    for (std::string_view word : Words(rest)) {
        if (word.substr(0, 6) == "avg10=")
            return parseDouble(word.substr(6));
    }
    return std::nullopt;
}

} // namespace

std::optional<MemoryStall> parsePressure(std::string_view text)
{
    std::optional<double> some;
    std::optional<double> full;
    for (std::string_view line : Lines(text)) {
        const auto [kind, rest] = splitFirstWord(line);
        if (kind == "some")
            some = avg10(rest);
        else if (kind == "full")
            full = avg10(rest);
    }
    if (!some)
        return std::nullopt;
    // A missing or unreadable `full` line counts as no full stall, whereas `some` is required.
    return MemoryStall{*some, full.value_or(0)};
}

std::optional<MemoryStall> Pressure::memory() const
{
    const auto text = file_.read();
    if (!text)
        return std::nullopt;
    return parsePressure(*text);
}

int memoryPressureLevel(const std::optional<MemoryStall>& stall, std::optional<uint64_t> availableKb, uint64_t totalKb)
{
    using namespace pressure_limits;
    // A total of zero makes the share unknown, which avoids dividing by it.
    const std::optional<double> available =
        availableKb && totalKb > 0 ? std::optional<double>(double(*availableKb) / double(totalKb)) : std::nullopt;

    // One signal is enough, and critical is tested first. With 900 of 10000 kB available the share
    // is 0.09: not below 0.05, but below 0.10, so the level is at least warning.
    if ((stall && stall->fullAvg10 >= criticalFullStall) || (available && *available < criticalAvailable))
        return pressureCritical;
    if ((stall && stall->someAvg10 >= warningSomeStall) || (available && *available < warningAvailable))
        return pressureWarning;
    return pressureNormal;
}

} // namespace orvane::sys
