#pragma once

#include <QLoggingCategory>

namespace orvane {

// The program's logging categories. Warnings show by default; QT_LOGGING_RULES turns on the
// rest, as in QT_LOGGING_RULES="orvane.*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(logSampling)
Q_DECLARE_LOGGING_CATEGORY(logHistory)
Q_DECLARE_LOGGING_CATEGORY(logSettings)
Q_DECLARE_LOGGING_CATEGORY(logDesktop)

// Sends the measurement core's messages to these categories. Called once at start.
void connectCoreDiagnostics();

} // namespace orvane
