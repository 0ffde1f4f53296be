/*
 * Names temperature channels and thermal zones so that name tests elsewhere can pick out
 * processor, graphics and storage readings. For a channel the first matching rule wins: processor
 * chips, then the rules shared with thermal zones, then graphics and storage, and last the chip's
 * name with the channel's label. Some rules depend on which other chips the machine has, so the
 * context must be built from the full chip list before anything is named.
 */
#include "core/sampling/SensorNaming.h"

#include <algorithm>
#include <optional>

namespace orvane {

namespace {

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> parts)
{
    return std::any_of(parts.begin(), parts.end(), [&](std::string_view part) { return text.find(part) != text.npos; });
}

// A channel without a label goes by its number, for example "temp1".
std::string labelOrChannel(const sys::HwmonTemperature& channel)
{
    return channel.label ? *channel.label : "temp" + std::to_string(channel.channel);
}

bool hasLabel(const sys::HwmonChip& chip, std::string_view label)
{
    return std::any_of(chip.temperatures.begin(), chip.temperatures.end(),
                       [&](const sys::HwmonTemperature& t) { return t.label == label; });
}

// The rows written for thermal zones; they hold for hwmon chips of the same name too.
std::optional<std::string> zoneRowName(const std::string& type, const SensorContext& context)
{
    if (type == "cpu_thermal")
        return "CPU";
    // Beside coretemp this would yield a second "CPU" for the same package. The zone then keeps
    // its own type as its name, which no processor test matches.
    if (type == "x86_pkg_temp" && !context.hasCoretemp)
        return "CPU";
    // Lower case only and never beside an x86 processor chip, so ACPI zones such as "TCPU"
    // are not taken for the clusters of an ARM processor.
    if (!context.hasProcessorChip && containsAny(type, {"cpu", "core", "cluster"})) {
        // Without one of these words a sensor counts as a performance cluster:
        // "cpu_little_thermal" becomes "eACC cpu_little_thermal", "cpu0_thermal" becomes "pACC
        // cpu0_thermal". Both prefixes pass isCPUSensor.
        const bool efficiency = containsAny(type, {"little", "silver", "small"});
        return (efficiency ? "eACC " : "pACC ") + type;
    }
    return std::nullopt;
}

} // namespace

bool isProcessorChip(std::string_view chip)
{
    return oneOf(chip, {"coretemp", "k10temp", "zenpower", "k8temp", "via_cputemp"});
}

SensorContext sensorContext(const std::vector<sys::HwmonChip>& chips)
{
    SensorContext context;
    for (const auto& chip : chips) {
        context.hasCoretemp = context.hasCoretemp || chip.name == "coretemp";
        context.hasProcessorChip = context.hasProcessorChip || oneOf(chip.name, {"coretemp", "k10temp", "zenpower"});
    }
    return context;
}

std::string hwmonFormOfZoneType(std::string_view zoneType)
{
    std::string type(zoneType);
    std::replace(type.begin(), type.end(), '-', '_');
    return type;
}

std::string hwmonSensorName(const sys::HwmonChip& chip, const sys::HwmonTemperature& channel,
                            const SensorContext& context)
{
    const std::string& name = chip.name;
    const std::string label = labelOrChannel(channel);

    // Other labels fall through to the last rule and give, say, "coretemp temp1". The cluster rule
    // would match the "core" in the chip's name, but is held off when the context was built from a
    // list with this chip in it.
    if (name == "coretemp") {
        if (label.starts_with("Package id "))
            return "CPU";
        if (label.starts_with("Core "))
            return "CPU " + label;
    }
    if (name == "k10temp" || name == "zenpower") {
        // Exactly one label should give the bare "CPU" that the summary accepts. Where both exist
        // Tdie wins, and the other becomes "CPU Tctl", which isCPUSensor rejects.
        const std::string_view primary = hasLabel(chip, "Tdie") ? "Tdie" : "Tctl";
        return label == primary ? "CPU" : "CPU " + label;
    }
    if (name == "k8temp" || name == "via_cputemp")
        return "CPU";
    if (auto zoneName = zoneRowName(name, context))
        return *zoneName;
    if (oneOf(name, {"amdgpu", "radeon", "nouveau", "xe", "i915"}))
        return "GPU " + label;
    if (name == "nvme")
        return label == "Composite" ? "SSD" : "NVMe " + label;
    // A drive whose disk or rotation is unknown falls through to "drivetemp" and its label,
    // outside the storage summary.
    if (name == "drivetemp" && chip.disk && chip.disk->rotational)
        return *chip.disk->rotational ? "HDD " + chip.disk->name : "SSD";
    return name + " " + label;
}

std::string zoneSensorName(std::string_view zoneType, const SensorContext& context)
{
    const std::string type = hwmonFormOfZoneType(zoneType);
    // When no rule matches, the name is the underscore form, not the type as passed in.
    return zoneRowName(type, context).value_or(type);
}

} // namespace orvane
