#pragma once

#include <filesystem>
#include <string_view>

namespace orvane::sys {

// The filesystem root every reader of the machine builds its paths from: "/" on a live
// system, a fixture tree in tests or when ORVANE_SYSROOT points the program at one.
struct SysRoot {
    std::filesystem::path base = "/";

    // `abs` is an absolute path as it is on a live system ("/proc/stat").
    std::filesystem::path at(std::string_view abs) const;
    bool isLive() const { return base == "/"; }

    // The root named by ORVANE_SYSROOT, or "/" when it is unset or empty.
    static SysRoot fromEnvironment();
};

} // namespace orvane::sys
