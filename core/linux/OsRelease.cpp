/*
 * Looks up one key in os-release text and strips the quoting from its value, which is how the
 * system's name is found on each call.
 */
#include "core/linux/OsRelease.h"

#include "core/linux/ReadFile.h"

#include <sstream>

namespace orvane::sys {

namespace {

std::string unquote(std::string_view value)
{
    // Single quotes hold their text literally, so a backslash inside them stays.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return std::string(value.substr(1, value.size() - 2));
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::string(value);
    std::string out;
    value = value.substr(1, value.size() - 2);
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash yields the character after it: "a\"b" becomes a"b. One at the very end has
        // nothing to escape and is kept.
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        out += value[i];
    }
    return out;
}

} // namespace

std::optional<std::string> parseOsReleaseValue(std::string_view text, std::string_view key)
{
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos || std::string_view(line).substr(0, equals) != key)
            continue;
        auto value = unquote(std::string_view(line).substr(equals + 1));
        // The first line with the key decides, so an empty value ends the search even if a later
        // line repeats the key.
        if (value.empty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

OsRelease::OsRelease(SysRoot root) : root_(std::move(root)) {}

std::optional<std::string> OsRelease::name() const
{
    auto text = readFile(root_.at("/etc/os-release"));
    if (!text)
        text = readFile(root_.at("/usr/lib/os-release"));
    if (!text)
        return std::nullopt;
    return parseOsReleaseValue(*text, "NAME");
}

} // namespace orvane::sys
