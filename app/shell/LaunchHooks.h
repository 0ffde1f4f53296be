#pragma once

#include "core/health/Module.h"

#include <optional>
#include <string_view>

namespace orvane {

// What the QZ_OPEN hook asks to open at launch.
struct OpenRequest {
    enum class Window { none, settings, popover, monitor };
    Window window = Window::none;
    std::optional<Module> module; // the monitor's page, for `monitor` only
};

// The module whose raw name is exactly the text.
std::optional<Module> moduleNamed(std::string_view text);

// The value of QZ_OPEN, compared exactly and case-sensitively.
OpenRequest parseOpenHook(std::string_view value);

} // namespace orvane
