#pragma once

#include "core/readings/SensorsReading.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The block exchanged with the system management controller's driver, in both directions.
// Multi-byte fields are in the host's byte order; every field a request does not set is 0.
struct SMCRequest {
    std::uint32_t key = 0; // fourCharCode of the key
    std::array<std::uint8_t, 6> version{};
    std::array<std::uint8_t, 2> padding0{};
    std::array<std::uint8_t, 16> limitData{};
    std::uint32_t dataSize = 0;
    std::uint32_t dataType = 0; // fourCharCode of the type
    std::uint8_t dataAttributes = 0;
    std::array<std::uint8_t, 3> padding1{};
    std::uint8_t result = 0; // anything but 0 is a failure
    std::uint8_t status = 0;
    std::uint8_t command = 0;
    std::uint8_t padding2 = 0;
    std::uint32_t data32 = 0;
    std::array<std::uint8_t, 32> bytes{};

    bool operator==(const SMCRequest&) const = default;
};

static_assert(sizeof(SMCRequest) == 80);
static_assert(offsetof(SMCRequest, dataSize) == 28 && offsetof(SMCRequest, dataType) == 32);
static_assert(offsetof(SMCRequest, result) == 40 && offsetof(SMCRequest, command) == 42);
static_assert(offsetof(SMCRequest, data32) == 44 && offsetof(SMCRequest, bytes) == 48);

using SMCBlock = std::array<std::uint8_t, sizeof(SMCRequest)>;

SMCBlock encodeSMCRequest(const SMCRequest& request);
SMCRequest decodeSMCRequest(const SMCBlock& block);

constexpr std::uint32_t kSMCSelector = 2;
constexpr std::uint8_t kSMCReadKeyInfo = 9;
constexpr std::uint8_t kSMCReadBytes = 5;

// The one call through which the SMC client asks a driver: the request block in, the answer
// block out; 0 on success, anything else a failure.
class SMCDriver {
public:
    virtual ~SMCDriver() = default;
    virtual int callStructMethod(std::uint32_t selector, const SMCBlock& input, SMCBlock& output,
                                 std::size_t& outputSize) = 0;
};

// Each byte of the text's UTF-8 form shifted in from the right, in 32 bits.
std::uint32_t fourCharCode(std::string_view text);
// Four characters, most significant byte first; empty when a byte is not ASCII.
std::string fourCharString(std::uint32_t code);
// A value's bytes decoded by its type code; nothing for an unknown type or too few bytes.
std::optional<double> decodeSMCValue(std::string_view type, std::span<const std::uint8_t> bytes);

// The controller client: reads a key's value and offers the fallback temperatures and fans.
class SMC {
public:
    struct TemperatureKey {
        const char* label;
        const char* key;
    };
    static constexpr std::array<TemperatureKey, 5> temperatureKeys{
        {{"CPU", "TC0P"}, {"CPU", "TC0D"}, {"GPU", "TG0P"}, {"SSD", "TH0P"}, {"Battery", "TB0T"}}};

    // `service` is the opened controller, or null when there is none: every read is then empty.
    explicit SMC(std::unique_ptr<SMCDriver> service);

    std::optional<double> read(std::string_view key);
    std::vector<SensorValue> temperatures();
    std::vector<SensorValue> fans();

private:
    std::optional<SMCRequest> call(const SMCRequest& request);

    std::unique_ptr<SMCDriver> driver_;
    std::uint32_t conn = 0;
};

} // namespace orvane
