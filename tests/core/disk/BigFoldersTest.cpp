/*
 * Tests the search for big folders against folders held in memory, then the real folder reader and
 * the list of app data places against a temporary tree on disk. In the search, the entries of each
 * top folder are listed and measured, and those at or above the floor come back largest first,
 * fifteen at most. A search that was stopped gives nullopt, which is distinct from an empty list.
 */
#include "core/disk/BigFolders.h"
#include "core/disk/LocalFolders.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <map>

namespace orvane {
namespace {

// Sizes in the search tests are written relative to the program's own floor, so the boundary cases
// stay on the boundary if it changes.
constexpr int64_t floorBytes = bigFolderFloor;

// Folders and sizes held in maps; a folder not listed has no entries, a path not sized
// measures 0. Remembers what was measured.
class FakeFolders final : public FolderSource {
public:
    std::vector<std::string> entries(const std::string& folder) override
    {
        const auto found = listings.find(folder);
        return found == listings.end() ? std::vector<std::string>{} : found->second;
    }
    std::optional<int64_t> sizeBelow(const std::string& folder) override
    {
        // The path is recorded before the stop check, so a measurement that gets stopped still
        // counts as begun.
        measured.push_back(folder);
        if (folder == stopAt)
            return std::nullopt;
        const auto found = sizes.find(folder);
        return found == sizes.end() ? 0 : found->second;
    }

