/*
 * Gets a disk's SMART status by running a helper and picking one line out of its text. The
 * overload without arguments supplies a time-limited runner and the installed helper, then passes
 * both to the other one, which hands the output to smartStatusFromOutput(). A failed run and an
 * output without a status line both end as no value.
 */
#include "app/model/SMARTStatus.h"

#include "app/model/HelperPath.h"

#include <QStringList>

namespace orvane {

namespace {

bool isSpaceOrTab(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

// Other white space stays, such as a carriage return, which QString::trimmed() would remove.
QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

std::optional<QString> smartStatusFromOutput(const std::string& output)
{
    const QString text = QString::fromUtf8(output.data(), static_cast<qsizetype>(output.size()));
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.contains(QStringLiteral("SMART Status")))
            continue;
        const qsizetype colon = line.indexOf(u':');
        // "SMART Status: Verified" yields "Verified". With nothing after the colon the empty piece
        // is dropped and the label itself is returned; the label also ensures that last() has a
        // piece to return.
        QStringList pieces = colon < 0 ? QStringList{line} : QStringList{line.left(colon), line.mid(colon + 1)};
        pieces.removeAll(QString());
        return trimmedOfSpacesAndTabs(pieces.last());
    }
    return std::nullopt;
}

std::optional<QString> readSMARTStatus(sys::ProcessRunner& runner, const std::filesystem::path& tool)
{
    const auto output = runner.runAnyExit(tool.string(), {"info", "/"});
    return output ? smartStatusFromOutput(*output) : std::nullopt;
}

std::optional<QString> readSMARTStatus()
{
    sys::SpawnProcessRunner runner(smartReadTimeLimit);
    return readSMARTStatus(runner, installedHelper("orvane-diskutil"));
}

} // namespace orvane
