#pragma once

#include "core/linux/ProcessRunner.h"

#include <QString>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace orvane {

// The SMART status in a helper's output: the first line that contains "SMART Status", split
// once at its first ":" with empty pieces dropped, the last piece trimmed of spaces and tabs.
// None without such a line.
std::optional<QString> smartStatusFromOutput(const std::string& output);

// How long a SMART read may take before the helper is killed; the helper gives up on the
// bus after 3 s and on smartctl after 5 s more.
inline constexpr std::chrono::seconds smartReadTimeLimit{10};

// Runs the SMART helper ("info /") and reads its status line, whatever its exit status.
// None when it cannot be launched, is killed at the runner's limit, or prints no status.
// Blocking: never on the user interface thread.
std::optional<QString> readSMARTStatus(sys::ProcessRunner& runner, const std::filesystem::path& tool);

// The same with the helper installed with this program and a runner limited to
// smartReadTimeLimit.
std::optional<QString> readSMARTStatus();

} // namespace orvane
