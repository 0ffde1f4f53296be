/*
 * Reads values from the system management controller by four-character key. The key is packed into
 * a 32-bit code, sent through the driver in a fixed-size block, and the bytes that come back are
 * decoded by their type code into a double. Each read takes two driver calls, one for the value's
 * size and type and one for its bytes. The temperature and fan lists are built from such reads and
 * simply leave out keys that fail.
 */
#include "core/sampling/SMC.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace orvane {

namespace {

// Summary bounds shared with the sensors sampler's summaries: outside them a reading is noise.
constexpr double kLowestTemperature = 5;
constexpr double kHighestTemperature = 125;
// Exclusive, so at most nine fans: the index stays a single digit and "F8Ac" is still four
// characters.
constexpr double kFanCountLimit = 10;

std::uint16_t bigEndian16(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

} // namespace

SMCBlock encodeSMCRequest(const SMCRequest& request)
{
    SMCBlock block{};
    std::memcpy(block.data(), &request, block.size());
    return block;
}

SMCRequest decodeSMCRequest(const SMCBlock& block)
{
    SMCRequest request;
    std::memcpy(&request, block.data(), block.size());
    return request;
}

std::uint32_t fourCharCode(std::string_view text)
{
    std::uint32_t code = 0;
    // "TC0P" gives 0x54433050. The cast keeps a byte above 0x7f from being sign-extended into the
    // higher ones.
    for (const char c : text)
        code = (code << 8) + static_cast<std::uint8_t>(c);
    return code;
}

std::string fourCharString(std::uint32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<std::uint8_t>(code >> shift);
        if (byte > 0x7f)
            return {};
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

std::optional<double> decodeSMCValue(std::string_view type, std::span<const std::uint8_t> bytes)
{
    if (type == "flt " && bytes.size() >= 4) {
        // Least significant byte first. The top byte is widened to unsigned so that its shift
        // cannot reach an int's sign bit.
        const std::uint32_t bits = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
        return static_cast<double>(std::bit_cast<float>(bits));
    }
    // The low two bits are a fraction and are dropped: 0x1F 0x40 gives 31 * 64 + 16 = 2000.
    if (type == "fpe2" && bytes.size() >= 2)
        return bytes[0] * 64 + (bytes[1] >> 2);
    // Signed, in steps of 1/256: 0x2A 0x80 is 10880, which gives 42.5.
    if (type == "sp78" && bytes.size() >= 2)
        return static_cast<std::int16_t>(bigEndian16(bytes)) / 256.0;
    if (type == "ui8 " && bytes.size() >= 1)
        return bytes[0];
    if (type == "ui16" && bytes.size() >= 2)
        return bigEndian16(bytes);
    return std::nullopt;
}

// Tests the member, not the parameter, which has been moved from by then; this relies on driver_
// being declared before conn.
SMC::SMC(std::unique_ptr<SMCDriver> service) : driver_(std::move(service)), conn(driver_ ? 1 : 0) {}

std::optional<SMCRequest> SMC::call(const SMCRequest& request)
{
    SMCBlock output{};
    std::size_t outputSize = output.size();
    // A failure can show in two places: the driver's return code here, and the result byte inside
    // the answer.
    if (driver_->callStructMethod(kSMCSelector, encodeSMCRequest(request), output, outputSize) != 0)
        return std::nullopt;
    const SMCRequest response = decodeSMCRequest(output);
    if (response.result != 0)
        return std::nullopt;
    return response;
}

std::optional<double> SMC::read(std::string_view key)
{
    // call() uses the driver without a null check, so this test has to come first.
    if (conn == 0)
        return std::nullopt;
    SMCRequest request;
    request.key = fourCharCode(key);
    request.command = kSMCReadKeyInfo;
    const auto info = call(request);
    if (!info)
        return std::nullopt;

    // The size goes back with the second request because the sysfs driver copies no more than
    // dataSize bytes.
    request.dataSize = info->dataSize;
    request.command = kSMCReadBytes;
    const auto value = call(request);
    if (!value)
        return std::nullopt;
    const std::size_t size = std::min<std::size_t>(info->dataSize, value->bytes.size());
    return decodeSMCValue(fourCharString(info->dataType), std::span(value->bytes.data(), size));
}

std::vector<SensorValue> SMC::temperatures()
{
    std::vector<SensorValue> valid;
    for (const auto& row : temperatureKeys) {
        const auto value = read(row.key);
        if (value && *value > kLowestTemperature && *value < kHighestTemperature)
            valid.push_back(SensorValue{row.label, *value});
    }
    // Duplicates are dropped only after the range filter, so if "TC0P" reads 0 and "TC0D" reads
    // 48, the "CPU" row is 48.
    std::vector<SensorValue> firstPerLabel;
    for (auto& pair : valid) {
        const auto sameLabel = [&](const SensorValue& kept) { return kept.name == pair.name; };
        if (std::none_of(firstPerLabel.begin(), firstPerLabel.end(), sameLabel))
            firstPerLabel.push_back(std::move(pair));
    }
    return firstPerLabel;
}

std::vector<SensorValue> SMC::fans()
{
    const auto n = read("FNum");
    // Written as a negated range so that a NaN is refused too, before the conversion to int.
    if (!n || !(*n > 0 && *n < kFanCountLimit))
        return {};
    const int count = static_cast<int>(*n);
    std::vector<SensorValue> fans;
    for (int i = 0; i < count; ++i) {
        // Fans are numbered by key, not by position: if "F1Ac" fails, the list goes from "Fan 1"
        // to "Fan 3".
        if (const auto rpm = read("F" + std::to_string(i) + "Ac"))
            fans.push_back(SensorValue{"Fan " + std::to_string(i + 1), std::round(*rpm)});
    }
    return fans;
}

} // namespace orvane
