#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::sys {

// Adds up the space allocated to everything below one folder, the way `du -sx` counts it:
// st_blocks × 512 of every item (folders and symbolic links included, links never followed),
// a file with several names once per measured folder, nothing on another mount (the measured
// folder's own mount is the one of the folder it is in; a folder mounted on after it was listed
// is known again once it is opened), at any depth and under any descriptor limit. Folders that
// cannot be opened or listed are skipped.
class FolderWalk {
public:
    // How a folder below the measured one is opened, as openat(folder, name, flags) does. A
    // seam, so that a test can mount on a folder in the moment between its listing and its
    // opening, as a mount made during a walk would.
    using OpenAt = std::function<int(int folder, const char* name, int flags)>;
    static int openAt(int folder, const char* name, int flags);

    // `stop` is checked between items, so another thread can end a walk at once. The folders of
    // `mountPoints` (paths without links, as mountinfo has them) are known as mounts without a
    // look at them, since looking at a dead network mount hangs.
    explicit FolderWalk(const std::atomic<bool>& stop, std::vector<std::string> mountPoints = {}, OpenAt open = openAt);

    // The bytes below `folder`, not counting the folder itself; 0 when it is not a folder, is a
    // mount point or cannot be opened (a symbolic link is not followed). Nothing once the walk
    // was stopped.
    std::optional<int64_t> bytesBelow(const std::filesystem::path& folder);

private:
    struct Walk;
    const std::atomic<bool>& stop_;
    std::vector<std::string> mountPoints_;
    OpenAt open_;
    std::vector<char> entries_; // one large listing buffer, shared by every level of a walk
};

} // namespace orvane::sys
