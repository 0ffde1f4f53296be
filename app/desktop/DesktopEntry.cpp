/*
 * Reads the text of a desktop entry into a DesktopEntry and converts values between their written
 * and plain forms. parseDesktopEntry goes through the text line by line, tracks whether it is
 * inside the right group, and gives each key found there to take, which unescapes the strings.
 * escapeDesktopValue is for writing, and unescapeDesktopValue undoes it exactly.
 */
#include "app/desktop/DesktopEntry.h"

namespace orvane {

namespace {

// Dropping "\r" lets files with CRLF line ends read the same. The result is a view into the
// caller's text, not a copy.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Keys not listed, such as the translated "Name[de]", are ignored, and a repeated key overwrites
// the earlier value. Hidden and Terminal need exactly "true", while autostart stays on unless the
// value is exactly "false".
void take(DesktopEntry& entry, std::string_view key, std::string_view value)
{
    if (key == "Type")
        entry.type = unescapeDesktopValue(value);
    else if (key == "Name")
        entry.name = unescapeDesktopValue(value);
    else if (key == "Icon")
        entry.icon = unescapeDesktopValue(value);
    else if (key == "Exec")
        entry.exec = unescapeDesktopValue(value);
    else if (key == "TryExec")
        entry.tryExec = unescapeDesktopValue(value);
    else if (key == "Hidden")
        entry.hidden = value == "true";
    else if (key == "Terminal")
        entry.terminal = value == "true";
    else if (key == "X-GNOME-Autostart-enabled")
        entry.autostartEnabled = value != "false";
}

} // namespace

std::optional<DesktopEntry> parseDesktopEntry(std::string_view text)
{
    DesktopEntry entry;
    bool found = false;
    bool inGroup = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = trimmed(text.substr(0, end));
        // A last line without a newline empties the text, which ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Only the first group of that name counts.
            inGroup = !found && line == "[Desktop Entry]";
            // Must follow the line above, which needs the old value: set first, it would refuse
            // the first group too.
            found = found || inGroup;
            continue;
        }
        const auto equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos)
            continue;
        // The split is at the first "=", so "Exec=env A=1 app" gives the value "env A=1 app".
        take(entry, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    }
    if (!found)
        return std::nullopt;
    return entry;
}

std::string unescapeDesktopValue(std::string_view value)
{
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
        case 's': result += ' '; break;
        case 'n': result += '\n'; break;
        case 't': result += '\t'; break;
        case 'r': result += '\r'; break;
        case '\\': result += '\\'; break;
        // An unknown pair is kept whole, so a \" in an Exec value reaches parseExec with its
        // backslash.
        default:
            result += '\\';
            result += next;
        }
    }
    return result;
}

std::string escapeDesktopValue(std::string_view value)
{
    std::string result;
    for (const char c : value) {
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '\n': result += "\\n"; break;
        case '\t': result += "\\t"; break;
        case '\r': result += "\\r"; break;
        default: result += c;
        }
    }
    return result;
}

} // namespace orvane
