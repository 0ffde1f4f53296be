/*
 * Routes diagnostics from the core to Qt logging: the area picks the category and the severity
 * picks warning or debug output. Nothing arrives until the sink is set.
 */
#include "app/model/Logging.h"

#include "core/diagnostics/Diagnostics.h"

#include <QLoggingCategory>

namespace orvane {

namespace {

Q_LOGGING_CATEGORY(logSampling, "orvane.sampling", QtWarningMsg)
Q_LOGGING_CATEGORY(logHistory, "orvane.history", QtWarningMsg)
Q_LOGGING_CATEGORY(logSettings, "orvane.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(logDesktop, "orvane.desktop", QtWarningMsg)

const QLoggingCategory& categoryOf(diag::Area area)
{
    switch (area) {
    case diag::Area::sampling: return logSampling();
    case diag::Area::history: return logHistory();
    case diag::Area::settings: return logSettings();
    case diag::Area::desktop: return logDesktop();
    }
    // Reached only by a value outside the listed areas.
    return logSampling();
}

void toCategory(diag::Area area, diag::Severity severity, std::string_view message)
{
    const QLoggingCategory& category = categoryOf(area);
    // The length is passed along because a string_view need not end in a null character.
    const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    if (severity == diag::Severity::warning)
        qCWarning(category).noquote() << text;
    else
        qCDebug(category).noquote() << text;
}

} // namespace

void connectCoreDiagnostics() { diag::setSink(&toCategory); }

} // namespace orvane
