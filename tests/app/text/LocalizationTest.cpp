/*
 * Checks how a text is looked up by key, filled with arguments and put in the right language. The
 * language is worked out again at each lookup from the user's choice and the preferred languages,
 * and a lookup that finds its key also sets formatRU for the byte formatter. Both inputs come from
 * process-wide sources, so a test that installs one has to remove it before it ends.
 */
#include "app/text/Localization.h"

#include "core/format/FormatBytes.h"
#include "TextChoicesScope.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::TextChoicesScope;

TEST(Loc, UnknownKeyGivesTheKeyAndLeavesTheByteLanguageAlone)
{
    TextChoicesScope scope(test::english());
    // The scope is English, so a call that touched the flag would write false; only the start
    // value true can reveal it.
    for (const bool before : {true, false}) {
        formatRU = before;
        EXPECT_EQ(loc("no.such.key"), "no.such.key");
        EXPECT_EQ(loc("no.such.key {0}", {"x"}), "no.such.key {0}");
        EXPECT_EQ(formatRU.load(), before);
    }
}

TEST(Loc, KeysAreComparedExactly)
{
    TextChoicesScope scope(test::english());
    // The key with the one-character ellipsis exists; three full stops make another key, which is
    // unknown and comes back as it is.
    EXPECT_EQ(loc("settings…"), "Settings…");
    EXPECT_EQ(loc("settings..."), "settings...");
    EXPECT_EQ(loc("Settings"), "Settings");
    EXPECT_EQ(loc("M.cpu"), "M.cpu");
}

TEST(Loc, FillsArgumentsInEitherLanguage)
{
    struct Case {
        TextChoices choices;
        const char* key;
        QStringList arguments;
        const char* expected;
    };
    // A placeholder with no argument stays in the text, as {1} does when v.mem gets only 3 GB, and
    // a surplus argument is ignored.
    const Case cases[] = {
        {test::english(), "why.cpu", {"Safari", "93"}, "Safari is using 93 % of the processor"},
        {test::russian(), "why.cpu", {"Safari", "93"}, "Safari ест 93 % процессора"},
        {test::english(), "n.title", {}, "Orvane: {0}"},
        {test::russian(), "n.title", {}, "Orvane: {0}"},
        {test::english(), "v.mem", {"3 GB", "8 GB"}, "3 GB / 8 GB"},
        {test::english(), "v.mem", {"3 GB"}, "3 GB / {1}"},
        {test::russian(), "v.free", {"5 ГБ"}, "свободно 5 ГБ"},
        {test::english(), "a.yes", {"ignored"}, "Yes"},
    };
    for (const Case& c : cases) {
        TextChoicesScope scope(c.choices);
        EXPECT_EQ(loc(c.key, c.arguments), QString::fromUtf8(c.expected)) << c.key;
    }
}

TEST(FillPlaceholders, ReplacesInOrderOnTheGrowingText)
{
    EXPECT_EQ(fillPlaceholders("{0}-{0}", {"a"}), "a-a");
    EXPECT_EQ(fillPlaceholders("{1} {0}", {"a", "b"}), "b a");
    // Text brought in by an earlier argument is filled by a later one.
    EXPECT_EQ(fillPlaceholders("{0}", {"x{1}", "y"}), "xy");
    // But not the other way round.
    EXPECT_EQ(fillPlaceholders("{1}", {"a", "{0}"}), "{0}");
    // The closing brace is part of the match, so filling {1} does not touch {10}.
    EXPECT_EQ(fillPlaceholders("{10} {1}", {"a", "b"}), "{10} b");
    EXPECT_EQ(fillPlaceholders("none", {"a"}), "none");
}

TEST(ResolvesToRussian, FollowsTheChoiceThenTheFirstPreferredLanguage)
{
    struct Case {
        Lang choice;
        QStringList languages;
        bool russian;
    };
    using enum Lang;
    // With automatic only the first language counts, and its language part must be ru in lower
    // case: a Russian region, as in en-RU, or Russian in second place is not enough. A fixed
    // choice ignores the list.
    const Case cases[] = {
        {automatic, {"ru-RU", "en"}, true},
        {automatic, {"en-RU", "ru"}, false},
        {automatic, {}, false},
        {automatic, {"ru"}, true},
        {automatic, {"ru-UA"}, true},
        {automatic, {"ru_RU"}, true},
        {automatic, {"RU"}, false},
        {automatic, {"C"}, false},
        {automatic, {"de-DE", "ru-RU"}, false},
        {en, {"ru-RU"}, false},
        {en, {}, false},
        {ru, {"en-US"}, true},
        {ru, {}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolvesToRussian(c.choice, c.languages), c.russian) << c.languages.join(',').toStdString();
}

TEST(IsRussian, ResolvesAnewOnEveryCallAndSetsTheByteLanguage)
{
    QStringList languages{"ru-RU"};
    TextChoices choices{.language = Lang::automatic};
    // Both lambdas read the locals by reference, so changing a local below acts on the next call.
    setPreferredLanguagesSource([&] { return languages; });
    setTextChoicesSource([&] { return choices; });

    EXPECT_TRUE(isRussian());
    EXPECT_TRUE(formatRU.load());
    EXPECT_EQ(loc("m.cpu"), "Процессор");

    languages = {"en-GB", "ru-RU"};
    EXPECT_EQ(loc("m.cpu"), "Processor");
    EXPECT_FALSE(formatRU.load());

    choices.language = Lang::ru;
    EXPECT_EQ(loc("m.cpu"), "Процессор");
    EXPECT_TRUE(formatRU.load());

    choices.language = Lang::en;
    languages = {"ru"};
    EXPECT_EQ(loc("m.cpu"), "Processor");
    EXPECT_FALSE(formatRU.load());

    // The sources must go before the locals they refer to. The checks above are EXPECT, which
    // carry on after a failure, so this is still reached.
    setTextChoicesSource({});
    setPreferredLanguagesSource({});
}

TEST(PreferredLanguages, DefaultsToTheDesktopLocaleList)
{
    EXPECT_EQ(preferredLanguages(), QLocale::system().uiLanguages());
}

TEST(PreferredLanguages, AnInstalledListTakesOverFromTheDesktopListAndGivesItBack)
{
    const QStringList desktop = preferredLanguages();
    setPreferredLanguagesSource([] { return QStringList{"ru-RU"}; });
    EXPECT_EQ(preferredLanguages(), QStringList{"ru-RU"});
    // An empty function brings back the desktop list.
    setPreferredLanguagesSource({});
    EXPECT_EQ(preferredLanguages(), desktop);
}

} // namespace
} // namespace orvane
