// mountinfo and fstab: the input is a mountinfo text, then a NUL, then an fstab text.
#include "core/linux/MountInfo.h"
#include "fuzz/FuzzInput.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [mountinfo, fstab] = fuzz::splitAt(fuzz::textOf(data, size), '\0');
    const auto entries = sys::parseMountInfo(mountinfo);
    const auto hidden = sys::parseFstabHiddenMountPoints(fstab);
    const auto volumes = sys::selectVolumeMounts(entries, hidden);
    fuzz::require(volumes.size() <= entries.size(), "volumes are chosen among the mounts");
    (void)sys::unescapeMountPath(mountinfo);
    return 0;
}
