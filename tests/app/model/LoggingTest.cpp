/*
 * Checks that core diagnostics come out as Qt log messages under the right category, by catching
 * them in a list through a message handler. The sink, the handler and the filter rules are
 * process-wide, so the test puts them back.
 */
#include "app/model/Logging.h"

#include "core/diagnostics/Diagnostics.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace orvane {
namespace {

QStringList& caught()
{
    static QStringList lines;
    return lines;
}

void catchMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    caught() << QStringLiteral("%1 %2 %3").arg(type == QtWarningMsg ? "warning" : type == QtDebugMsg ? "debug" : "other",
                                               QString::fromUtf8(context.category), text);
}

TEST(Logging, CoreMessagesReachTheirCategoriesAndDebugNeedsARule)
{
    caught().clear();
    const auto previous = qInstallMessageHandler(&catchMessage);
    connectCoreDiagnostics();
    diag::warnOnce(diag::Area::history, "logging test: save", "cannot be written");
    // A repeat with the same key drops to debug level. Without a rule it is filtered out here;
    // after the rule below, the third call shows up as debug.
    diag::warnOnce(diag::Area::history, "logging test: save", "cannot be written");
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=true"));
    diag::warnOnce(diag::Area::history, "logging test: save", "cannot be written");
    diag::debug(diag::Area::desktop, "looked for a file manager");
    QLoggingCategory::setFilterRules(QString());
    // Undone before the expectations.
    diag::setSink(nullptr);
    qInstallMessageHandler(previous);

    EXPECT_EQ(caught(), (QStringList{"warning orvane.history cannot be written", "debug orvane.history cannot be written",
                                     "debug orvane.desktop looked for a file manager"}));
}

} // namespace
} // namespace orvane
