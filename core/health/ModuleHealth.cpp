#include "core/health/ModuleHealth.h"

#include <algorithm>

namespace orvane {

Level overall(const std::vector<ModuleHealth>& verdicts)
{
    Level highest = Level::ok;
    for (const auto& verdict : verdicts)
        highest = std::max(highest, verdict.level);
    return highest;
}

std::optional<ModuleHealth> worst(const std::vector<ModuleHealth>& verdicts)
{
    const Level highest = overall(verdicts);
    if (highest == Level::ok)
        return std::nullopt;
    const auto found = std::find_if(verdicts.begin(), verdicts.end(),
                                    [highest](const ModuleHealth& v) { return v.level == highest; });
    return *found;
}

} // namespace orvane