    std::map<std::string, std::vector<std::string>> listings;
    std::map<std::string, int64_t> sizes;
    std::vector<std::string> measured;
    std::string stopAt;
};

TEST(FindBigFolders, KeepsFoldersFromTheFloorUp)
{
    FakeFolders folders;
    // The third entry is given no size, so it measures 0 and drops out along with the one that is
    // a byte short.
    folders.listings["/h/.cache"] = {"/h/.cache/at-floor", "/h/.cache/just-below", "/h/.cache/file"};
    folders.sizes = {{"/h/.cache/at-floor", floorBytes}, {"/h/.cache/just-below", floorBytes - 1}};
    EXPECT_EQ(findBigFolders({"/h/.cache"}, folders, floorBytes), (std::vector<BigFolder>{{"/h/.cache/at-floor", floorBytes}}));
}

TEST(FindBigFolders, ListsTheFifteenLargestAndKeepsTheScanOrderOfEqualSizes)
{
    FakeFolders folders;
    for (int i = 0; i < 20; ++i) {
        const std::string path = "/h/.config/f" + std::to_string(i);
        folders.listings["/h/.config"].push_back(path);
        // The two ties hold the floor plus 1000 and the rest the floor plus their index. After f0
        // and f1 the order is f19, f18 and so on, so position 14 holds f7 and the five folders f2
        // to f6 are cut off.
        folders.sizes[path] = floorBytes + (i < 2 ? 1000 : i); // f0 and f1 tie for the top
    }
    const auto found = findBigFolders({"/h/.config"}, folders, floorBytes);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 15u);
    EXPECT_EQ((*found)[0].path, "/h/.config/f0");
    EXPECT_EQ((*found)[1].path, "/h/.config/f1");
    EXPECT_EQ((*found)[2].path, "/h/.config/f19");
    EXPECT_EQ((*found)[14].path, "/h/.config/f7");
}

TEST(FindBigFolders, PassesOverSkippedTopFoldersByExactName)
{
    FakeFolders folders;
    folders.listings["/lib/Mail"] = {"/lib/Mail/box"};
    folders.listings["/lib/mail"] = {"/lib/mail/box"};
    // The trailing slash must not keep this folder from being recognised as skipped. Its entry has
    // no size and would be missing from the result anyway, so only the list of measured paths
    // proves that it was passed over.
    folders.listings["/lib/Cookies/"] = {"/lib/Cookies/jar"};
    folders.sizes = {{"/lib/Mail/box", floorBytes}, {"/lib/mail/box", floorBytes}};
    const auto found = findBigFolders({"/lib/Mail", "/lib/mail", "/lib/Cookies/", "/lib/empty"}, folders, floorBytes);
    // Mail is skipped and mail is kept, although both hold an entry of the same size: the
    // comparison of names is case-sensitive.
    EXPECT_EQ(found, (std::vector<BigFolder>{{"/lib/mail/box", floorBytes}}));
    EXPECT_EQ(folders.measured, (std::vector<std::string>{"/lib/mail/box"}));
}

TEST(FindBigFolders, AStoppedMeasurementEndsTheSearch)
{
    FakeFolders folders;
    folders.listings["/h/.cache"] = {"/h/.cache/a", "/h/.cache/b", "/h/.cache/c"};
    folders.stopAt = "/h/.cache/b";
    EXPECT_EQ(findBigFolders({"/h/.cache"}, folders, floorBytes), std::nullopt);
    // The search measures a, stops at b and never reaches c. What was found until then is
    // discarded, not returned as a partial list.
    EXPECT_EQ(folders.measured.size(), 2u);
}

TEST(FindBigFolders, NoLibraryGivesAnEmptyList)
{
    FakeFolders folders;
    // The expected value is a list that is present but empty, so a nullopt would fail the
    // comparison.
    EXPECT_EQ(findBigFolders({}, folders, floorBytes), std::vector<BigFolder>{});
}

TEST(AppDataFolders, ListsThePlacesThatExistEachOnce)
{
    test::TempTree tree;
    for (const char* folder : {"/home/u/.cache", "/home/u/.config", "/home/u/snap", "/data"})
        tree.makeDirectory(folder);
    // A plain file at a place where a folder is looked for must not be listed.
    tree.write("/home/u/.var/app", "a file, not a folder");
    const auto at = [&](const char* path) { return tree.root().at(path); };
    EXPECT_EQ(appDataFolders(at("/home/u"), at("/home/u/.cache"), at("/data"), at("/home/u/.config")),
              (std::vector<std::string>{at("/home/u/.cache"), at("/data"), at("/home/u/.config"), at("/home/u/snap")}));
    // Here the third place does not exist and the fourth repeats the first, so only the cache
    // folder and snap remain.
    EXPECT_EQ(appDataFolders(at("/home/u"), at("/home/u/.cache"), at("/home/u/.local/share"), at("/home/u/.cache")),
              (std::vector<std::string>{at("/home/u/.cache"), at("/home/u/snap")}));
}

TEST(LocalFolders, ListsHiddenEntriesAndNothingOfAFile)
{
    test::TempTree tree;
    tree.write("/lib/.hidden/x", "x");
    tree.write("/lib/plain", "x");
    const std::atomic<bool> stop{false};
    LocalFolders folders(stop);
    auto listed = folders.entries(tree.root().at("/lib"));
    // The file system promises no order for directory entries, so they are sorted before the
    // comparison.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{tree.root().at("/lib/.hidden"), tree.root().at("/lib/plain")}));
    EXPECT_TRUE(folders.entries(tree.root().at("/lib/plain")).empty());
    EXPECT_TRUE(folders.entries(tree.root().at("/missing")).empty());
}

// The mount points come from the root's mountinfo, escapes undone; a folder listed there is
// not measured, one beside it is.
TEST(LocalFolders, MeasuresNoMountPointThatMountinfoLists)
{
    test::TempTree tree;
    // The fifth field of each line is the mount point. The kernel writes a space there as a
    // backslash and octal 040, and the doubled backslash in the literal puts exactly that into the
    // file.
    tree.write("/proc/self/mountinfo", "22 1 254:1 / / rw - ext4 /dev/vda1 rw\n"
                                       "40 22 0:50 / /lib/tm rw - tmpfs tmpfs rw\n"
                                       "41 22 0:51 / /lib/with\\040space rw - nfs4 server:/share rw\n");
    for (const char* folder : {"/lib/tm/x", "/lib/with space/x", "/lib/plain/x"})
        tree.write(folder, std::string(100'000, 'x'));
    const std::atomic<bool> stop{false};
    LocalFolders folders(stop, tree.root());
    EXPECT_EQ(folders.sizeBelow(tree.root().at("/lib/tm")), 0);
    EXPECT_EQ(folders.sizeBelow(tree.root().at("/lib/with space")), 0);
    EXPECT_GE(folders.sizeBelow(tree.root().at("/lib/plain")), 100'000);
    // The three files together hold 300,000 bytes. Counting even one of the two mounts would bring
    // the total to at least 200,000, so staying below that shows that both were left out during
    // the walk from their parent too.
    EXPECT_LT(folders.sizeBelow(tree.root().at("/lib")), 200'000);
}

} // namespace
} // namespace orvane
