/*
 * Walks the whole table of interface texts and checks rules that hold for each row, such as unique
 * keys, trimmed text, equal placeholders and typography. Other tests build key names from the
 * enums and look for them in the table, or pin the exact words of a few rows. A new enum case or a
 * new row can therefore fail a test here. tableKeys serves the checks for presence, entryOf those
 * that need the row itself.
 */
#include "app/text/LocalizationTable.h"

#include "app/settings/OptionEnums.h"
#include "core/health/HealthAction.h"
#include "core/health/Module.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace orvane {
namespace {

QString en(const LocEntry& entry) { return QString::fromUtf8(entry.en); }
QString ru(const LocEntry& entry) { return QString::fromUtf8(entry.ru); }

QSet<QString> tableKeys()
{
    QSet<QString> keys;
    for (const LocEntry& entry : locEntries())
        keys.insert(QString::fromUtf8(entry.key));
    return keys;
}

TEST(LocalizationTable, HoldsEveryKeyOnceWithTheMakerLine)
{
    // The interface's texts, the maker line, the no-tray message, the licences credit and the
    // names read out for the threshold steps and the icon glyphs.
    EXPECT_EQ(locEntries().size(), 193u);
    // The set keeps one copy of a repeated key, so a duplicate makes it smaller than the table.
    EXPECT_EQ(tableKeys().size(), qsizetype(locEntries().size())) << "a key is listed twice";
    EXPECT_TRUE(tableKeys().contains("made"));
}

TEST(LocalizationTable, EveryTextIsPresentAndTrimmed)
{
    for (const LocEntry& entry : locEntries()) {
        for (const QString& text : {en(entry), ru(entry)}) {
            EXPECT_FALSE(text.isEmpty()) << entry.key;
            EXPECT_EQ(text, text.trimmed()) << entry.key;
            EXPECT_FALSE(text.contains("  ")) << entry.key;
        }
    }
}

// Counts each placeholder instead of only noting it, so {0} used twice in one language and once in
// the other is a mismatch. Order is not kept, which leaves a translation free to place {1} before
// {0}.
QMap<QString, int> placeholderCounts(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{\\d+\\}"));
    QMap<QString, int> counts;
    for (const auto& match : placeholder.globalMatch(text))
        ++counts[match.captured()];
    return counts;
}

TEST(LocalizationTable, BothLanguagesHoldTheSamePlaceholders)
{
    for (const LocEntry& entry : locEntries())
        EXPECT_EQ(placeholderCounts(en(entry)), placeholderCounts(ru(entry))) << entry.key;
}

TEST(LocalizationTable, KeepsItsTypography)
{
    for (const LocEntry& entry : locEntries()) {
        for (const QString& text : {en(entry), ru(entry)}) {
            EXPECT_FALSE(text.contains("...")) << entry.key << ": the ellipsis is one character";
            EXPECT_FALSE(text.contains(" - ")) << entry.key << ": a dash is the em dash";
            EXPECT_FALSE(text.contains("->")) << entry.key << ": the arrow is one character";
            // Rejects 93% but accepts 93 %, with the space before the sign.
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\d%")))) << entry.key;
        }
        EXPECT_FALSE(ru(entry).contains('"')) << entry.key << ": Russian quotes are guillemets";
    }
}

// A text naming another system's programs, places or keys would tell a Linux user something false.
TEST(LocalizationTable, NoTextNamesTheOriginalPlatform)
{
    // Short words have \b on both sides so that Mac does not match inside machine, while some
    // Russian entries are bare stems that also catch the case endings.
    const QStringList forbidden{
        "\\bMac\\b", "macOS", "iCloud", "Apple", "Activity Monitor", "System Settings", "System Preferences",
        "Finder", "\\bLibrary\\b", "\\bFocus\\b", "menu bar", "⌘", "\\bApplications\\b", "App Store",
        "Low Power Mode", "\\bМак", "«Программы»", "Мониторинг системы", "строк[аеиу] меню", "Библиотек",
        "Фокусирование"};
    for (const QString& word : forbidden) {
        // Without Unicode properties \b knows only ASCII letters, and \bМак could not match at the
        // start of a Cyrillic word.
        const QRegularExpression pattern(word, QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::UseUnicodePropertiesOption);
        // An invalid pattern matches nothing, so without this check a typing slip would let the
        // test pass.
        ASSERT_TRUE(pattern.isValid()) << word.toStdString();
        for (const LocEntry& entry : locEntries()) {
            EXPECT_FALSE(en(entry).contains(pattern)) << entry.key << " names " << word.toStdString();
            EXPECT_FALSE(ru(entry).contains(pattern)) << entry.key << " names " << word.toStdString();
        }
    }
}

// Appends one key per enum case, the prefix joined to the raw value. The length is passed along,
// so the raw value need not end in a null.
template <typename Option>
void addOptionKeys(QStringList& keys, const QString& prefix)
{
    for (const auto& [option, raw] : EnumCases<Option>::all)
        keys << prefix + QString::fromLatin1(raw.data(), qsizetype(raw.size()));
}

TEST(LocalizationTable, HoldsEveryKeyOfEachFamily)
{
    QStringList expected{"state.ok", "state.warn", "state.bad", "v.pressure.normal", "v.pressure.warning",
                         "v.pressure.critical"};
    for (const Module module : allModules) {
        const QString name = QString::fromLatin1(rawValue(module).data(), qsizetype(rawValue(module).size()));
        // A module whose raw value is cpu needs the three keys m.cpu, short.cpu and help.cpu.
        expected << "m." + name << "short." + name << "help." + name;
    }
    for (const HealthAction action : allHealthActions) {
        const auto name = rawValue(action);
        expected << "a." + QString::fromLatin1(name.data(), qsizetype(name.size()));
    }
    for (int level = 0; level <= 3; ++level)
        expected << "v.thermal." + QString::number(level);
    addOptionKeys<IconMode>(expected, "mode.");
    addOptionKeys<MiniStyle>(expected, "mini.");
    addOptionKeys<DotTheme>(expected, "theme.");
    addOptionKeys<Lang>(expected, "lang.");
    expected << "d" << "h" << "min" << "int.1" << "int.3";
    // The check runs one way: an expected key missing from the table fails, while a table key
    // outside these families does not.
    const QSet<QString> keys = tableKeys();
    for (const QString& key : expected)
        EXPECT_TRUE(keys.contains(key)) << key.toStdString();
}

// Returns a pointer into the table, or null when no row has the key, so callers assert it before
// use. It relies on locEntries() giving access to storage that outlives this call.
const LocEntry* entryOf(const char* key)
{
    for (const LocEntry& entry : locEntries())
        if (QString::fromUtf8(entry.key) == QString::fromUtf8(key))
            return &entry;
    return nullptr;
}

// A language is named in its own language whichever one is active, so a user facing an interface
// they cannot read still finds theirs.
TEST(LocalizationTable, LanguageNamesReadTheSameInBothLanguages)
{
    ASSERT_NE(entryOf("lang.en"), nullptr);
    ASSERT_NE(entryOf("lang.ru"), nullptr);
    EXPECT_EQ(en(*entryOf("lang.en")), "English");
    EXPECT_EQ(ru(*entryOf("lang.en")), "English");
    EXPECT_EQ(en(*entryOf("lang.ru")), "Русский");
    EXPECT_EQ(ru(*entryOf("lang.ru")), "Русский");
}

TEST(LocalizationTable, MakerLineNamesTheMakersAndTheSite)
{
    const LocEntry* made = entryOf("made");
    ASSERT_NE(made, nullptr);
    // The scheme is cut off, so the line may show the bare host or the full address.
    const QString host = QString::fromUtf8(makerSite).remove("https://");
    for (const QString& text : {en(*made), ru(*made)}) {
        EXPECT_TRUE(text.contains("Orvane")) << text.toStdString();
        EXPECT_TRUE(text.contains(host)) << text.toStdString();
    }
}

TEST(LocalizationTable, PlatformRowsNameTheLinuxCounterpart)
{
    struct Row {
        const char* key;
        const char* en;
        const char* ru;
    };
    const Row rows[] = {
        {"state.ok", "Your computer is fine", "Компьютер в порядке"},
        {"a.openActivityMonitor", "System Monitor", "Системный монитор"},
        {"a.openBattery", "Power saving…", "Режим экономии…"},
        {"s.loginFail", "Install Orvane in a permanent folder to enable this.",
         "Установите Orvane в постоянную папку, чтобы включить."},
    };
    // The words are compared in full, so rewording one of these rows means changing it here too.
    for (const Row& row : rows) {
        const LocEntry* entry = entryOf(row.key);
        ASSERT_NE(entry, nullptr) << row.key;
        EXPECT_EQ(en(*entry), QString::fromUtf8(row.en));
        EXPECT_EQ(ru(*entry), QString::fromUtf8(row.ru));
    }
}

} // namespace
} // namespace orvane
