#pragma once

namespace orvane {

// Sends the measurement core's messages to the logging categories "orvane.sampling",
// "orvane.history", "orvane.settings" and "orvane.desktop". Warnings show by default;
// QT_LOGGING_RULES turns on the rest, as in QT_LOGGING_RULES="orvane.*.debug=true".
// Called once at start.
void connectCoreDiagnostics();

} // namespace orvane
