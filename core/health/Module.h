#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvane {

// The six monitored modules, in the fixed order of every list the system shows.
enum class Module { cpu, memory, disk, battery, network, sensors };

inline constexpr std::array<Module, 6> allModules{Module::cpu,     Module::memory,  Module::disk,
                                                  Module::battery, Module::network, Module::sensors};

// The raw value: the case name, also the stored form and the suffix of localisation keys.
std::string_view rawValue(Module module);
std::optional<Module> moduleFromRaw(std::string_view raw);

} // namespace orvane
