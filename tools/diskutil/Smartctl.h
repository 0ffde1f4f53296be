#pragma once

#include "core/linux/ProcessRunner.h"
#include "tools/diskutil/SmartVerdict.h"

#include <chrono>
#include <string>

namespace orvane::diskutil {

// Asks smartmontools for a disk's self-assessment (root only: it sends commands to the
// drive). A disk that sleeps is left asleep and unknown; so is one whose answer takes longer
// than `timeLimit`, or a machine without smartctl.
SmartState askSmartctl(const std::string& diskName, std::chrono::milliseconds timeLimit);

// The same with the smartctl at `smartctl`, run by `runner`.
SmartState askSmartctl(sys::ProcessRunner& runner, const std::string& smartctl, const std::string& diskName);

} // namespace orvane::diskutil
