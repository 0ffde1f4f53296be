/*
 * Checks that a directory's entries are picked out by prefix and number, and how long one listing
 * is reused. The tests change a temporary tree between calls on the same DirectoryListing, so a
 * stale or a fresh result shows which calls read the directory again. A fake clock moves time
 * without waiting.
 */
#include "core/linux/DirectoryListing.h"

#include "support/FakeClock.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace orvane::sys {
namespace {

using std::chrono::seconds;
using Entries = std::vector<std::pair<int, std::filesystem::path>>;

TEST(DirectoryListing, NumberedEntriesSortedByNumber)
{
    test::TempTree tree;
    for (const char* name : {"thermal_zone10", "thermal_zone2", "cooling_device0", "thermal_zoneX", "policy"})
        tree.makeDirectory(std::string("/sys/class/thermal/") + name);
    const auto dir = tree.root().at("/sys/class/thermal");
    DirectoryListing listing(dir);
    // The order is numeric: as text, thermal_zone10 would come before thermal_zone2. A name with
    // no number after the prefix, such as thermal_zoneX, is dropped.
    EXPECT_EQ(listing.numbered("thermal_zone"), (Entries{{2, dir / "thermal_zone2"}, {10, dir / "thermal_zone10"}}));
    EXPECT_EQ(listing.numbered("cooling_device"), (Entries{{0, dir / "cooling_device0"}}));
}

TEST(DirectoryListing, AMissingDirectoryHasNoEntries)
{
    test::TempTree tree;
    EXPECT_TRUE(DirectoryListing(tree.root().at("/sys/class/hwmon")).numbered("hwmon").empty());
}

TEST(DirectoryListing, ListedAgainOnlyOnceTheIntervalHasPassed)
{
    test::TempTree tree;
    tree.makeDirectory("/sys/class/hwmon/hwmon0");
    const auto dir = tree.root().at("/sys/class/hwmon");
    test::FakeClock clock;
    DirectoryListing listing(dir, clock, seconds(60));
    EXPECT_EQ(listing.numbered("hwmon").size(), 1u);

    tree.makeDirectory("/sys/class/hwmon/hwmon1");
    clock.advance(seconds(59));
    EXPECT_EQ(listing.numbered("hwmon").size(), 1u);
    // The 60 seconds are now exactly reached, which is enough to list again; at 59 the old result
    // still stood.
    clock.advance(seconds(1));
    EXPECT_EQ(listing.numbered("hwmon"), (Entries{{0, dir / "hwmon0"}, {1, dir / "hwmon1"}}));

    // A removal also shows only after a new listing, and the interval now runs from the second
    // one.
    std::filesystem::remove(dir / "hwmon0");
    clock.advance(seconds(60));
    EXPECT_EQ(listing.numbered("hwmon"), (Entries{{1, dir / "hwmon1"}}));
}

TEST(DirectoryListing, WithoutAnIntervalListedOnEveryCall)
{
    test::TempTree tree;
    tree.makeDirectory("/sys/class/hwmon/hwmon0");
    DirectoryListing listing(tree.root().at("/sys/class/hwmon"));
    EXPECT_EQ(listing.numbered("hwmon").size(), 1u);
    tree.makeDirectory("/sys/class/hwmon/hwmon1");
    EXPECT_EQ(listing.numbered("hwmon").size(), 2u);
}

} // namespace
} // namespace orvane::sys
