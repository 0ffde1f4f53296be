/*
 * Maps modules and health actions to their stored names and back. Both directions use the same
 * arrays, in which a name's position equals its enum value.
 */
#include "core/health/HealthAction.h"
#include "core/health/Module.h"

namespace orvane {

namespace {

// The order must follow the Module enum: battery has value 3 and so reads the fourth name.
constexpr std::array<std::string_view, 6> moduleNames{"cpu", "memory", "disk", "battery", "network", "sensors"};

constexpr std::array<std::string_view, 6> actionNames{"showProcess", "quitProcess",         "openStorage",
                                                      "openBattery", "openActivityMonitor", "openNetwork"};

template <typename Enum, size_t N>
std::optional<Enum> fromName(const std::array<std::string_view, N>& names, std::string_view raw)
{
    // The match is exact, including case: "disk" is found at index 2 and becomes Module::disk,
    // while "Disk" gives none.
    for (size_t i = 0; i < N; ++i)
        if (names[i] == raw)
            return static_cast<Enum>(i);
    return std::nullopt;
}

} // namespace

std::string_view rawValue(Module module) { return moduleNames[static_cast<size_t>(module)]; }

std::optional<Module> moduleFromRaw(std::string_view raw) { return fromName<Module>(moduleNames, raw); }

std::string_view rawValue(HealthAction action) { return actionNames[static_cast<size_t>(action)]; }

std::optional<HealthAction> healthActionFromRaw(std::string_view raw)
{
    return fromName<HealthAction>(actionNames, raw);
}

} // namespace orvane
