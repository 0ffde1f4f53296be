// folder_scan <folder>: prints the bytes allocated below the folder (as du -sx counts them,
// less the folder's own blocks), then the seconds the walk took. Run it beside du -sx on a
// large tree to compare their speed. Like the big-folder finder, it leaves alone the mount
// points mountinfo lists.
#include "core/linux/FolderWalk.h"
#include "core/linux/MountInfo.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: folder_scan <folder>\n", stderr);
        return 2;
    }
    const std::atomic<bool> stop{false};
    const auto start = std::chrono::steady_clock::now();
    orvane::sys::FolderWalk walk(stop, orvane::sys::MountInfo(orvane::sys::SysRoot{}).mountPoints());
    const auto bytes = walk.bytesBelow(argv[1]);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%lld\n%.6f\n", static_cast<long long>(bytes.value_or(0)), seconds.count());
    return 0;
}
