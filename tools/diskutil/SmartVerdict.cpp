/*
 * Turns health data from udisks2 or smartctl into one SmartState per disk, merges the states of
 * several disks and words the result. Missing or unreadable data ends as unknown, which prints no
 * line, so silence is never taken for health.
 */
#include "tools/diskutil/SmartVerdict.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace orvane::diskutil {

namespace {

// A member of an object; null when the value is no object or lacks it.
nlohmann::json member(const nlohmann::json& object, const char* name)
{
    if (!object.is_object() || !object.contains(name))
        return nullptr;
    return object.at(name);
}

} // namespace

SmartState ataState(const AtaSmart& smart)
{
    if (!smart.supported)
        return SmartState::unknown;
    if (!*smart.supported)
        return SmartState::notSupported;
    if (!smart.failing)
        return SmartState::unknown;
    // Comes before the checks below, so a reported failure counts even when SMART is now off or no
    // read time is known.
    if (*smart.failing)
        return SmartState::failing;
    // A drive whose data udisks2 has never read, or that has SMART switched off, has told
    // nothing yet: it is not known to be healthy.
    if (smart.enabled != true || smart.updated == 0)
        return SmartState::unknown;
    return SmartState::verified;
}

SmartState nvmeState(const NvmeSmart& smart)
{
    // An absent list means nothing was reported, while an empty one means no warnings; only the
    // latter can give verified.
    if (!smart.criticalWarnings || smart.updated == 0)
        return SmartState::unknown;
    return smart.criticalWarnings->empty() ? SmartState::verified : SmartState::failing;
}

SmartState udisksState(const UdisksDrives& drives, uint64_t deviceNumber)
{
    // Two lookups: device number to drive object, then that object among the ATA drives and,
    // failing that, the NVMe ones.
    const auto drive = drives.driveOfDevice.find(deviceNumber);
    if (drive == drives.driveOfDevice.end())
        return SmartState::unknown;
    if (const auto ata = drives.ata.find(drive->second); ata != drives.ata.end())
        return ataState(ata->second);
    if (const auto nvme = drives.nvme.find(drive->second); nvme != drives.nvme.end())
        return nvmeState(nvme->second);
    return SmartState::unknown;
}

SmartState smartctlState(std::string_view json)
{
    // With exceptions off, malformed text gives a discarded value, which is no object; member then
    // returns null at each level and the result is unknown.
    const auto report = nlohmann::json::parse(json, nullptr, false);
    const auto passed = member(member(report, "smart_status"), "passed");
    if (passed.is_boolean())
        return passed.get<bool>() ? SmartState::verified : SmartState::failing;
    const auto available = member(member(report, "smart_support"), "available");
    if (available.is_boolean() && !available.get<bool>())
        return SmartState::notSupported;
    return SmartState::unknown;
}

SmartState combinedState(const std::vector<SmartState>& states)
{
    const auto any = [&](SmartState state) { return std::find(states.begin(), states.end(), state) != states.end(); };
    // Without this check an empty list would match none of the states below and fall through to
    // verified.
    if (states.empty())
        return SmartState::unknown;
    if (any(SmartState::failing))
        return SmartState::failing;
    if (any(SmartState::unknown))
        return SmartState::unknown;
    // Only verified and notSupported can remain here, so one verified disk beside one without
    // SMART gives notSupported.
    return any(SmartState::notSupported) ? SmartState::notSupported : SmartState::verified;
}

std::optional<std::string> statusLine(SmartState state)
{
    switch (state) {
    case SmartState::verified:
        return "SMART Status: Verified";
    case SmartState::failing:
        return "SMART Status: Failing";
    case SmartState::notSupported:
        return "SMART Status: Not Supported";
    case SmartState::unknown:
        break;
    }
    return std::nullopt;
}

} // namespace orvane::diskutil
