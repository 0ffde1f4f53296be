#pragma once

#include "core/linux/AppleSmcSysfs.h"
#include "core/linux/Hwmon.h"
#include "core/linux/SysRoot.h"
#include "core/sampling/SMC.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// Where the sysfs driver finds a key's type and bytes.
class SMCKeySource {
public:
    virtual ~SMCKeySource() = default;
    virtual std::optional<sys::SmcKeyValue> key(const std::string& name) = 0;
};

// The applesmc kernel driver, on the machines that have it.
class AppleSmcKeys final : public SMCKeySource {
public:
    explicit AppleSmcKeys(sys::AppleSmcSysfs smc) : smc_(std::move(smc)) {}
    std::optional<sys::SmcKeyValue> key(const std::string& name) override { return smc_.key(name); }

private:
    sys::AppleSmcSysfs smc_;
};

// Any other machine: the fans of every hwmon chip but applesmc, by chip index then fan number,
// as "FNum" (at most nine) and "F<i>Ac" (little-endian floats). It knows no temperature keys.
class HwmonFanKeys final : public SMCKeySource {
public:
    explicit HwmonFanKeys(sys::Hwmon hwmon) : hwmon_(std::move(hwmon)) {}
    std::optional<sys::SmcKeyValue> key(const std::string& name) override;

    static std::vector<sys::HwmonFan> fansOf(const std::vector<sys::HwmonChip>& chips);

private:
    sys::Hwmon hwmon_;
    std::vector<sys::HwmonFan> fans_; // as of the last fan count, which every fan reading starts with
    bool listed_ = false;
};

// Plays the controller's driver: decodes the request block, answers the key-information and
// read commands from a key source and encodes the response block.
class SysfsSMCDriver final : public SMCDriver {
public:
    static constexpr std::uint8_t kKeyNotFound = 0x84;
    static constexpr std::uint8_t kUnknownCommand = 0x80;
    static constexpr int kBadArgument = 1;

    explicit SysfsSMCDriver(std::unique_ptr<SMCKeySource> keys) : keys_(std::move(keys)) {}
    int callStructMethod(std::uint32_t selector, const SMCBlock& input, SMCBlock& output,
                         std::size_t& outputSize) override;

private:
    std::unique_ptr<SMCKeySource> keys_;
};

// The controller of this machine: the applesmc driver when it is loaded, else the hwmon fans
// when any chip has one, else none.
std::unique_ptr<SMCDriver> openSysfsSMC(const sys::SysRoot& root);

} // namespace orvane
