/*
 * Checks the path of a sensor reading from a four-character key to a number. SMC encodes a request
 * into an 80-byte block, passes it to a driver, and decodes the reply; a read takes two such
 * calls, the first asking for the key's size and type and the second for its bytes. Most tests put
 * key values in a map behind the sysfs driver and compare what SMC returns, while one fake driver
 * answers the blocks itself to record requests and force failures. The block layout, the codes and
 * the value decoding are also tested on their own.
 */
#include "core/sampling/SMC.h"
#include "core/sampling/SysfsSMCDriver.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>

namespace orvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Shifting the bit pattern gives the same bytes on a host of either byte order: 36.5f is
// 0x42120000 and becomes 00 00 12 42.
Bytes littleEndianFloat(float value)
{
    Bytes bytes(4);
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    return bytes;
}

// A controller whose keys are whatever the test puts in the map.
class FakeKeys final : public SMCKeySource {
public:
    explicit FakeKeys(std::map<std::string, sys::SmcKeyValue> keys) : keys_(std::move(keys)) {}
    std::optional<sys::SmcKeyValue> key(const std::string& name) override
    {
        const auto found = keys_.find(name);
        if (found == keys_.end())
            return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, sys::SmcKeyValue> keys_;
};

// Ownership runs down the chain: the SMC owns the driver, which owns the key source, so a test
// needs to keep nothing but the result.
SMC smcWith(std::map<std::string, sys::SmcKeyValue> keys)
{
    return SMC(std::make_unique<SysfsSMCDriver>(std::make_unique<FakeKeys>(std::move(keys))));
}

sys::SmcKeyValue sp78(double celsius)
{
    return sys::sp78Value(celsius);
}

sys::SmcKeyValue flt(float value)
{
    return {"flt ", littleEndianFloat(value)};
}

TEST(SMCRequestBlock, EncodesEveryFieldAtItsOffsetInHostOrder)
{
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the expected bytes below are written for a little-endian host";

    SMCRequest request;
    request.key = fourCharCode("TC0P");
    request.version[0] = 0x01;
    // Setting the first and last element of each array pins both its offset and its length:
    // version starts at 4, so version[5] lands at 9, and bytes[31] lands at 48 + 31 = 79, the last
    // byte of the block.
    request.version[5] = 0x06;
    request.limitData[0] = 0x11;
    request.limitData[15] = 0x1F;
    request.dataSize = 2;
    request.dataType = fourCharCode("sp78");
    request.dataAttributes = 0xD0;
    request.result = 0x84;
    request.status = 0x02;
    request.command = kSMCReadBytes;
    request.data32 = 0xAABBCCDD;
    request.bytes[0] = 0x2F;
    request.bytes[31] = 0x80;

    // Starts as all zeros, so the comparison also requires zeros in the gaps between fields, such
    // as offsets 10 and 11 between version and limitData.
    SMCBlock expected{};
    const auto put = [&](std::size_t offset, Bytes bytes) { std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset)); };
    put(0, {0x50, 0x30, 0x43, 0x54});  // "TC0P" = 0x54433050, least significant byte first
    put(4, {0x01, 0, 0, 0, 0, 0x06});  // version
    put(12, {0x11});                   // limitData
    put(27, {0x1F});
    put(28, {0x02, 0, 0, 0});          // dataSize
    put(32, {0x38, 0x37, 0x70, 0x73}); // "sp78"
    put(36, {0xD0});                   // dataAttributes
    put(40, {0x84, 0x02, 0x05});       // result, status, command
    put(44, {0xDD, 0xCC, 0xBB, 0xAA}); // data32
    put(48, {0x2F});                   // bytes
    put(79, {0x80});

    EXPECT_EQ(encodeSMCRequest(request), expected);
    EXPECT_EQ(decodeSMCRequest(expected), request);
    EXPECT_EQ(encodeSMCRequest(SMCRequest{}), SMCBlock{});
}

