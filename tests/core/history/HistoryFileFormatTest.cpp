/*
 * Pins the history file's JSON text and the rules for reading it back: exact output, lossless
 * round trips, what the decoder tolerates and what makes it refuse the whole text. Encoding and
 * decoding both return an empty optional on failure, never a partial result. One test carries a
 * single encoder through a run of saves and holds it to the output of the stateless encodeHistory.
 * The last test covers the conversion between clock times and the file's seconds.
 */
#include "core/history/HistoryFileFormat.h"
#include "core/history/HistoryTime.h"
#include "core/linux/ReadFile.h"
#include "HistoryPrinting.h"
#include "support/PeakMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// 2001-01-01 00:00:00 UTC, the file's time origin.
const std::chrono::system_clock::time_point origin{std::chrono::seconds(978307200)};

// Fills the fields a test does not care about with fixed values. Quarters and halves are exact in
// binary, so they print short and compare exactly.
HistoryPoint point(std::chrono::system_clock::duration after, std::optional<double> battery, std::optional<double> temp)
{
    return HistoryPoint{origin + after, 0.25, 0.5, 0.75, battery, 1500.5, 20, temp};
}

TEST(HistoryFileFormat, WritesCompactJsonWithTimeFromTheOrigin)
{
    HistoryFile history;
    // The first point lacks temp and the second lacks battery: an absent reading leaves its key
    // out of the text instead of writing null.
    history.points = {point(60s, 0.5, std::nullopt), point(90s + 500ms, std::nullopt, 41.5)};
    // 18446744073709551615 is the largest 64-bit unsigned value. A double cannot hold it, so month
    // counts must be written and read as integers.
    history.monthly = {{"2001-01", {1000, 18446744073709551615u}}};
    EXPECT_EQ(encodeHistory(history),
              "{\"points\":[{\"t\":60,\"cpu\":0.25,\"mem\":0.5,\"disk\":0.75,\"battery\":0.5,\"down\":1500.5,\"up\":20},"
              "{\"t\":90.5,\"cpu\":0.25,\"mem\":0.5,\"disk\":0.75,\"down\":1500.5,\"up\":20,\"temp\":41.5}],"
              "\"monthly\":{\"2001-01\":[1000,18446744073709551615]}}");
    // Both keys are written even when empty, because the decoder refuses a text that lacks either
    // one.
    EXPECT_EQ(encodeHistory(HistoryFile{}), "{\"points\":[],\"monthly\":{}}");
}

TEST(HistoryFileFormat, RoundTripKeepsEveryField)
{
    HistoryFile history;
    // Covers times with microseconds, a time before the origin, a tiny cpu value and zeros in the
    // optional fields, which must come back as zero and not as absent. Near 787392060 seconds
    // neighbouring doubles lie about 0.12 microseconds apart, so a time in whole microseconds can
    // still be recovered exactly.
    history.points = {point(787392000s, 0.92, 48.5), point(787392060s + 123456us, std::nullopt, std::nullopt),
                      point(-3600s, 0.1, -5.25), HistoryPoint{origin + 1s, 1e-300, 0.1, 0.3, 0.0, 1e12, 0.0, 0.0}};
    // The quotes, newline and backslash in the second key must be escaped on writing and restored
    // on reading. The decoder does not demand that a month key look like a month.
    history.monthly = {{"2025-12", {123456789012, 0}}, {"weird \"key\"\n\\", {1, 2}}};
    const auto text = encodeHistory(history);
    ASSERT_TRUE(text);
    EXPECT_EQ(decodeHistory(*text), history);
}

TEST(HistoryFileFormat, NumbersThatAreNotFiniteFailTheWholeEncoding)
{
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        HistoryFile history;
        history.points = {point(60s, 0.5, 40)};
        history.points[0].temp = bad;
        EXPECT_FALSE(encodeHistory(history));
        // Clears the first bad value, so that the second failure can come only from down. A
        // required field and an optional one are thus checked separately.
        history.points[0].temp.reset();
        history.points[0].down = bad;
        EXPECT_FALSE(encodeHistory(history));
    }
}

