/*
 * Lists the folders worth measuring and gives a folder finder its view of the real filesystem. The
 * free functions choose the starting places; LocalFolders then lists a folder's entries and leaves
 * the measuring to its walk, which takes the stop flag and the mount points when constructed.
 */
#include "core/disk/LocalFolders.h"

#include "core/linux/MountInfo.h"
#include "core/linux/UserFolders.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>

namespace orvane {

std::vector<std::string> appDataFolders()
{
    return appDataFolders(sys::homeFolder(), sys::xdgBaseFolder("XDG_CACHE_HOME", ".cache"),
                          sys::xdgBaseFolder("XDG_DATA_HOME", ".local/share"), sys::xdgBaseFolder("XDG_CONFIG_HOME", ".config"));
}

std::vector<std::string> appDataFolders(const std::filesystem::path& home, const std::filesystem::path& cacheHome,
                                        const std::filesystem::path& dataHome, const std::filesystem::path& configHome)
{
    std::vector<std::string> folders;
    for (const auto& place : {cacheHome, dataHome, configHome, home / ".var/app", home / "snap"}) {
        std::error_code error;
        const std::string path = place.lexically_normal().string();
        // The check ignores errors, so a missing or unreadable place is skipped. Comparing
        // normalised paths makes two variables naming "/d/x" and "/d/./x" yield one entry.
        if (std::filesystem::is_directory(place, error) && std::find(folders.begin(), folders.end(), path) == folders.end())
            folders.push_back(path);
    }
    return folders;
}

LocalFolders::LocalFolders(const std::atomic<bool>& stop, const sys::SysRoot& root)
    : walk_(stop, sys::MountInfo(root).mountPoints())
{
}

std::vector<std::string> LocalFolders::entries(const std::string& folder)
{
    std::vector<std::string> paths;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing)
        return paths;
    // Avoids a doubled slash: "/" gives "/etc", and "/home" gives "/home/ann". A folder that
    // cannot be opened has already returned an empty list.
    const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
    while (const dirent* entry = ::readdir(listing.get())) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            paths.push_back(prefix + entry->d_name);
    }
    return paths;
}

std::optional<int64_t> LocalFolders::sizeBelow(const std::string& folder) { return walk_.bytesBelow(folder); }

} // namespace orvane
