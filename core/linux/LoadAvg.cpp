/*
 * Takes the load averages and the last process id out of /proc/loadavg text, word by word.
 */
#include "core/linux/LoadAvg.h"

#include "core/linux/TextFields.h"

namespace orvane::sys {

int parseLoadAvg(std::string_view text, double loads[], int count)
{
    int filled = 0;
    for (std::string_view word : Words(text)) {
        if (filled >= count)
            break;
        // A word that is no number ends the run, so the loads filled have no gaps.
        const auto value = parseDouble(word);
        if (!value)
            break;
        loads[filled++] = *value;
    }
    return filled;
}

std::optional<int64_t> parseLastPid(std::string_view text)
{
    // "0.52 0.40 0.31 2/913 48211" gives 48211.
    const auto fields = leadingWords<5>(text);
    return fields.complete() ? parseNumber<int64_t>(fields[4]) : std::nullopt;
}

int LoadAvg::getloadavg(double loads[], int count) const
{
    const auto text = file_.read();
    if (!text)
        return -1;
    return parseLoadAvg(*text, loads, count);
}

} // namespace orvane::sys
