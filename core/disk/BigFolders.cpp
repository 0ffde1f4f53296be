/*
 * Ranks what lies two levels below the library by size, asking a FolderSource for both the
 * listings and the sizes, so the choice itself touches no filesystem.
 */
#include "core/disk/BigFolders.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace orvane {

namespace {

constexpr size_t mostListed = 15;

// Folders whose contents are private to the user: never measured.
const std::set<std::string_view> skippedTopFolders = {"Mail",    "Messages", "Safari", "Cookies",
                                                      "Metadata", "Suggestions", "Biome", "Accounts"};

// Trailing slashes are dropped first, so "/x/Mail/" gives "Mail"; "/" alone gives an empty name.
// The result points into the caller's string.
std::string_view lastComponent(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::optional<std::vector<BigFolder>> findBigFolders(const std::vector<std::string>& libraryEntries, FolderSource& source,
                                                     int64_t floor)
{
    std::vector<BigFolder> kept;
    for (const auto& top : libraryEntries) {
        if (skippedTopFolders.contains(lastComponent(top)))
            continue;
        for (const auto& entry : source.entries(top)) {
            // No value means stopped, unlike a size of 0, and discards what was found so far: a
            // partial ranking could miss the largest folder.
            const auto size = source.sizeBelow(entry);
            if (!size)
                return std::nullopt;
            if (*size >= floor)
                kept.push_back({entry, *size});
        }
    }
    // Stable, so equal sizes keep their listing order; sorting before the cut makes it drop the
    // smallest.
    std::stable_sort(kept.begin(), kept.end(), [](const BigFolder& a, const BigFolder& b) { return a.size > b.size; });
    if (kept.size() > mostListed)
        kept.resize(mostListed);
    return kept;
}

} // namespace orvane
