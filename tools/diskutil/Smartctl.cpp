#include "tools/diskutil/Smartctl.h"

#include <unistd.h>

#include <optional>

namespace orvane::diskutil {

namespace {

// Where Debian and other distributions install it; the search path of a desktop session
// often leaves out the sbin folders.
const char* const smartctlPlaces[] = {"/usr/sbin/smartctl", "/sbin/smartctl", "/usr/bin/smartctl", "/usr/local/sbin/smartctl"};

std::optional<std::string> installedSmartctl()
{
    for (const char* place : smartctlPlaces)
        if (::access(place, X_OK) == 0)
            return place;
    return std::nullopt;
}

} // namespace

SmartState askSmartctl(const std::string& diskName, std::chrono::milliseconds timeLimit)
{
    const auto smartctl = installedSmartctl();
    if (!smartctl)
        return SmartState::unknown;
    sys::SpawnProcessRunner runner(timeLimit);
    return askSmartctl(runner, *smartctl, diskName);
}

SmartState askSmartctl(sys::ProcessRunner& runner, const std::string& smartctl, const std::string& diskName)
{
    // Its exit status is a bit mask of findings; the JSON says what it found either way.
    const auto output = runner.runAnyExit(smartctl, {"-H", "-j", "-n", "standby", "/dev/" + diskName});
    return output ? smartctlState(*output) : SmartState::unknown;
}

} // namespace orvane::diskutil
