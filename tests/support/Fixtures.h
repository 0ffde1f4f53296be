#pragma once

#include "core/linux/SysRoot.h"

#include <string>

namespace orvane::test {

// The root of one fixture tree under tests/fixtures ("vm", "laptop-intel-hybrid", ...).
inline sys::SysRoot fixtureRoot(const std::string& machine) { return sys::SysRoot{std::string(ORVANE_FIXTURES_DIR) + "/" + machine}; }

} // namespace orvane::test