// One encoder through a run of saves, each compared with a fresh encoding of the same history.
TEST(HistoryFileFormat, TheEncoderReusingPointTextsWritesWhatAFreshEncodingWrites)
{
    // Battery is present only in the odd minutes and temp rises by one per minute, so no two
    // points have the same text and a mixed-up reuse would show.
    std::vector<HistoryPoint> minutes;
    for (int minute = 0; minute < 6; ++minute)
        minutes.push_back(point(std::chrono::minutes(minute), minute % 2 ? std::optional(0.5) : std::nullopt, 40 + minute));
    // The end is exclusive: span(1, 5) holds minutes 1 to 4.
    const auto span = [&](size_t from, size_t to) { return std::vector<HistoryPoint>(minutes.begin() + from, minutes.begin() + to); };
    HistoryPoint edited = minutes[2];
    // Same time as minutes[2] but another cpu value. An encoder that recognised points by time
    // alone would write the stale text here.
    edited.cpu = 0.875;
    HistoryPoint broken = minutes[5];
    broken.up = std::numeric_limits<double>::infinity();

    const struct {
        const char* what;
        std::vector<HistoryPoint> points;
    } saves[] = {
        {"first", span(0, 3)},
        {"a minute later", span(0, 4)},
        {"the oldest gone, one more", span(1, 5)},
        {"two gone at once", span(3, 6)},
        {"a point in the middle changed", {minutes[1], edited, minutes[3]}},
        {"none", {}},
        {"all again", span(0, 6)},
        {"a point that is not finite", {minutes[0], broken}},
        {"after the failure", span(0, 6)},
        {"most gone, the rest kept", span(4, 6)},
        {"the newest gone", span(4, 5)},
        {"the clock set back: an older point after the newest", {minutes[4], minutes[5], minutes[0]}},
    };
    // Declared outside the loop on purpose: what the encoder keeps from one save to the next is
    // the thing under test, so the order of the saves matters.
    HistoryEncoder encoder;
    for (const auto& save : saves) {
        HistoryFile history;
        history.points = save.points;
        // The month count follows the number of points, so the monthly part changes between saves
        // as well.
        history.monthly = {{"2001-01", {std::uint64_t(save.points.size()), 7}}};
        const auto expected = encodeHistory(history);
        const auto pieces = encoder.encode(history);
        // The save with an infinite value must fail in both encoders, and the save after it must
        // succeed, so a failure may leave nothing behind that spoils later output.
        ASSERT_EQ(pieces.has_value(), expected.has_value()) << save.what;
        if (pieces) {
            // The encoder hands the text out in three pieces, which make up the file only when
            // joined in this order.
            EXPECT_EQ(std::string(pieces->at(0)) + std::string(pieces->at(1)) + std::string(pieces->at(2)), *expected) << save.what;
        }
    }
}

TEST(HistoryFileFormat, ReadsTheRecordedFile)
{
    const auto text = sys::readFile(std::string(ORVANE_FIXTURES_DIR) + "/history/history.json");
    ASSERT_TRUE(text);
    const auto history = decodeHistory(*text);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->points.size(), 3u);
    EXPECT_EQ(history->points[0], (HistoryPoint{origin + 787392000s, 0.125, 0.5, 0.71, 0.92, 1520.5, 230, 48.5}));
    EXPECT_FALSE(history->points[1].battery); // null reads as absent
    EXPECT_FALSE(history->points[1].temp);
    EXPECT_FALSE(history->points[2].battery); // and so does a missing key
    EXPECT_EQ(history->points[2].t, origin + 787392120s + 500ms);
    // A cpu value above 1 is read as it stands, neither clamped nor refused.
    EXPECT_EQ(history->points[2].cpu, 1.75);
    EXPECT_EQ(history->monthly.at("2025-12"), (MonthTraffic{123456789012, 9876543210}));
    EXPECT_EQ(history->monthly.at("2026-01"), (MonthTraffic{18446744073709551615u, 0}));
}

TEST(HistoryFileFormat, AcceptsWhatTheFormatAllows)
{
    const std::vector<std::pair<const char*, std::string>> cases{
        {"empty history", R"({"points":[],"monthly":{}})"},
        {"keys in any order, with spaces", " {\n \"monthly\" : { } , \"points\" : [ ] }\n"},
        {"integers for the point numbers", R"({"points":[{"t":60,"cpu":0,"mem":1,"disk":0,"down":5,"up":7}],"monthly":{}})"},
        {"other keys anywhere",
         R"({"x":[{"points":1}],"points":[{"t":1,"cpu":0,"mem":0,"disk":0,"down":0,"up":0,"extra":{"a":[1,{"b":null}]}}],"monthly":{},"y":null})"},
        {"a negative time before the origin", R"({"points":[{"t":-60.5,"cpu":0,"mem":0,"disk":0,"down":0,"up":0}],"monthly":{}})"},
    };
    for (const auto& [name, text] : cases)
        EXPECT_TRUE(decodeHistory(text)) << name;
}

TEST(HistoryFileFormat, LongStringsUnderOtherKeysAreCheckedWithoutBeingBuilt)
{
    std::string text = R"({"points":[{"t":1,"cpu":0,"mem":0,"disk":0,"down":0,"up":0,"note":""}],"monthly":{},"x":""})";
    // Two from the end is the closing quote of x, so the 24 MiB land inside that string.
    text.insert(text.size() - 2, std::string(24 << 20, 'a'));
    // The search text is 8 characters long, so this position is just behind the opening quote of
    // note. One long string sits inside a point and the other at the top level, so both places are
    // covered.
    text.insert(text.find("\"note\":\"") + 8, std::string(8 << 20, 'b'));
    // Starts only after the 32 MiB of input are in place, so the bound concerns the decoder.
    // Copying even the shorter string would take 8 MiB, twice what is allowed.
    const test::PeakMemory memory;
    const auto history = decodeHistory(text);
    EXPECT_LT(memory.growthKiB(), 4 * 1024);
    ASSERT_TRUE(history);
    EXPECT_EQ(history->points.size(), 1u);

    // Three from the end is the last letter of x. A raw control character is not allowed inside a
    // JSON string.
    text[text.size() - 3] = '\x01';
    EXPECT_FALSE(decodeHistory(text)) << "a skipped string is still checked";
}

