#pragma once

#include "core/linux/Clock.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane::sys {

// The entries of one directory, listed again only once `relistAfter` has passed on the clock
// since the last listing: for sysfs class directories read every second whose entries come
// and go rarely. With no interval the directory is listed on every call.
class DirectoryListing {
public:
    explicit DirectoryListing(std::filesystem::path dir, const Clock& clock = SystemClock::instance(),
                              std::chrono::nanoseconds relistAfter = {});

    // The entries named prefix<N>suffix, as (N, path) sorted by N.
    std::vector<std::pair<int, std::filesystem::path>> numbered(std::string_view prefix, std::string_view suffix = "");
    // Every entry's name, sorted.
    const std::vector<std::string>& names();

private:
    std::filesystem::path dir_;
    const Clock* clock_;
    std::chrono::nanoseconds relistAfter_;
    std::vector<std::string> names_;
    std::optional<std::chrono::nanoseconds> listedAt_;
};

} // namespace orvane::sys
