#pragma once

#include "core/linux/SysRoot.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvane::sys {

// The value of one KEY=value line of an os-release file, with shell quoting removed.
std::optional<std::string> parseOsReleaseValue(std::string_view text, std::string_view key);

// The operating system's name ("Debian GNU/Linux") from /etc/os-release, or from
// /usr/lib/os-release when /etc has none.
class OsRelease {
public:
    explicit OsRelease(SysRoot root);

    std::optional<std::string> name() const;

private:
    SysRoot root_;
};

} // namespace orvane::sys
