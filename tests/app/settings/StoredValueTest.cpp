/*
 * Checks how stored settings values are read and how the store file turns into JSON values and
 * back. The lenient readers give a result for a missing or mistyped value, while the strict ones
 * return nullopt unless the JSON type fits. The file tests go through encodeStoreFile and
 * decodeStoreFile, which carry bytes as a "$data" object holding base64, a form plain JSON text
 * can hold. Decoding must also refuse text that is no object or nests too deep, without spending
 * memory on it.
 */
#include "app/settings/StoredValue.h"

#include "NestedStoreFile.h"
#include "support/PeakMemory.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using nlohmann::json;

struct ReadingCase {
    const char* stored; // JSON text; nullptr for a missing key
    bool boolean;
    std::int64_t integer;
};

class StoreReadings : public testing::TestWithParam<ReadingCase> {};

TEST_P(StoreReadings, BooleanAndIntegerReadingsFollowTheStoresRules)
{
    const auto& c = GetParam();
    // A missing key becomes nullopt, while the text "null" becomes a JSON null that is present;
    // the first and the "null" case show that both read as false and 0.
    const MaybeStored value = c.stored ? MaybeStored{json::parse(c.stored)} : std::nullopt;
    EXPECT_EQ(readBoolean(value), c.boolean);
    EXPECT_EQ(readInteger(value), c.integer);
}

// Fractions are cut toward zero, so -2.9 reads as -2. A number too large for int64, such as 1e300
// or 2^64 - 1, reads as integer 0 yet still as true. Text has rules of its own: "YES" is true but
// 0 as an integer, "12" is true and 12, and "0" is false.
INSTANTIATE_TEST_SUITE_P(Values, StoreReadings,
                         testing::Values(ReadingCase{nullptr, false, 0}, ReadingCase{"true", true, 1},
                                         ReadingCase{"false", false, 0}, ReadingCase{"0", false, 0},
                                         ReadingCase{"7", true, 7}, ReadingCase{"-3", true, -3},
                                         ReadingCase{"2.9", true, 2}, ReadingCase{"-2.9", true, -2},
                                         ReadingCase{"1e300", true, 0}, ReadingCase{"\"YES\"", true, 0},
                                         ReadingCase{"\"true\"", true, 0}, ReadingCase{"\"12\"", true, 12},
                                         ReadingCase{"\"0\"", false, 0}, ReadingCase{"\"x\"", false, 0},
                                         ReadingCase{"[1]", false, 0}, ReadingCase{"null", false, 0},
                                         ReadingCase{"18446744073709551615", true, 0}));

TEST(StrictReadings, OnlyTheirOwnTypeCounts)
{
    EXPECT_EQ(readStrictBoolean(json(true)), true);
    EXPECT_EQ(readStrictBoolean(json(1)), std::nullopt);
    EXPECT_EQ(readStrictBoolean(json("true")), std::nullopt);
    EXPECT_EQ(readStrictInteger(json(23)), 23);
    // The parser keeps 23.0 and 2e1 as floating point, so neither counts as an integer although
    // both values are whole.
    EXPECT_EQ(readStrictInteger(json::parse("23.0")), std::nullopt);
    EXPECT_EQ(readStrictInteger(json::parse("2e1")), std::nullopt);
    EXPECT_EQ(readStrictInteger(json(true)), std::nullopt);
    // 2^64 - 1 is parsed as an unsigned integer, which int64 cannot hold, so it is refused rather
    // than wrapped to -1.
    EXPECT_EQ(readStrictInteger(json::parse("18446744073709551615")), std::nullopt);
    EXPECT_EQ(readNumber(json(3)), 3.0);
    EXPECT_EQ(readNumber(json("3")), std::nullopt);
    EXPECT_EQ(readNumber(json(true)), std::nullopt);
}

TEST(TextLists, AnyElementThatIsNoTextSpoilsTheList)
{
    EXPECT_EQ(readTextList(json::parse(R"(["a","b"])")), (std::vector<std::string>{"a", "b"}));
    // An empty array is a valid list with nothing in it, distinct from the nullopt of a value that
    // is no list.
    EXPECT_EQ(readTextList(json::array()), std::vector<std::string>{});
    EXPECT_EQ(readTextList(json::parse(R"(["a",1])")), std::nullopt);
    EXPECT_EQ(readTextList(json("a")), std::nullopt);
}

