#pragma once

#include <optional>
#include <string_view>

namespace orvane::nettop {

// What follows the first line of a cache file, which names its format; none when the text is
// of another format or cut short (every line ends in a newline).
inline std::optional<std::string_view> cacheBody(std::string_view text, std::string_view format)
{
    if (!text.ends_with('\n') || !text.starts_with(format) || text.size() <= format.size() || text[format.size()] != '\n')
        return std::nullopt;
    return text.substr(format.size() + 1);
}

// The value after `key` and one space on a header line of a cache file, such as "boot <id>".
inline std::optional<std::string_view> headerValue(std::string_view line, std::string_view key)
{
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ')
        return std::nullopt;
    return line.substr(key.size() + 1);
}

} // namespace orvane::nettop
