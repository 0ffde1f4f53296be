#pragma once

#include <optional>
#include <string_view>

namespace orvane::nettop {

// The value after `key` and one space on a header line of a cache file, such as "boot <id>".
inline std::optional<std::string_view> headerValue(std::string_view line, std::string_view key)
{
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ')
        return std::nullopt;
    return line.substr(key.size() + 1);
}

} // namespace orvane::nettop
