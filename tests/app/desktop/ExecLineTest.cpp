/*
 * Turns Exec lines of desktop entries into argument lists and back. Each table line passes through
 * two layers: unescapeDesktopValue undoes the escapes of the file format, then parseExec splits
 * the rest, fills in the field codes from the context, or rejects the whole line with nullopt. The
 * quoting test goes the other way and back again, and the last test checks which lines of an
 * entry's text count.
 */
#include "app/desktop/DesktopEntry.h"
#include "app/desktop/ExecLine.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Arguments = std::vector<std::string>;

struct ExecCase {
    const char* line; // as written in the file, before string escapes are undone
    std::optional<Arguments> expected;
};

class ExecLines : public testing::TestWithParam<ExecCase> {};

TEST_P(ExecLines, BecomeArgumentListsOrAreRejected)
{
    // These come back through %c, %i and %k, in that order.
    const ExecContext context{"Monitor", "utilities-system-monitor", "/usr/share/applications/m.desktop"};
    EXPECT_EQ(parseExec(unescapeDesktopValue(GetParam().line), context), GetParam().expected);
}

// The raw strings hold what the file holds, so a backslash is consumed twice: \\$HOME in quotes
// becomes \$HOME after the first layer and $HOME after the second. File codes such as %f vanish as
// whole arguments but leave "--file=" standing when they are part of one. %i expands to two
// arguments, which is why it is rejected inside quotes or a longer argument. Shell operators
// outside quotes reject the line instead of being passed on.
INSTANTIATE_TEST_SUITE_P(
    Table, ExecLines,
    testing::Values(
        ExecCase{"htop", Arguments{"htop"}}, ExecCase{"a  b ", Arguments{"a", "b"}},
        ExecCase{"env LANG=C prog --x=1", Arguments{"env", "LANG=C", "prog", "--x=1"}},
        ExecCase{R"(prog "two words" "")", Arguments{"prog", "two words", ""}},
        ExecCase{R"("/opt/My App/bin/app" %U)", Arguments{"/opt/My App/bin/app"}},
        ExecCase{"gnome-system-monitor %f %F %u %U", Arguments{"gnome-system-monitor"}},
        ExecCase{"prog --file=%f", Arguments{"prog", "--file="}},
        ExecCase{"prog %d %D %n %N %v %m -x", Arguments{"prog", "-x"}},
        ExecCase{"prog 100%%", Arguments{"prog", "100%"}},
        ExecCase{"prog %i", Arguments{"prog", "--icon", "utilities-system-monitor"}},
        ExecCase{"prog --name %c", Arguments{"prog", "--name", "Monitor"}},
        ExecCase{"prog %k", Arguments{"prog", "/usr/share/applications/m.desktop"}},
        ExecCase{R"(sh -c "echo \\$HOME \\"q\\" \\`x\\`")", Arguments{"sh", "-c", "echo $HOME \"q\" `x`"}},
        // A literal backslash in a quoted argument takes four in the file.
        ExecCase{R"(prog "a\\\\b")", Arguments{"prog", "a\\b"}},
        ExecCase{R"(prog "a\sb")", Arguments{"prog", "a b"}}, ExecCase{R"(prog a"b c"d)", Arguments{"prog", "ab cd"}},
        ExecCase{"", std::nullopt}, ExecCase{"   ", std::nullopt}, ExecCase{"%f", std::nullopt},
        ExecCase{R"(prog "unterminated)", std::nullopt}, ExecCase{"prog; rm -rf ~", std::nullopt},
        ExecCase{"prog | tee x", std::nullopt}, ExecCase{"prog $(id)", std::nullopt},
        ExecCase{"prog `id`", std::nullopt}, ExecCase{"prog 'single quoted'", std::nullopt},
        ExecCase{"prog > out", std::nullopt}, ExecCase{R"(prog "$HOME")", std::nullopt},
        ExecCase{R"(prog "a\\qb")", std::nullopt}, ExecCase{"prog %z", std::nullopt},
        ExecCase{"prog %", std::nullopt}, ExecCase{"prog --icon=%i", std::nullopt},
        ExecCase{R"(prog "%i")", std::nullopt}));

TEST(ExecLines, AnIconCodeWithoutAnIconGivesNothing)
{
    // With an empty context %i must not leave a lone "--icon" behind, which would swallow "-x" as
    // its value.
    EXPECT_EQ(parseExec("prog %i -x", {}), (Arguments{"prog", "-x"}));
}

TEST(ExecQuoting, EveryArgumentComesBackAsItWas)
{
    for (const char* argument : {"/usr/bin/orvane", "/opt/My Apps/orvane", "/home/a\"b/$x/`y`/c\\d/100%/e'f;g",
                                 "/tmp/new\nline", ""}) {
        const auto written = escapeDesktopValue(quoteExecArgument(argument));
        // A raw newline would end the key's line in the entry file, so it has to leave as an
        // escape.
        EXPECT_EQ(written.find('\n'), std::string::npos);
        // The empty argument has to come back as one empty string, not as no argument.
        EXPECT_EQ(parseExec(unescapeDesktopValue(written), {}), Arguments{argument}) << written;
    }
    EXPECT_EQ(quoteExecArgument("/usr/bin/orvane"), "/usr/bin/orvane");
}

TEST(DesktopEntries, OnlyTheDesktopEntryGroupCounts)
{
    // The traps are the localized Name[ru], which must not replace Name, the spaces around "=" and
    // the second group, whose Exec and Hidden must not overwrite those of the first.
    const auto entry = parseDesktopEntry("# comment\n"
                                         "[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=System\\sMonitor\n"
                                         "Name[ru]=Other\n"
                                         "Exec = top\n"
                                         "Terminal=true\n"
                                         "X-GNOME-Autostart-enabled=false\n"
                                         "[Desktop Action New]\n"
                                         "Exec=other\n"
                                         "Hidden=true\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, "Application");
    EXPECT_EQ(entry->name, "System Monitor");
    EXPECT_EQ(entry->exec, "top");
    EXPECT_TRUE(entry->terminal);
    EXPECT_FALSE(entry->hidden);
    EXPECT_FALSE(entry->autostartEnabled);
    // An Exec key outside the right group does not make an entry.
    EXPECT_EQ(parseDesktopEntry("[Other]\nExec=x\n"), std::nullopt);
    EXPECT_EQ(parseDesktopEntry(""), std::nullopt);
}

} // namespace
} // namespace orvane
