/*
 * Stands in for a controller driver by answering request blocks from sysfs. A request is decoded,
 * its key is looked up in a key source, and either the value's type and size or its bytes are
 * encoded into the answer. The source is the applesmc driver or, failing that, the fans of other
 * hwmon chips presented under controller keys. Which one is used is decided once, when the driver
 * is opened.
 */
#include "core/sampling/SysfsSMCDriver.h"

#include "core/linux/SmcIndexWriter.h"

#include <algorithm>
#include <bit>

namespace orvane {

namespace {

constexpr const char* kAppleSmcChip = "applesmc";

// The byte order decodeSMCValue expects for "flt ": 1200 is 0x44960000 and is stored as 00 00 96
// 44.
sys::SmcKeyValue littleEndianFloat(double value)
{
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    return {"flt ", {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                     static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)}};
}

} // namespace

std::vector<sys::HwmonFan> HwmonFanKeys::fansOf(const std::vector<sys::HwmonChip>& chips)
{
    std::vector<sys::HwmonFan> fans;
    for (const auto& chip : chips) {
        if (chip.name != kAppleSmcChip)
            fans.insert(fans.end(), chip.fans.begin(), chip.fans.end());
    }
    return fans;
}

std::optional<sys::SmcKeyValue> HwmonFanKeys::key(const std::string& name)
{
    // Asking for the count lists the fans anew, so the indices that follow refer to the same list
    // as the count.
    if (name == "FNum") {
        fans_ = fansOf(hwmon_.chips());
        listed_ = true;
        return sys::fanCountValue(fans_.size());
    }
    const auto fan = sys::numberedName(name, "F", "Ac");
    if (!fan)
        return std::nullopt;
    // A fan asked for before any count makes its own list. Later fan keys reuse it, which keeps an
    // index on the same fan through both steps of a read.
    if (!listed_) {
        fans_ = fansOf(hwmon_.chips());
        listed_ = true;
    }
    if (static_cast<std::size_t>(*fan) >= fans_.size())
        return std::nullopt;
    // The speed is read at each lookup, so it may change between the two steps, but its type and
    // size do not.
    const auto rpm = hwmon_.fanRpm(fans_[static_cast<std::size_t>(*fan)]);
    if (!rpm)
        return std::nullopt;
    return littleEndianFloat(*rpm);
}

int SysfsSMCDriver::callStructMethod(std::uint32_t selector, const SMCBlock& input, SMCBlock& output,
                                     std::size_t& outputSize)
{
    // Refused before decoding, with the output block left untouched.
    if (selector != kSMCSelector || outputSize < output.size())
        return kBadArgument;
    const SMCRequest request = decodeSMCRequest(input);
    SMCRequest response;
    response.key = request.key;
    response.command = request.command;

    const bool known = request.command == kSMCReadKeyInfo || request.command == kSMCReadBytes;
    const auto value = known ? keys_->key(fourCharString(request.key)) : std::nullopt;
    if (!known) {
        // A bad command or key is reported in the result byte while the call itself returns 0;
        // SMC::call checks both.
        response.result = kUnknownCommand;
    } else if (!value) {
        response.result = kKeyNotFound;
    } else if (request.command == kSMCReadKeyInfo) {
        response.dataSize = static_cast<std::uint32_t>(value->bytes.size());
        response.dataType = fourCharCode(value->type);
    } else {
        response.dataSize = request.dataSize;
        // Bounded by the value, the size asked for and the block: a 2-byte value asked for with
        // size 4 copies 2 bytes and leaves the rest 0.
        const std::size_t size = std::min({value->bytes.size(), std::size_t{request.dataSize}, response.bytes.size()});
        std::copy_n(value->bytes.begin(), size, response.bytes.begin());
    }
    output = encodeSMCRequest(response);
    outputSize = output.size();
    return 0;
}

std::unique_ptr<SMCDriver> openSysfsSMC(const sys::SysRoot& root)
{
    // The applesmc driver wins by being present, even if other chips have fans.
    if (sys::AppleSmcSysfs::present(root)) {
        // Only the live driver's index is ever written; a fixture tree's files stay as they are.
        std::unique_ptr<sys::SmcIndexWriter> writer;
        if (root.isLive())
            writer = std::make_unique<sys::SysfsSmcIndexWriter>(root.at(sys::AppleSmcSysfs::kDevice) / "key_at_index");
        return std::make_unique<SysfsSMCDriver>(
            std::make_unique<AppleSmcKeys>(sys::AppleSmcSysfs(root, std::move(writer))));
    }
    sys::Hwmon hwmon(root);
    // With null, SMC answers every read with nothing.
    if (HwmonFanKeys::fansOf(hwmon.chips()).empty())
        return nullptr;
    return std::make_unique<SysfsSMCDriver>(std::make_unique<HwmonFanKeys>(std::move(hwmon)));
}

} // namespace orvane