TEST(StoreFile, KeepsEveryTypeThroughARoundTrip)
{
    json object = json::object();
    object["flag"] = true;
    object["whole"] = 3;
    object["float"] = 1.0;
    object["text"] = "caf\xc3\xa9";
    object["list"] = {"a", "b"};
    // The explicit length keeps the zero byte: seven bytes of JSON-like text, then 0x00 and 0xff
    // make nine. A length taken from the C string would stop at seven, and 0xff is not valid
    // UTF-8, so these bytes could not pass as JSON text.
    object["bytes"] = bytesValue(std::string("{\"x\":1}\0\xff", 9));

    const auto text = encodeStoreFile(object);
    EXPECT_NE(text.find("\"$data\""), std::string::npos);
    EXPECT_NE(text.find("1.0"), std::string::npos);
    const auto decoded = decodeStoreFile(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, object);
    // JSON equality compares numbers by value, so 3 and 3.0 count as equal; only these type checks
    // show that an integer stays an integer and 1.0 stays a float.
    EXPECT_TRUE((*decoded)["whole"].is_number_integer());
    EXPECT_TRUE((*decoded)["float"].is_number_float());
    EXPECT_EQ(readBytes((*decoded)["bytes"]), std::string("{\"x\":1}\0\xff", 9));
}

TEST(StoreFile, DataObjectsThatAreNotBase64StayObjects)
{
    // "!!" is not base64. "AA==" is, but the second key "c" makes that object ordinary data, and
    // decoding it to bytes would lose the key.
    const auto decoded = decodeStoreFile(R"({"a": {"$data": "!!"}, "b": {"$data": "AA==", "c": 1}})");
    ASSERT_TRUE(decoded);
    EXPECT_TRUE((*decoded)["a"].is_object());
    EXPECT_TRUE((*decoded)["b"].is_object());
}

TEST(StoreFile, TextThatIsNoObjectIsRejected)
{
    // The last text is a complete object followed by a stray brace: the whole text must be one
    // object, though trailing whitespace is allowed, as the check after the loop shows.
    for (const char* text : {"", "   ", "{\"a\": 1", "[1,2]", "42", "null", "\"x\"", "{\"a\":1}}"})
        EXPECT_EQ(decodeStoreFile(text), std::nullopt) << text;
    EXPECT_EQ(decodeStoreFile("{}\n"), json::object());
}

TEST(StoreFile, NestingPastTheBoundIsRejectedWithoutBuildingIt)
{
    using test::Nesting;
    // Made before the first decode, so that the growth checked at the end covers every shape and
    // depth.
    const test::PeakMemory memory;
    for (const auto shape : {Nesting::arrays, Nesting::objects, Nesting::wrappedValues})
        for (const size_t levels : {5000u, 100000u}) {
            SCOPED_TRACE(testing::Message() << "shape " << int(shape) << ", " << levels << " levels");
            EXPECT_EQ(decodeStoreFile(test::nestedStoreFile(shape, levels)), std::nullopt);
        }
    // A build of every level would take gigabytes; the texts themselves are 1.4 MB.
    EXPECT_LT(memory.growthKiB(), 32 * 1024);
}

TEST(StoreFile, SixtyFourContainersAreTheDeepestFileAccepted)
{
    using test::Nesting;
    // The key's object counts as the first container.
    for (const auto shape : {Nesting::arrays, Nesting::objects}) {
        // 63 levels plus the key's object make 64 containers, the most accepted; one level more
        // makes 65 and is refused.
        EXPECT_TRUE(decodeStoreFile(test::nestedStoreFile(shape, 63))) << int(shape);
        EXPECT_EQ(decodeStoreFile(test::nestedStoreFile(shape, 64)), std::nullopt) << int(shape);
    }
    // Each wrapped level is an array and a "$data" object, so 31 levels take 1 + 2 * 31 = 63
    // containers, and 32 would take 65.
    const auto wrapped = decodeStoreFile(test::nestedStoreFile(Nesting::wrappedValues, 31));
    ASSERT_TRUE(wrapped);
    const json* inner = &(*wrapped)["x"];
    // Walks 30 of the 31 levels. A "$data" object whose content is an array stays an object, while
    // the innermost one has become bytes and is checked after the loop.
    for (int level = 1; level < 31; ++level) {
        ASSERT_TRUE(inner->is_array() && (*inner)[0].is_object()) << level;
        inner = &(*inner)[0]["$data"];
    }
    ASSERT_TRUE(inner->is_array());
    inner = &(*inner)[0];
    EXPECT_EQ(readBytes(*inner), std::string(1, '\0')) << "bytes at the bottom are still decoded";
}

TEST(StoreFile, EncodingConvertsBytesAtEveryLevel)
{
    json object = json::object();
    object["list"] = json::array({bytesValue("a"), json::array({bytesValue("b")})});
    object["map"] = {{"inner", bytesValue("c")}};
    const auto text = encodeStoreFile(object);
    // "Yg==" is base64 for "b", which sits two arrays deep. Parsing with plain json::parse shows
    // the written form before decodeStoreFile turns it back into bytes.
    EXPECT_EQ(json::parse(text)["list"][1][0], json({{"$data", "Yg=="}}));
    EXPECT_EQ(decodeStoreFile(text), object);
    EXPECT_TRUE(object["list"][0].is_binary()) << "the value encoded is left as it was";
}

} // namespace
} // namespace orvane
