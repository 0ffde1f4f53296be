#pragma once

#include "core/linux/KeptFile.h"
#include "core/linux/SysRoot.h"
#include "core/sampling/SystemInfo.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvane::sys {

// Fills up to `count` of the leading load averages of /proc/loadavg text; returns how many.
int parseLoadAvg(std::string_view text, double loads[], int count);

// The last process id the kernel handed out in the reader's pid namespace: the fifth field of
// /proc/loadavg. Every new process and thread takes a new id, so while it stays the same no
// task was created.
std::optional<int64_t> parseLastPid(std::string_view text);

// getloadavg over /proc/loadavg (the file glibc reads too), so that the root applies.
class LoadAvg final : public LoadAvgPort {
public:
    explicit LoadAvg(const SysRoot& root) : file_(root.at("/proc/loadavg")) {}
    // -1 when the file cannot be read.
    int getloadavg(double loads[], int count) const override;

private:
    KeptFile file_;
};

} // namespace orvane::sys
