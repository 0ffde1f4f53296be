#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace orvane {

// The parent process id in the text of /proc/<pid>/stat; none when it is malformed.
std::optional<pid_t> parentPidFromStat(std::string_view stat);

// Whether a NUL-separated command line runs `program`: as its first word, or as the second
// when the program is a script started through its interpreter.
bool commandLineRuns(std::string_view cmdline, std::string_view program);

// Kills every child process of this process that runs `program`, so that quitting never waits
// for a helper that hangs. A child is held by a process descriptor before the signal, so a
// process id reused in between is never hit.
void killRunningChildren(const std::filesystem::path& program);

} // namespace orvane
