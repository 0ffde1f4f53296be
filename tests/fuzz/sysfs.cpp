// The sysfs parsers over one text: integer attributes, a power supply's uevent (and the battery
// figures built from it), trip point types, CPU lists, numbered entry names and udev labels.
#include "core/linux/CpuTopology.h"
#include "core/linux/Hwmon.h"
#include "core/linux/MountInfo.h"
#include "core/linux/PowerSupply.h"
#include "core/linux/ThermalZones.h"
#include "core/sampling/LinuxBatterySource.h"
#include "fuzz/FuzzInput.h"

using namespace orvane;

namespace {

void powerSupply(std::string_view text)
{
    const auto attributes = sys::parsePowerSupplyUevent(text);
    if (!attributes)
        return;
    const std::vector<sys::PowerSupplyInfo> supplies{sys::parsePowerSupply("BAT0", *attributes),
                                                     sys::parsePowerSupply("AC", *attributes)};
    (void)powerSourceDescriptions(supplies);
    (void)powerAdapterDetails(supplies);
    (void)batteryRegistryEntry(supplies);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::textOf(data, size);
    (void)sys::parseSysfsInteger(text);
    (void)sys::parseAttributeInteger(text);
    powerSupply(text);
    (void)sys::parseTripType(text);
    if (const auto count = sys::parseCpuListCount(text))
        fuzz::require(*count >= 0, "a CPU list counts no fewer than none");
    (void)sys::numberedName(text, "temp", "_input");
    (void)sys::decodeUdevLabel(text);
    return 0;
}
