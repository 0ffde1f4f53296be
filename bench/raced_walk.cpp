// raced_walk [folders] [files] [delay]: the folder walk against du -sx when mounts come up
// during the walk. In a scratch tree it makes `folders` folders of `files` empty files each
// and as many empty folders, listed before the large ones are walked and entered after them;
// `delay` seconds into the walk (0.2 by default) it mounts a tmpfs holding 1 MB on each empty
// folder. Prints the walk's bytes, then du -sxB1's (less the measured folder's own blocks,
// which the walk leaves out), then the seconds the walk took and how many folders were
// mounted on before the walk ended. Needs root: it works in a mount namespace of its own, so
// its mounts go with it, and it takes them down and removes the tree before it ends.
#include "core/linux/FolderWalk.h"
#include "core/linux/MountInfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The first name of a folder's listing, in the order the walk meets them.
std::string firstListed(const fs::path& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    std::string first;
    while (dirent* entry = listing ? ::readdir(listing) : nullptr) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            first = name;
            break;
        }
    }
    if (listing)
        ::closedir(listing);
    return first;
}

// The large folders go in one folder whose name comes first in the top's listing, so that
// the empty folders beside it are entered only once all of it was walked.
fs::path makeTree(const fs::path& top, int folders, int files)
{
    fs::create_directories(top);
    for (int i = 0; i < folders; ++i)
        fs::create_directory(top / ("late" + std::to_string(i)));
    fs::path large;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        large = top / ("large" + std::to_string(attempt));
        fs::create_directory(large);
        if (firstListed(top) == large.filename())
            break;
        fs::remove(large);
    }
    for (int i = 0; i < folders; ++i) {
        const fs::path folder = large / ("d" + std::to_string(i));
        fs::create_directory(folder);
        for (int file = 0; file < files; ++file)
            ::close(::open((folder / ("f" + std::to_string(file))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
    return large;
}

long long ownBlocks(const fs::path& path)
{
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return static_cast<long long>(status.st_blocks) * 512;
}

long long duBelow(const fs::path& folder)
{
    FILE* du = ::popen(("du -sxB1 '" + folder.string() + "'").c_str(), "r");
    long long total = -1;
    if (!du || std::fscanf(du, "%lld", &total) != 1)
        total = -1;
    if (du)
        ::pclose(du);
    return total < 0 ? -1 : total - ownBlocks(folder);
}

} // namespace

int main(int argc, char** argv)
{
    const int folders = argc > 1 ? std::atoi(argv[1]) : 10;
    const int files = argc > 2 ? std::atoi(argv[2]) : 20000;
    const double delay = argc > 3 ? std::atof(argv[3]) : 0.2;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::fputs("raced_walk: needs root, for a mount namespace of its own\n", stderr);
        return 1;
    }
    std::string pattern = (fs::temp_directory_path() / "raced-walk-XXXXXX").string();
    const fs::path top = ::mkdtemp(pattern.data());
    makeTree(top, folders, files);
    ::sync();

    const std::atomic<bool> stop{false};
    orvane::sys::FolderWalk walk(stop, orvane::sys::MountInfo(orvane::sys::SysRoot{}).mountPoints());
    std::atomic<bool> walking{true};
    std::atomic<int> mountedInTime{0};
    std::thread mounter([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        for (int i = 0; i < folders; ++i) {
            const fs::path late = top / ("late" + std::to_string(i));
            if (::mount("tmpfs", late.c_str(), "tmpfs", 0, "size=4m") == 0)
                std::ofstream(late / "big") << std::string(1 << 20, 'x');
            if (walking)
                ++mountedInTime;
        }
    });
    const auto start = std::chrono::steady_clock::now();
    const auto bytes = walk.bytesBelow(top);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    walking = false;
    mounter.join();

    std::printf("walk %lld\ndu   %lld\nseconds %.3f\nmounted during the walk %d of %d\n",
                static_cast<long long>(bytes.value_or(-1)), duBelow(top), seconds.count(), mountedInTime.load(), folders);
    for (int i = 0; i < folders; ++i)
        ::umount2((top / ("late" + std::to_string(i))).c_str(), MNT_DETACH);
    std::error_code ignored;
    fs::remove_all(top, ignored);
    return 0;
}
