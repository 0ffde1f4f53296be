#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace orvane {

// What lstat finds at a path; nothing when nothing is there.
std::optional<struct stat> lookAt(const std::filesystem::path& path);
// What the symbolic link at a path names; nothing when there is none or it cannot be read.
std::optional<std::filesystem::path> linkTargetAt(const std::filesystem::path& path);
// What fstat finds at an open descriptor; `reached` is not looked at.
std::optional<struct stat> lookInto(int fd, const std::filesystem::path& reached);

// Who writes a store's file, and what is found on the way to its folder. A seam, because a
// test cannot make folders or links of another user.
struct StoreWriter {
    uid_t uid;
    // What is at a path, for judging a folder by its name alone.
    std::function<std::optional<struct stat>(const std::filesystem::path&)> look;
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)> readLink = linkTargetAt;
    // What a walk by descriptors finds at what it opened, reached along the link-free path
    // `reached`: the walk that a store's reads and writes go through.
    std::function<std::optional<struct stat>(int fd, const std::filesystem::path& reached)> lookOpen = lookInto;

    // This process, looking at the real filesystem.
    static StoreWriter running();
};

} // namespace orvane
