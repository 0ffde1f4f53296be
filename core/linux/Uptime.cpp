/*
 * Reads the seconds since boot from /proc/uptime, with the parsing kept apart from the file
 * access.
 */
#include "core/linux/Uptime.h"

#include "core/linux/ReadFile.h"
#include "core/linux/TextFields.h"

namespace orvane::sys {

std::optional<double> parseUptime(std::string_view text)
{
    const auto value = parseDouble(splitFirstWord(text).first);
    // The number parser accepts a minus sign, so negative values are refused here.
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

double Uptime::systemUptime() const
{
    const auto text = readFile(root_.at("/proc/uptime"));
    return text ? parseUptime(*text).value_or(0) : 0;
}

} // namespace orvane::sys
