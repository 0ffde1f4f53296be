#pragma once

#include <filesystem>
#include <string_view>

namespace orvane::sys {

// The user's home folder: HOME, else the password database's entry, else "/".
std::filesystem::path homeFolder();

// One of the XDG base folders: the variable's value when it holds an absolute path (the XDG
// rules say to ignore a relative one), else `fallback` below the home folder.
std::filesystem::path xdgBaseFolder(const char* variable, std::string_view fallback);

} // namespace orvane::sys
