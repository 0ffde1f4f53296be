#pragma once

#include "core/linux/Hwmon.h"
#include "core/linux/SmcIndexWriter.h"
#include "core/linux/SysRoot.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::sys {

// One key's value as the controller holds it: its four-character type and raw bytes.
struct SmcKeyValue {
    std::string type;
    std::vector<std::uint8_t> bytes;

    bool operator==(const SmcKeyValue&) const = default;
};

// The values the driver's hwmon attributes give, in the controller's own encodings.
SmcKeyValue sp78Value(double celsius);
SmcKeyValue fpe2Value(double rpm);
SmcKeyValue ui8Value(unsigned count);
// The fan count both key sources report for `fans` fan channels. A count of ten or more reads as a
// misreading and shows no fans at all, yet a big desktop or server can have more fan channels
// than that: it shows its first nine.
SmcKeyValue fanCountValue(std::size_t fans);

// The applesmc kernel driver. With an index writer that works (root) the driver's key
// table gives every key with its real type and bytes; otherwise the keys are synthesised from
// its hwmon attributes: temperatures labelled with their key, the fan count and fan speeds.
class AppleSmcSysfs {
public:
    static constexpr const char* kDevice = "/sys/devices/platform/applesmc.768";

    // `writer` may be null: the key table is then never used.
    AppleSmcSysfs(SysRoot root, std::unique_ptr<SmcIndexWriter> writer,
                  AttributeReader read = sysfsAttributeReader());

    static bool present(const SysRoot& root);

    std::optional<SmcKeyValue> key(const std::string& name);

private:
    std::optional<SmcKeyValue> tableKey(const std::string& name);
    std::optional<std::uint32_t> tableIndex(const std::string& name);
    std::optional<std::string> nameAt(std::uint32_t index);
    bool select(std::uint32_t index);
    std::optional<SmcKeyValue> synthesisedKey(const std::string& name) const;

    std::filesystem::path dir_;
    std::unique_ptr<SmcIndexWriter> writer_;
    AttributeReader read_;
    std::map<std::string, std::optional<std::uint32_t>> indexCache_;
};

} // namespace orvane::sys
