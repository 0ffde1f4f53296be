#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvane::sys {

// Reads a whole procfs, sysfs or plain file with open/read/close. procfs and sysfs files
// report a size of 0, so the file is read until end of file rather than by its size.
// A missing or unreadable file, and an attribute that answers EIO, ENODATA or EAGAIN
// (a sensor that is asleep or unplugged), gives nothing.
std::optional<std::string> readFile(const std::filesystem::path& path);

// The first line of a one-value attribute, without its trailing newline.
std::optional<std::string> readLine(const std::filesystem::path& path);

} // namespace orvane::sys
