// /proc/diskstats, with every listed device taken in turn as a whole disk or an NVMe path node.
#include "core/linux/DiskStats.h"
#include "fuzz/FuzzInput.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto counters = sys::parseDiskStats(fuzz::textOf(data, size));
    std::map<std::string, sys::DiskRole> roles;
    for (size_t i = 0; i < counters.size(); ++i) {
        const auto& name = counters[i].name;
        roles[name] = name.find('c') != std::string::npos && i % 2 ? sys::DiskRole::MultipathNode : sys::DiskRole::Whole;
        (void)sys::multipathHead(name);
    }
    const auto disks = sys::physicalDiskBytes(counters, roles);
    fuzz::require(disks.size() <= counters.size(), "no more disks than listed devices");
    return 0;
}
