/*
 * Prepares outside text for display in rows and tool tips, and outside paths for links.
 */
#include "app/text/OutsideText.h"

#include "core/format/Utf8.h"

#include <QTextDocument>

namespace orvane {

namespace {

constexpr QChar replacement(0xFFFD);

} // namespace

QString oneLine(const QString& text)
{
    QString line = text;
    // Replaces one UTF-16 unit by one, so length and positions stay the same.
    for (QChar& c : line)
        if (shiftsOrBreaksText(c.unicode()))
            c = replacement;
    return line;
}

QString oneLine(std::string_view bytes)
{
    return oneLine(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
}

QString toolTipOf(const QString& text)
{
    // Converting an empty text would still yield markup, and so a tip.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

QString fileUrlOf(std::string_view path)
{
    const QByteArray raw(path.data(), qsizetype(path.size()));
    // Slashes stay as separators; the encoded result is pure ASCII, so Latin-1 loses nothing.
    return QStringLiteral("file://") + QString::fromLatin1(raw.toPercentEncoding("/"));
}

} // namespace orvane
