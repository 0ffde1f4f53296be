#pragma once

#include <filesystem>
#include <string_view>

namespace orvane {

// Replaces a settings file's whole content atomically. A symbolic link (a file kept in a
// dotfiles repository or linked into a synced folder) is followed and the new file is
// written beside its target, so the link survives; a missing folder is created. False, with
// the old file intact, when the write fails.
bool writeSettingsFile(const std::filesystem::path& path, std::string_view content);

} // namespace orvane