TEST(SMCRequestBlock, FourCharCodes)
{
    // Each byte moves the earlier ones up by eight bits, so in "ABCDE" the A drops out of the 32
    // bits. A shorter text is not padded: "F" is 0x46. Bytes above 0x7F must count as unsigned, or
    // sign extension would spoil the upper bits of 0xD0A4.
    const struct {
        std::string text;
        std::uint32_t code;
    } cases[] = {
        {"TC0P", 0x54433050}, {"ui8 ", 0x75693820}, {"flt ", 0x666C7420}, {"", 0},
        {"F", 0x46},          {"ABCDE", 0x42434445}, // a longer text keeps its last four bytes
        {"\xD0\xA4", 0xD0A4},                        // UTF-8 bytes, not characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(fourCharCode(c.text), c.code) << c.text;

    EXPECT_EQ(fourCharString(0x54433050), "TC0P");
    EXPECT_EQ(fourCharString(0x75693820), "ui8 ");
    EXPECT_EQ(fourCharString(0x54C33050), ""); // one byte is not ASCII
    // Zero bytes are ASCII, so code 0 gives four NUL characters and not the empty string that
    // marks a code outside ASCII.
    EXPECT_EQ(fourCharString(0), std::string(4, '\0'));
}

TEST(SMCDecoding, EveryTypeAndTooFewBytes)
{
    // The integer and fixed-point types are big-endian and flt is little-endian. For sp78, 0x2F80
    // = 12160 and 12160 / 256 = 47.5, with the top bit as sign. For fpe2, 0x1F43 = 8003 and 8003 /
    // 4 = 2000.75, cut to 2000. Too few bytes give no value, while surplus bytes are ignored.
    const struct {
        const char* type;
        Bytes bytes;
        std::optional<double> value;
    } cases[] = {
        {"sp78", {0x2F, 0x80}, 47.5},
        {"sp78", {0xFF, 0x00}, -1.0},
        {"sp78", {0x80, 0x00}, -128.0},
        {"sp78", {0x2F}, std::nullopt},
        {"fpe2", {0x1F, 0x40}, 2000.0},
        {"fpe2", {0x1F, 0x43}, 2000.0}, // the fraction is dropped
        {"fpe2", {0xFF, 0xFF}, 16383.0},
        {"fpe2", {0x1F}, std::nullopt},
        {"ui16", {0x01, 0x00}, 256.0},
        {"ui16", {0xFF, 0xFF}, 65535.0},
        {"ui16", {0x01}, std::nullopt},
        {"ui8 ", {0x07}, 7.0},
        {"ui8 ", {0xFF, 0x01}, 255.0},
        {"ui8 ", {}, std::nullopt},
        {"flt ", littleEndianFloat(36.5f), 36.5},
        {"flt ", {0x00, 0x10, 0x07}, std::nullopt},
        {"ui8", {0x07}, std::nullopt},  // the blank belongs to the code
        {"flt", littleEndianFloat(36.5f), std::nullopt},
        {"ui32", {0, 0, 0, 1}, std::nullopt},
        {"SP78", {0x2F, 0x80}, std::nullopt},
        {"", {0x2F, 0x80}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeSMCValue(c.type, c.bytes), c.value) << c.type << " with " << c.bytes.size() << " bytes";
}

TEST(SMC, WithoutAServiceEveryReadIsEmpty)
{
    SMC smc(nullptr);
    EXPECT_EQ(smc.read("TC0P"), std::nullopt);
    EXPECT_TRUE(smc.temperatures().empty());
    EXPECT_TRUE(smc.fans().empty());
}

TEST(SMC, ReadsAKeyThroughTheTwoCommands)
{
    SMC smc = smcWith({{"TC0P", sp78(47.5)}, {"F0Ac", flt(1234.5f)}, {"FNum", sys::ui8Value(1)}});
    EXPECT_EQ(smc.read("TC0P"), 47.5);
    EXPECT_EQ(smc.read("F0Ac"), 1234.5);
    EXPECT_EQ(smc.read("FNum"), 1.0);
    EXPECT_EQ(smc.read("TC0D"), std::nullopt);
}

TEST(SMC, FallbackTemperatures)
{
    using Keys = std::map<std::string, sys::SmcKeyValue>;
    // Both limits are exclusive: 5.0 and 125.0 are dropped. The CPU row takes TC0P if it is in
    // range and TC0D otherwise, so there is one CPU row even when both are valid. The expected
    // 5.01 is widened from float because the decoded value carries the float's rounding.
    const struct {
        const char* what;
        Keys keys;
        std::vector<SensorValue> expected;
    } cases[] = {
        {"TC0P absent, TC0D valid", {{"TC0D", sp78(48.0)}}, {{"CPU", 48.0}}},
        {"TC0P out of range, TC0D valid", {{"TC0P", sp78(130.0)}, {"TC0D", sp78(48.0)}}, {{"CPU", 48.0}}},
        {"both valid", {{"TC0P", sp78(50.0)}, {"TC0D", sp78(48.0)}}, {{"CPU", 50.0}}},
        {"5.0 and 125.0 dropped", {{"TC0P", sp78(5.0)}, {"TG0P", sp78(125.0)}}, {}},
        {"5.01 counts", {{"TH0P", flt(5.01f)}}, {{"SSD", static_cast<double>(5.01f)}}},
        {"table order", {{"TB0T", sp78(30.0)}, {"TG0P", sp78(40.0)}, {"TC0P", sp78(50.0)}, {"TH0P", sp78(35.0)}},
         {{"CPU", 50.0}, {"GPU", 40.0}, {"SSD", 35.0}, {"Battery", 30.0}}},
        {"an unknown type gives no row", {{"TC0P", {"ui32", {0, 0, 0, 50}}}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(smcWith(c.keys).temperatures(), c.expected) << c.what;
}

TEST(SMC, Fans)
{
    using Keys = std::map<std::string, sys::SmcKeyValue>;
    // Keys count from 0 and labels from 1, so F2Ac is "Fan 3" even when F1Ac is absent. Speeds
    // round to whole numbers with halves going up, 2.5 to 3, but the count is cut: 1.9 means one
    // fan and F1Ac is left out. A count of ten gives no rows at all, not the first nine.
    const struct {
        const char* what;
        Keys keys;
        std::vector<SensorValue> expected;
    } cases[] = {
        {"second fan unreadable", {{"FNum", sys::ui8Value(2)}, {"F0Ac", flt(1199.5f)}}, {{"Fan 1", 1200.0}}},
        {"a gap keeps the numbers", {{"FNum", sys::ui8Value(3)}, {"F0Ac", flt(900)}, {"F2Ac", flt(950)}},
         {{"Fan 1", 900.0}, {"Fan 3", 950.0}}},
        {"no fans", {{"FNum", sys::ui8Value(0)}, {"F0Ac", flt(900)}}, {}},
        {"ten is too many", {{"FNum", sys::ui8Value(10)}, {"F0Ac", flt(900)}}, {}},
        {"no count", {{"F0Ac", flt(900)}}, {}},
        {"a fractional count is cut", {{"FNum", flt(1.9f)}, {"F0Ac", flt(2.5f)}, {"F1Ac", flt(800)}}, {{"Fan 1", 3.0}}},
        {"fpe2 speeds", {{"FNum", sys::ui8Value(1)}, {"F0Ac", sys::fpe2Value(2000)}}, {{"Fan 1", 2000.0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(smcWith(c.keys).fans(), c.expected) << c.what;
}

TEST(SysfsSMCDriver, AMachineWithTwelveFanChannelsShowsItsFirstNine)
{
    test::TempTree tree;
    tree.write("/sys/class/hwmon/hwmon0/name", "nct6798\n");
    for (int channel = 1; channel <= 12; ++channel)
        tree.write("/sys/class/hwmon/hwmon0/fan" + std::to_string(channel) + "_input", std::to_string(channel * 100) + "\n");
    SMC smc(std::make_unique<SysfsSMCDriver>(std::make_unique<HwmonFanKeys>(sys::Hwmon(tree.root()))));
    const auto fans = smc.fans();
    ASSERT_EQ(fans.size(), 9u);
    // The first nine are meant by number: in a listing sorted by name, fan10 would come before
    // fan2 and shift the speeds.
    EXPECT_EQ(fans.front(), (SensorValue{"Fan 1", 100}));
    EXPECT_EQ(fans.back(), (SensorValue{"Fan 9", 900}));
}

// Answers the key-information command with a size the block cannot hold and records requests.
class OversizedDriver final : public SMCDriver {
public:
    // The request is recorded before any answer is built, so calls that are made to fail show up
    // in `requests` too.
    int callStructMethod(std::uint32_t selector, const SMCBlock& input, SMCBlock& output, std::size_t& outputSize) override
    {
        EXPECT_EQ(selector, kSMCSelector);
        EXPECT_EQ(outputSize, 80u);
        requests.push_back(decodeSMCRequest(input));
        SMCRequest response;
        if (requests.back().command == kSMCReadKeyInfo) {
            response.dataSize = 40;
            response.dataType = fourCharCode("ui8 ");
        } else {
            // The bytes run from 1 to 32, so a ui8 value read from the start of the block is 1.
            for (std::size_t i = 0; i < response.bytes.size(); ++i)
                response.bytes[i] = static_cast<std::uint8_t>(i + 1);
        }
        response.result = failResult;
        output = encodeSMCRequest(response);
        return callResult;
    }

    std::vector<SMCRequest> requests;
    // Two separate ways to fail: callResult is what the call itself returns, failResult is the
    // result byte inside a reply that was delivered.
    int callResult = 0;
    std::uint8_t failResult = 0;
};

TEST(SMC, TheReadCommandCarriesTheSizeButNotTheTypeAndUsesAtMost32Bytes)
{
    auto driver = std::make_unique<OversizedDriver>();
    // The driver moves into the SMC, so this reference is valid only while `smc` lives.
    OversizedDriver& seen = *driver;
    SMC smc(std::move(driver));
    EXPECT_EQ(smc.read("AB12"), 1.0);

    ASSERT_EQ(seen.requests.size(), 2u);
    SMCRequest info;
    info.key = fourCharCode("AB12");
    info.command = kSMCReadKeyInfo;
    EXPECT_EQ(seen.requests[0], info);
    // Copied from the first request, so the two may differ only in size and command; a data type
    // carried over from the reply would break the comparison. The size goes out as the reported
    // 40, although the block holds 32 data bytes.
    SMCRequest read = info;
    read.dataSize = 40;
    read.command = kSMCReadBytes;
    EXPECT_EQ(seen.requests[1], read);
}

TEST(SMC, AFailedCallOrANonZeroResultByteGivesNothing)
{
    auto failing = std::make_unique<OversizedDriver>();
    // The driver still fills in a complete reply, so the value is withheld purely because of the
    // return code.
    failing->callResult = 1;
    EXPECT_EQ(SMC(std::move(failing)).read("AB12"), std::nullopt);

    auto refused = std::make_unique<OversizedDriver>();
    refused->failResult = 0x84;
    OversizedDriver& seen = *refused;
    SMC smc(std::move(refused));
    EXPECT_EQ(smc.read("AB12"), std::nullopt);
    EXPECT_EQ(seen.requests.size(), 1u); // no read after a failed key-information call
}

TEST(SysfsSMCDriver, AnswersUnknownKeysCommandsAndSelectorsAsTheControllerWould)
{
    SysfsSMCDriver driver(std::make_unique<FakeKeys>(std::map<std::string, sys::SmcKeyValue>{{"TC0P", sp78(47.5)}}));
    // Takes the request by value and returns the call's return code together with the decoded
    // reply, so both levels of failure can be checked.
    const auto call = [&](SMCRequest request, std::uint32_t selector = kSMCSelector) {
        SMCBlock output{};
        std::size_t size = output.size();
        const int result = driver.callStructMethod(selector, encodeSMCRequest(request), output, size);
        return std::make_pair(result, decodeSMCRequest(output));
    };
    SMCRequest request;
    request.key = fourCharCode("TC0P");
    request.command = kSMCReadKeyInfo;
    auto [ok, info] = call(request);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(info.result, 0);
    EXPECT_EQ(info.dataSize, 2u);
    EXPECT_EQ(info.dataType, fourCharCode("sp78"));

    request.command = kSMCReadBytes;
    // With one byte requested, only 0x2F of the stored 0x2F 0x80 is returned and the second byte
    // stays 0.
    request.dataSize = 1; // asks for less than the key holds
    const auto partial = call(request).second;
    EXPECT_EQ(partial.bytes[0], 0x2F);
    EXPECT_EQ(partial.bytes[1], 0x00);

    request.key = fourCharCode("TC0D");
    EXPECT_EQ(call(request).second.result, SysfsSMCDriver::kKeyNotFound);
    request.key = fourCharCode("TC0P");
    // An unknown command is reported in the reply's result byte, whereas the wrong selector below
    // makes the call itself return non-zero.
    request.command = 7;
    EXPECT_NE(call(request).second.result, 0);
    request.command = kSMCReadKeyInfo;
    EXPECT_NE(call(request, 3).first, 0);
}

} // namespace
} // namespace orvane
