/*
 * Checks scanJson() against nlohmann's own parser, both in what it accepts and in the values it
 * reports. Echo receives the scanner's events and turns them back into text, which for accepted
 * input must equal the library's compact dump; for rejected input the false result is enough. The
 * texts of both lists are scanned again with StringValues::checkedOnly, which must accept and
 * reject the same ones.
 */
#include "core/history/JsonScanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

using Json = nlohmann::json;

// Writes the events back as compact JSON, keys in the order they came.
class Echo final : public nlohmann::json_sax<Json> {
public:
    std::string out;

    bool null() override { return put("null"); }
    bool boolean(bool value) override { return put(value ? "true" : "false"); }
    bool number_integer(number_integer_t value) override { return put(Json(value).dump()); }
    bool number_unsigned(number_unsigned_t value) override { return put(Json(value).dump()); }
    bool number_float(number_float_t value, const string_t&) override { return put(Json(value).dump()); }
    bool string(string_t& value) override { return put(Json(value).dump()); }
    // JSON text has no binary values, so such an event stops the scan as a failure.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open("{"); }
    bool end_object() override { return close("}"); }
    bool start_array(std::size_t) override { return open("["); }
    bool end_array() override { return close("]"); }
    bool key(string_t& name) override
    {
        separate();
        out += Json(name).dump() + ":";
        afterKey = true;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // Runs before each key and value. A value right after its key takes no comma; anything else
    // gets one unless it is the first entry of the innermost container.
    void separate()
    {
        if (afterKey) {
            afterKey = false;
            return;
        }
        if (!first.back())
            out += ',';
        first.back() = false;
    }
    bool put(const std::string& text)
    {
        separate();
        out += text;
        return true;
    }
    bool open(const char* bracket)
    {
        separate();
        out += bracket;
        first.push_back(true);
        return true;
    }
    // Drops the container's own flag. Its parent's was cleared when open() called separate(), so a
    // sibling that follows gets its comma.
    bool close(const char* bracket)
    {
        first.pop_back();
        out += bracket;
        return true;
    }

    // One flag for each open container, on top of one for the top level that keeps back() valid
    // outside brackets.
    std::vector<bool> first{true};
    bool afterKey = false;
};

TEST(JsonScanner, ReportsTheSameValuesAsTheLibraryParser)
{
    const std::vector<std::string> texts{
        "0", "-0", "12", "-12", "18446744073709551615", "18446744073709551616", "-9223372036854775809",
        "1.5", "-0.25e-3", "6.02E+23", "true", "false", "null", R"("")",
        R"("tab\there \"quoted\" back\\slash \/ \b\f\n\r")", R"("\u00e9\u4e2d\ud83d\ude00")", "\"caf\xc3\xa9 \xe2\x82\xac\"",
        "[]", "{}", " [ 1 , [ 2 , { } ] , { \"a\" : [ ] } ] ", R"({"b":1,"a":{"c":[true,null,"x"]}})",
        "\n\r\t{\"points\":[{\"t\":1.25,\"cpu\":0}],\"monthly\":{\"2025-01\":[1,2]}}\n",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        Echo echo;
        ASSERT_TRUE(scanJson(text, echo));
        // ordered_json keeps keys as they came; plain json would sort a before b and differ from
        // the echo.
        EXPECT_EQ(echo.out, nlohmann::ordered_json::parse(text).dump());
        Echo checking;
        EXPECT_TRUE(scanJson(text, checking, StringValues::checkedOnly));
    }
}

TEST(JsonScanner, StringsOnlyCheckedReachTheHandlerEmptyWithTheirKeysWhole)
{
    Echo echo;
    ASSERT_TRUE(scanJson(R"({"na\u006de":["long \u00e9 text","",1],"k":"v"})", echo, StringValues::checkedOnly));
    // The escape in the key is decoded to give name, while the string values arrive empty and the
    // number is untouched.
    EXPECT_EQ(echo.out, R"({"name":["","",1],"k":""})");
}

TEST(JsonScanner, RejectsWhatIsNotStrictJson)
{
    const std::vector<std::string> texts{
        "", " ", "[", "]", "{", R"({"a")", R"({"a":})", R"({"a":1,})", "[1,]", "[1 2]", R"({a:1})", "{1:2}",
        "01", "-", "+1", "1.", ".5", "1e", "1e+", "0x10", "NaN", "Infinity", "-inf", "nul", "tru", "True",
        R"("open)", R"("bad \q escape")", R"("\u12")", R"("\ud83d")", R"("\ude00")", "\"raw\ttab\"",
        "\"\xff\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "[] []", "{} x", "1 2", "/* */ 1",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        Echo echo;
        EXPECT_FALSE(scanJson(text, echo));
        EXPECT_FALSE(scanJson(text, echo, StringValues::checkedOnly));
        // The library must refuse the text too, which guards the list itself against a valid
        // entry.
        EXPECT_FALSE(Json::accept(text));
    }
}

TEST(JsonScanner, RejectsNumbersBeyondDoubleAndDeepNesting)
{
    Echo echo;
    EXPECT_FALSE(scanJson("1e999", echo));
    EXPECT_FALSE(scanJson("[-1e400]", echo));
    // 200 levels pass and 300 fail, so the depth limit lies between them. Without one, a scanner
    // that recursed could exhaust its stack on the 100000 brackets.
    EXPECT_TRUE(scanJson(std::string(200, '[') + std::string(200, ']'), echo));
    EXPECT_FALSE(scanJson(std::string(100000, '['), echo));
    EXPECT_FALSE(scanJson(std::string(300, '[') + std::string(300, ']'), echo));
}

} // namespace
} // namespace orvane
