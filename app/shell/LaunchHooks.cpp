/*
 * Matches the launch hook's text against fixed words, and for the monitor also looks up a module;
 * text that matches nothing asks for no window.
 */
#include "app/shell/LaunchHooks.h"

namespace orvane {

std::optional<Module> moduleNamed(std::string_view text)
{
    return moduleFromRaw(text);
}

namespace {

// The last non-empty piece between ":" separators; empty when there is none.
std::string_view lastPiece(std::string_view text)
{
    // Trailing colons go first, so "monitor:x:" gives "x"; text without a separator comes back
    // whole.
    while (!text.empty() && text.back() == ':')
        text.remove_suffix(1);
    const auto colon = text.rfind(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

} // namespace

OpenRequest parseOpenHook(std::string_view value)
{
    using Window = OpenRequest::Window;
    if (value == "settings")
        return {Window::settings, std::nullopt};
    if (value == "popover")
        return {Window::popover, std::nullopt};
    if (value.starts_with("monitor"))
        return {Window::monitor, moduleNamed(lastPiece(value))};
    return {};
}

} // namespace orvane
