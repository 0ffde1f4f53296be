#pragma once

#include "core/linux/FileDescriptor.h"
#include "core/store/StoreFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvane::nettop {

// The folder that keeps what one run of the helper learned for the next: "Orvane" in the
// runtime folder runtimeFolderFor gives `writer` (root's own, run as root with another user's
// XDG_RUNTIME_DIR). None without one, as when XDG_RUNTIME_DIR is unset, empty or not
// absolute: the helper then works without a cache rather than in a shared place such as /tmp.
std::optional<std::filesystem::path> cacheFolderPath(const char* xdgRuntimeDir, const StoreWriter& writer);

// A folder private to this user, held open so that every file in it is reached through the
// folder that was checked. Another user could otherwise plant a link or a crafted file for a
// helper that may run as root.
class CacheFolder {
public:
    // Creates the folder (0700) when it is missing. None when it is a symbolic link, not a
    // folder, not owned by this user or open to others.
    static std::optional<CacheFolder> open(const std::filesystem::path& path);

    CacheFolder(CacheFolder&& other) noexcept = default;
    CacheFolder& operator=(CacheFolder&&) = delete;
    CacheFolder(const CacheFolder&) = delete;

    // The text of a file of ours in the folder; none when it is missing, a link, not a plain
    // file, not ours, open to others or larger than a cache should ever be.
    std::optional<std::string> read(std::string_view name) const;
    // Replaces the file in one step (0600), so that a reader sees the old text or the new.
    bool write(std::string_view name, std::string_view text) const;
    // Removes what writes of the file that were cut short (a helper killed mid-write) left in
    // the folder. The application runs one helper at a time; a helper run by hand beside it
    // may lose a write to this, which costs that run's cache, nothing more.
    void removeLeftovers(std::string_view name) const;

    static constexpr size_t largestFile = 4 << 20;

private:
    explicit CacheFolder(sys::FileDescriptor fd) : fd_(std::move(fd)) {}
    sys::FileDescriptor fd_;
};

// A cache file as a run starts with it: its text, once the leftovers of cut-short writes of it
// are gone. None without a folder, or as read gives none.
std::optional<std::string> openCacheFile(const CacheFolder* folder, std::string_view name);

} // namespace orvane::nettop
