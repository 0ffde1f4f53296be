#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace orvane {

// Tells when a file in a folder was written, created, or renamed into place (sync tools
// replace a file by renaming a new one over it, so the folder is watched, not the file).
class FileWatch {
public:
    virtual ~FileWatch() = default;
    // Calls onChange on the main thread for changes of the file `name` in `folder`;
    // false when the folder cannot be watched.
    virtual bool watch(const std::filesystem::path& folder, const std::string& name,
                       std::function<void()> onChange) = 0;
};

} // namespace orvane
