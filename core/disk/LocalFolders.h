#pragma once

#include "core/disk/BigFolders.h"
#include "core/linux/FolderWalk.h"
#include "core/linux/SysRoot.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace orvane {

// Where applications keep a user's data on Linux, the folders the big-folder finder measures:
// the cache, data and config base folders (XDG variables when set), Flatpak's per-app folders
// and Snap's; those that exist, each once.
std::vector<std::string> appDataFolders();

// The same places below an explicit home folder and base folders, for tests.
std::vector<std::string> appDataFolders(const std::filesystem::path& home, const std::filesystem::path& cacheHome,
                                        const std::filesystem::path& dataHome, const std::filesystem::path& configHome);

// The finder's folders on this machine's filesystem; measurements stop once `stop` is set. The
// mount points to leave alone are those of `root`'s mountinfo when the finder starts.
class LocalFolders final : public FolderSource {
public:
    explicit LocalFolders(const std::atomic<bool>& stop, const sys::SysRoot& root = {});

    std::vector<std::string> entries(const std::string& folder) override;
    std::optional<int64_t> sizeBelow(const std::string& folder) override;

private:
    sys::FolderWalk walk_;
};

} // namespace orvane
