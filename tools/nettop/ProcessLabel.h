#pragma once

#include "core/linux/SysRoot.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::nettop {

// A process name that fits one field of the report: commas and control characters become
// "_", and bytes that are not UTF-8 (a name cut inside a character) become U+FFFD.
std::string sanitizeLabel(std::string_view name);

// The name of a process: the file name of its executable, else its comm; "?" when the
// process is gone.
std::string processName(const sys::SysRoot& root, int32_t pid);

} // namespace orvane::nettop
