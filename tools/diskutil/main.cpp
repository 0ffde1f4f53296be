// orvane-diskutil: "info /" prints the SMART status of the disks that hold the root
// filesystem as one line, "SMART Status: Verified", "Failing" or "Not Supported", or nothing
// when it cannot tell.
#include "core/linux/SysRoot.h"
#include "tools/diskutil/RootDisks.h"
#include "tools/diskutil/Smartctl.h"
#include "tools/diskutil/UdisksClient.h"

#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Past this the page would wait on a status it cannot show any sooner than the next time.
constexpr auto busTimeLimit = 3s;
constexpr auto smartctlTimeLimit = 5s;

} // namespace

int main(int argc, char** argv)
{
    using namespace orvane::diskutil;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments != std::vector<std::string>{"info", "/"}) {
        std::fputs("usage: orvane-diskutil info /\n", stderr);
        return 2;
    }
    const auto root = orvane::sys::SysRoot::fromEnvironment();
    const auto disks = physicalDisksOf(root, "/");
    if (disks.empty())
        return 1;
    const auto udisks = askUdisks(busTimeLimit);
    // Only root may send the drive the commands smartctl needs, and only a live machine's
    // disks are there to ask.
    const bool mayAskDrives = root.isLive() && ::geteuid() == 0;
    std::vector<SmartState> states;
    for (const auto& disk : disks) {
        auto state = udisks ? udisksState(*udisks, makedev(disk.major, disk.minor)) : SmartState::unknown;
        if (state == SmartState::unknown && mayAskDrives)
            state = askSmartctl(disk.name, smartctlTimeLimit);
        states.push_back(state);
    }
    const auto line = statusLine(combinedState(states));
    if (!line)
        return 1;
    std::printf("%s\n", line->c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
