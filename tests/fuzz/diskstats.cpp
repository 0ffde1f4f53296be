// /proc/diskstats, its devices taken as whole disks, NVMe path nodes or devices of neither kind.
#include "core/linux/DiskStats.h"
#include "fuzz/FuzzInput.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto counters = sys::parseDiskStats(fuzz::textOf(data, size));
    std::map<std::string, sys::DiskRole> roles;
    for (size_t i = 0; i < counters.size(); ++i) {
        const auto& name = counters[i].name;
        // Every third device stays out of the roles, as partitions and stacked devices do.
        if (i % 3 == 2)
            continue;
        roles[name] = sys::multipathHead(name) != name ? sys::DiskRole::MultipathNode : sys::DiskRole::Whole;
    }
    const auto disks = sys::physicalDiskBytes(counters, roles);
    fuzz::require(disks.size() <= counters.size(), "no more disks than listed devices");
    return 0;
}
