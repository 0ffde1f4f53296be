#pragma once

#include "core/health/HealthAction.h"
#include "core/health/Level.h"
#include "core/health/Module.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// One verdict for one module.
struct ModuleHealth {
    Module module = Module::cpu;
    Level level = Level::ok;
    std::string reasonKey;               // localisation key of the reason; empty when ok
    std::vector<std::string> reasonArgs; // values for "{0}", "{1}", ... of the reason text
    std::vector<HealthAction> actions;   // remedies in the order shown; empty when ok
    std::optional<int32_t> pid;          // the process blamed for the verdict

    bool operator==(const ModuleHealth&) const = default;
};

// The highest level in the list; ok when it is empty.
Level overall(const std::vector<ModuleHealth>& verdicts);

// The first verdict at the overall level; none when everything is ok.
std::optional<ModuleHealth> worst(const std::vector<ModuleHealth>& verdicts);

// The first verdict for the module; none when there is none.
const ModuleHealth* verdictFor(const std::vector<ModuleHealth>& verdicts, Module module);

// The level of the first verdict for the module; ok when there is none.
Level levelOf(const std::vector<ModuleHealth>& verdicts, Module module);

} // namespace orvane
