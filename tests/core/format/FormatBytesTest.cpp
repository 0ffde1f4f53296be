/*
 * Checks how byte counts become text, which unit a count is reported in, and how finished text is
 * switched between English and Russian. The formatter reads formatRU, a switch shared by the whole
 * process, on each call, so tests flip it between calls and rely on the fixture to turn it off
 * again.
 */
#include "core/format/ByteCountFormatter.h"
#include "core/format/FormatBytes.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

// Restores the process-wide switch after each test.
class FormatBytesTest : public ::testing::Test {
protected:
    void TearDown() override { formatRU = false; }
};

TEST_F(FormatBytesTest, DecimalUnitsWithAdaptivePrecision)
{
    struct Case {
        int64_t bytes;
        const char* english;
        const char* russian;
    };
    // Bytes and KB take no decimals, MB takes one, and larger units take up to two with trailing
    // zeros dropped. The unit is settled after rounding: 999,499 stays 999 KB, but 999,500 would
    // round to 1000 KB and becomes 1 MB. The lowest int64_t has no positive counterpart in its own
    // type, so its magnitude cannot be found by plain negation.
    const Case cases[] = {
        {0, "0 bytes", "0 байт"},
        {1, "1 bytes", "1 байт"},
        {999, "999 bytes", "999 байт"},
        {1000, "1 KB", "1 КБ"},
        {1499, "1 KB", "1 КБ"},
        {1500, "2 KB", "2 КБ"},
        {999'499, "999 KB", "999 КБ"},
        {999'500, "1 MB", "1 МБ"},
        {1'500'000, "1.5 MB", "1,5 МБ"},
        {1'549'999, "1.5 MB", "1,5 МБ"},
        {1'550'000, "1.6 MB", "1,6 МБ"},
        {999'950'000, "1 GB", "1 ГБ"},
        {1'500'000'000, "1.5 GB", "1,5 ГБ"},
        {1'254'000'000, "1.25 GB", "1,25 ГБ"},
        {1'005'000'000, "1.01 GB", "1,01 ГБ"},
        {2'000'000'000'000, "2 TB", "2 ТБ"},
        {1'234'567'890'123'456, "1.23 PB", "1,23 PB"},
        {std::numeric_limits<int64_t>::max(), "9.22 EB", "9,22 EB"},
        {-1'500'000, "-1.5 MB", "-1,5 МБ"},
        {std::numeric_limits<int64_t>::min(), "-9.22 EB", "-9,22 EB"},
    };
    for (const Case& c : cases) {
        formatRU = false;
        EXPECT_EQ(formatBytes(c.bytes), c.english) << c.bytes;
        formatRU = true;
        EXPECT_EQ(formatBytes(c.bytes), c.russian) << c.bytes;
    }
}

TEST_F(FormatBytesTest, UnitSizeIsTheUnitTheCountIsWrittenIn)
{
    // The sign plays no part, so -1,500,000 is written in units of 1,000,000, and zero counts in
    // single bytes.
    const std::pair<int64_t, uint64_t> cases[] = {
        {0, 1},
        {999, 1},
        {999'499, 1'000},
        {999'500, 1'000'000}, // rounds up to 1000 KB, so written as 1 MB
        {999'950'000, 1'000'000'000},
        {17'179'869'184, 1'000'000'000},
        {2'000'000'000'000, 1'000'000'000'000},
        {-1'500'000, 1'000'000},
        {std::numeric_limits<int64_t>::max(), 1'000'000'000'000'000'000},
    };
    for (const auto& [bytes, unit] : cases)
        EXPECT_EQ(byteCountUnitSize(bytes), unit) << bytes;
}

TEST_F(FormatBytesTest, LanguagePassOverAnyFormattersText)
{
    struct Case {
        const char* formatted;
        bool russian;
        const char* result;
    };
    // Only the separator and the known unit words change. In the last row the dot becomes a comma
    // while the grouping comma stays, giving two commas: the pass replaces characters and does not
    // parse the number.
    const Case cases[] = {
        {"1.5 MB", false, "1.5 MB"},
        {"1.5 MB", true, "1,5 МБ"},
        {"1,5 ГБ", false, "1.5 GB"},
        {"999 bytes", true, "999 байт"},
        {"999 байт", false, "999 bytes"},
        {"1,5 Mo", false, "1.5 Mo"},   // another language's word stays
        {"3.2 PB", true, "3,2 PB"},    // above terabytes stays
        {"12 ТБ", true, "12 ТБ"},
        {"1,000.5 KB", true, "1,000,5 КБ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withByteLanguage(c.formatted, c.russian), c.result) << c.formatted;
}

TEST_F(FormatBytesTest, SwitchTakesEffectOnTheNextCall)
{
    // The first call depends on the switch being off when the test starts.
    EXPECT_EQ(formatBytes(2'500'000'000), "2.5 GB");
    formatRU = true;
    EXPECT_EQ(formatBytes(2'500'000'000), "2,5 ГБ");
    formatRU = false;
    EXPECT_EQ(formatBytes(2'500'000'000), "2.5 GB");
    EXPECT_EQ(formatByteCount(2'500'000'000), "2.5 GB");
}

} // namespace
} // namespace orvane
