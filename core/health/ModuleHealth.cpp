/*
 * Answers questions about a list of verdicts by scanning it in order. The level summary feeds the
 * search for the worst verdict, and the per-module lookup feeds the per-module level.
 */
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
    // The search cannot miss: a level above ok can only have come from a verdict in this list.
    return *found;
}

const ModuleHealth* verdictFor(const std::vector<ModuleHealth>& verdicts, Module module)
{
    const auto found = std::find_if(verdicts.begin(), verdicts.end(),
                                    [module](const ModuleHealth& v) { return v.module == module; });
    // The pointer refers into the caller's vector, so it lasts only while that vector is alive and
    // unchanged.
    return found == verdicts.end() ? nullptr : &*found;
}

Level levelOf(const std::vector<ModuleHealth>& verdicts, Module module)
{
    const ModuleHealth* verdict = verdictFor(verdicts, module);
    return verdict ? verdict->level : Level::ok;
}

} // namespace orvane
