/*
 * Decides the interface language and looks up texts in it. loc finds the key's pair in a hash
 * built once from locEntries, asks isRussian which half to use and fills the placeholders. The
 * language is worked out anew on each lookup, so a changed choice needs no reset here.
 */
#include "app/text/Localization.h"

#include "app/text/LocalizationTable.h"
#include "core/format/FormatBytes.h"

#include <QHash>

#include <utility>

namespace orvane {

namespace {

using TextPair = std::pair<QString, QString>;

// Built on first use; the initialisation of a function-local static is safe against a
// concurrent first lookup.
const QHash<QString, TextPair>& locTable()
{
    static const QHash<QString, TextPair> table = [] {
        QHash<QString, TextPair> built;
        // Inserting replaces an earlier entry, so of two rows with the same key the later one
        // counts.
        for (const LocEntry& entry : locEntries())
            built.insert(QString::fromUtf8(entry.key), {QString::fromUtf8(entry.en), QString::fromUtf8(entry.ru)});
        return built;
    }();
    return table;
}

} // namespace

bool resolvesToRussian(Lang choice, const QStringList& preferredLanguages)
{
    switch (choice) {
    case Lang::ru: return true;
    case Lang::en: return false;
    case Lang::automatic: break;
    }
    return !preferredLanguages.isEmpty() && preferredLanguages.first().startsWith(u"ru", Qt::CaseSensitive);
}

bool isRussian()
{
    const bool russian = resolvesToRussian(currentTextChoices().language, preferredLanguages());
    // formatBytes is given no language by its caller, so this shared flag has to be set whenever
    // the language is worked out.
    formatRU = russian;
    return russian;
}

QLocale interfaceLocale()
{
    const bool russian = isRussian();
    const QString tongue = russian ? QStringLiteral("ru") : QStringLiteral("en");
    // The size test comes first so that tag[2] is never read from a two-letter tag. With Russian
    // chosen, the list "en-GB", "ru-UA" gives ru-UA.
    for (const QString& tag : preferredLanguages())
        if (tag.startsWith(tongue) && (tag.size() == 2 || tag[2] == u'-' || tag[2] == u'_'))
            return QLocale(tag);
    return russian ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale(QLocale::English, QLocale::UnitedStates);
}

QString fillPlaceholders(QString text, const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i)
        text.replace(u'{' + QString::number(i) + u'}', arguments[i]);
    return text;
}

QString loc(const QString& key, const QStringList& arguments)
{
    const auto& table = locTable();
    const auto found = table.constFind(key);
    // Returned before any filling, so the arguments are ignored for an unknown key.
    if (found == table.constEnd())
        return key;
    return fillPlaceholders(isRussian() ? found->second : found->first, arguments);
}

} // namespace orvane
