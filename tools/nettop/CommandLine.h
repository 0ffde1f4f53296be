#pragma once

#include <string>
#include <vector>

namespace orvane::nettop {

// Whether the arguments ask for what this helper prints: one per-process sample of the
// received and sent byte counts as plain numbers ("-P -L 1 -J bytes_in,bytes_out -x",
// the options in any order).
bool isSupportedCommandLine(const std::vector<std::string>& arguments);

} // namespace orvane::nettop
