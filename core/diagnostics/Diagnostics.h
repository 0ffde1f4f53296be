#pragma once

#include <string_view>

namespace orvane::diag {

// What part of the program a message speaks of; the application shows each as a logging
// category of its own.
enum class Area { sampling, history, settings, desktop };
enum class Severity { debug, warning };

// Where messages go. The core writes to no stream itself: the application sets one sink at
// start, before any thread that reports runs. Without one, messages are dropped.
using Sink = void (*)(Area area, Severity severity, std::string_view message);
void setSink(Sink sink);

void debug(Area area, std::string_view message);

// A failure that can repeat every sample says why at warning level only the first time its
// cause is seen; each repeat goes at debug level, so a failing reader does not flood the log.
// `cause` names the failure and what it befell ("read /proc/stat").
void warnOnce(Area area, std::string_view cause, std::string_view message);

} // namespace orvane::diag
