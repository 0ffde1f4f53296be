/*
 * Runs two text cleaners over tables of byte strings. The first replaces bytes that belong to no
 * well-formed UTF-8 sequence and leaves everything else alone, control characters included. The
 * second makes the same repair and also drops control characters and invisible characters that
 * steer text direction or break lines. Each row carries a label that is printed when it fails.
 */
#include "core/format/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

using namespace std::string_literals;

TEST(Utf8Test, RepairReplacesEachByteThatStartsNoWellFormedSequence)
{
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    // This is U+FFFD, the replacement character, in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    // Each bad byte gets its own mark, not each broken sequence. In E2 82 x the lead byte needs
    // two continuations and finds one, so it is replaced; 82 can start nothing and is replaced
    // too; the x is kept. The row with a zero byte needs the s suffix, since a plain literal would
    // end at the zero when turned into a string.
    const Case cases[] = {
        {"empty", "", ""},
        {"ASCII", "firefox", "firefox"},
        {"controls and a zero byte are not its concern", "a\tb\0c\x7f"s, "a\tb\0c\x7f"s},
        {"two-byte Cyrillic", "Редактор", "Редактор"},
        {"three-byte and the replacement itself", "€ \xEF\xBF\xBD", "€ \xEF\xBF\xBD"},
        {"four-byte emoji", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"the highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"a noncharacter is still well-formed", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
        {"a stray byte", "na\xFFme", "na" + r + "me"},
        {"a lone continuation byte", "\x80x", r + "x"},
        {"cut at the end", "ab\xD0", "ab" + r},
        {"cut inside, ASCII after", "\xE2\x82x", r + r + "x"},
        {"cut four-byte", "b\xF0\x9F\x98", "b" + r + r + r},
        {"overlong two-byte", "\xC0\xAF", r + r},
        {"overlong three-byte", "\xE0\x80\xAF", r + r + r},
        {"overlong four-byte", "\xF0\x80\x80\xAF", r + r + r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"a lead that can start nothing", "\xF5\x80", r + r},
        {"valid text around several faults", "Пр\xD0 \xFF\xFE ok", "Пр" + r + " " + r + r + " ok"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(repairUtf8(c.in), c.out) << c.what;
}

TEST(Utf8Test, NamesAreRepairedAndStrippedOfControlCharacters)
{
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    // Only the control byte itself goes: an escape sequence loses its escape and leaves [31m
    // behind. The literal after \x7f is split because a hex escape takes in every hex digit that
    // follows, and the b would become part of it. The row of neighbours guards the edges of the
    // dropped ranges, such as U+061B and U+061D on either side of U+061C, while the U+2029 among
    // them still goes.
    const Case cases[] = {
        {"plain", "firefox", "firefox"},
        {"valid UTF-8 stays", "Редактор", "Редактор"},
        {"a stray byte", "na\xffme", "na\xEF\xBF\xBDme"},
        {"a cut sequence at the end", "ab\xD0", "ab\xEF\xBF\xBD"},
        {"an overlong encoding", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"tab, newline and escape", "a\tb\nc\x1b[31m", "abc[31m"},
        {"delete and a C1 control", "a\x7f" "b\xC2\x85", "ab"},
        {"a right-to-left override would reverse what follows", "Sensor\u202E" "1 evil", "Sensor1 evil"},
        {"every embedding and override", "\u202A" "a\u202B" "b\u202C" "c\u202D" "d\u202E" "e", "abcde"},
        {"isolates and direction marks", "\u2066" "a\u2067" "b\u2068" "c\u2069" "d\u200E" "e\u200F", "abcde"},
        {"the Arabic letter mark would turn the digits after it", "v\u061C" "123-456", "v123-456"},
        {"line and paragraph separators would split the row", "top\u2028row\u2029", "toprow"},
        {"nothing but such characters", "\u202E\u2028\x1b", ""},
        {"neighbours of the dropped ranges stay", "\u061B\u061D\u200D\u2029\u202F\u2065\u206A\u00A0",
         "\u061B\u061D\u200D\u202F\u2065\u206A\u00A0"},
        {"right-to-left letters stay", "\u05E9\u05DC\u05D5\u05DD 1", "\u05E9\u05DC\u05D5\u05DD 1"},
        {"a repaired byte next to an override", "\xff\u202E" "x", "\xEF\xBF\xBDx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitizedName(c.in), c.out) << c.what;
}

} // namespace
} // namespace orvane
