#pragma once

#include <filesystem>
#include <string_view>

namespace orvane {

// The file a chain of symbolic links finally names (it need not exist); a path that is no
// link is returned as it is.
std::filesystem::path resolveLinks(const std::filesystem::path& path);

// Replaces the file's whole content: a temporary file beside the link-resolved target,
// flushed to disk, then renamed over it, so a reader sees the old or the new content and a
// symbolic link keeps pointing where it did. A new file is private to the user; an existing
// one keeps its permissions; a missing folder is created. False, with the old file intact, when any step fails.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view content);

} // namespace orvane
