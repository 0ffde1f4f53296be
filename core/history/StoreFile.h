#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace orvane {

// The whole text of a file a store keeps, read only when it is a plain file at the name itself
// of at most maxSize bytes. A link there is not followed, and a pipe, a device or a folder in
// the file's place is not read (nor waited on): those, a larger file and one that cannot be
// opened give nothing, which a store takes as an unreadable file that its next save replaces.
std::optional<std::string> readStoreFile(const std::filesystem::path& file, size_t maxSize);

// Who writes a store's file, and what is found on the way to its folder. A seam, because a
// test cannot make folders of another user.
struct StoreWriter {
    uid_t uid;
    // What lstat finds at a path; nothing when nothing is there.
    std::function<std::optional<struct stat>(const std::filesystem::path&)> look;

    // This process, looking at the real filesystem.
    static StoreWriter running();
};

// Running as root (sudo -E keeps the user's HOME and XDG folders), a store is written only
// where every folder and link on the way is root's: another user's folder could hold a link
// that turns the write into one over a file only root may change. Any other user writes
// wherever the system lets it.
bool mayWriteIn(const std::filesystem::path& folder, const StoreWriter& writer);

enum class StoreFolder {
    ready,
    unusable,     // cannot be made, or is no folder
    anotherUsers, // running as root, on the way through a folder of another user
};

// Makes the folder and any missing folder above it, and tells whether a store's file may be
// written there. Nothing is made where a link leads nowhere, nor anywhere for root in another
// user's folder.
StoreFolder prepareStoreFolder(const std::filesystem::path& folder, const StoreWriter& writer);

} // namespace orvane