TEST(HistoryFileFormat, AnyViolationMakesTheWholeTextUnreadable)
{
    const std::string good = R"({"t":1,"cpu":0,"mem":0,"disk":0,"down":0,"up":0})";
    // The two wrappers supply an otherwise valid file, so a refusal can be blamed on the one point
    // or month put into it.
    const auto withPoint = [&](const std::string& p) { return R"({"points":[)" + p + R"(],"monthly":{}})"; };
    const auto withMonth = [](const std::string& m) { return R"({"points":[],"monthly":{"2025-01":)" + m + "}}"; };
    const std::vector<std::pair<const char*, std::string>> cases{
        {"empty text", ""},
        {"not JSON", "history"},
        {"truncated", R"({"points":[{"t":1,"cpu":0,"mem":0,"di)"},
        {"trailing text", R"({"points":[],"monthly":{}} x)"},
        {"not an object", "[]"},
        {"null", "null"},
        {"a number", "42"},
        {"no monthly", R"({"points":[]})"},
        {"no points", R"({"monthly":{}})"},
        {"points not an array", R"({"points":{},"monthly":{}})"},
        {"monthly not an object", R"({"points":[],"monthly":[]})"},
        {"a point that is not an object", withPoint("1")},
        {"a null point", withPoint("null")},
        {"a point without t", withPoint(R"({"cpu":0,"mem":0,"disk":0,"down":0,"up":0})")},
        {"a point without up", withPoint(R"({"t":1,"cpu":0,"mem":0,"disk":0,"down":0})")},
        {"cpu as text", withPoint(R"({"t":1,"cpu":"0.5","mem":0,"disk":0,"down":0,"up":0})")},
        {"mem as null", withPoint(R"({"t":1,"cpu":0,"mem":null,"disk":0,"down":0,"up":0})")},
        {"battery as true", withPoint(R"({"t":1,"cpu":0,"mem":0,"disk":0,"down":0,"up":0,"battery":true})")},
        {"temp as an object", withPoint(R"({"t":1,"cpu":0,"mem":0,"disk":0,"down":0,"up":0,"temp":{}})")},
        {"a time the clock cannot hold", withPoint(R"({"t":1e300,"cpu":0,"mem":0,"disk":0,"down":0,"up":0})")},
        {"an infinite number", withPoint(R"({"t":1,"cpu":1e999,"mem":0,"disk":0,"down":0,"up":0})")},
        {"a good point then a bad one", withPoint(good + R"(,{"t":2})")},
        {"one month number", withMonth("[1]")},
        {"no month numbers", withMonth("[]")},
        {"three month numbers", withMonth("[1,2,3]")},
        {"a negative month count", withMonth("[-1,2]")},
        {"a fractional month count", withMonth("[1.5,2]")},
        {"a month count with an exponent", withMonth("[1e3,2]")},
        {"a month count beyond 64 bits", withMonth("[18446744073709551616,0]")},
        {"a month count as text", withMonth(R"(["1",2])")},
        {"a month as a number", withMonth("7")},
        {"a month as an object", withMonth(R"({"down":1,"up":2})")},
        {"nested month arrays", withMonth("[[1],2]")},
    };
    // Expects no history at all, even where a good point comes before the bad one.
    for (const auto& [name, text] : cases)
        EXPECT_FALSE(decodeHistory(text)) << name;
}

TEST(HistoryTime, SecondsCountFromTheStartOf2001)
{
    EXPECT_EQ(historySeconds(origin), 0);
    EXPECT_EQ(historySeconds(origin - 1s), -1);
    EXPECT_EQ(historySeconds(origin + 1500ms), 1.5);
    // Times before the origin are negative, and fractions count away from it: -0.25 is 250 ms
    // earlier.
    EXPECT_EQ(timeFromHistorySeconds(-0.25), origin - 250ms);
    EXPECT_FALSE(timeFromHistorySeconds(std::numeric_limits<double>::quiet_NaN()));
    // 1e12 seconds is over 31,000 years, while a 64-bit count of nanoseconds reaches only about
    // 292 years from its epoch. The conversion must refuse such a time instead of overflowing.
    EXPECT_FALSE(timeFromHistorySeconds(1e12));
}

} // namespace
} // namespace orvane
