/*
 * Keeps a sorted list of one directory's entry names and refreshes it on demand; numbered filters
 * what names returns, so both share one cached listing and its age.
 */
#include "core/linux/DirectoryListing.h"

#include "core/linux/Hwmon.h"

#include <algorithm>
#include <system_error>

namespace orvane::sys {

namespace fs = std::filesystem;

DirectoryListing::DirectoryListing(fs::path dir, const Clock& clock, std::chrono::nanoseconds relistAfter)
    : dir_(std::move(dir)), clock_(&clock), relistAfter_(relistAfter)
{
}

const std::vector<std::string>& DirectoryListing::names()
{
    const auto now = clock_->boottime();
    if (!listedAt_ || now - *listedAt_ >= relistAfter_) {
        names_.clear();
        std::error_code error;
        for (fs::directory_iterator it(dir_, error), end; !error && it != end; it.increment(error))
            names_.push_back(it->path().filename().string());
        std::sort(names_.begin(), names_.end());
        // Stamped even when the listing failed, so an unreadable directory too is tried again only
        // after the interval.
        listedAt_ = now;
    }
    return names_;
}

std::vector<std::pair<int, fs::path>> DirectoryListing::numbered(std::string_view prefix, std::string_view suffix)
{
    std::vector<std::pair<int, fs::path>> found;
    for (const auto& name : names()) {
        if (const auto n = numberedName(name, prefix, suffix))
            found.emplace_back(*n, dir_ / name);
    }
    // The names are in text order, where "10" precedes "2", so the numbers need their own sort.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace orvane::sys
