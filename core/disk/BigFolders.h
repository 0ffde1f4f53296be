#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// A folder found big enough to list, and the bytes allocated below it.
struct BigFolder {
    std::string path; // as the filesystem spells it: bytes, not necessarily UTF-8
    int64_t size = 0;

    bool operator==(const BigFolder&) const = default;
};

// The two things the big-folder finder asks of the filesystem.
class FolderSource {
public:
    virtual ~FolderSource() = default;

    // The full paths of a folder's entries in listing order, hidden ones included; empty when
    // the folder cannot be listed or is no folder.
    virtual std::vector<std::string> entries(const std::string& folder) = 0;

    // The bytes allocated below a folder at any depth, not counting the folder itself; nothing
    // when the measurement was stopped.
    virtual std::optional<int64_t> sizeBelow(const std::string& folder) = 0;
};

// The floor the disk page asks for: 5 GB.
inline constexpr int64_t bigFolderFloor = 5'000'000'000;

// Measures each folder two levels below the library (whose entries are `libraryEntries`; the
// top-level names of the skip list are passed over) and gives those of at least `floor`
// bytes, largest first, at most fifteen. Nothing when a measurement was stopped.
std::optional<std::vector<BigFolder>> findBigFolders(const std::vector<std::string>& libraryEntries, FolderSource& source,
                                                     int64_t floor);

} // namespace orvane
