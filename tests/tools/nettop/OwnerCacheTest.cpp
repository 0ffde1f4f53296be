/*
 * Checks the cache that remembers which process holds which socket inode, so that a later run need
 * not scan /proc again. encodeOwnerMemory and parseOwnerMemory handle its text, cacheFolderPath
 * chooses its place, CacheFolder::open accepts or refuses the folder, and rememberedOwners uses
 * the file or falls back to a scan. The tests build a small /proc and runtime folder in a
 * temporary tree and pass the time in as a number, so none has to wait. Whatever state the cache
 * is in, the owner found must be the same.
 */
#include "tools/nettop/OwnerCache.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace orvane::nettop {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* bootId = "ba8dbb1b-202a-469e-bd96-f1068c2f9a0c";

TEST(OwnerMemory, readsBackWhatItWroteAndRefusesAnythingElse)
{
    // A holder is a pid and a descriptor, so {500, {120, 5}} becomes "500 120 5", and an inode
    // with an empty holder is written with a dash. The time is stored in nanoseconds, and the
    // lines come out in inode order, 7 before 500.
    const OwnerMemory memory{.bootId = bootId, .fullScanAt = 42s, .holders = {{500, {120, 5}}, {7, {}}}};
    const std::string text = encodeOwnerMemory(memory);
    EXPECT_EQ(text, std::string("orvane-nettop-owners 1\nboot ") + bootId + "\nscan 42000000000\n7 -\n500 120 5\n");
    EXPECT_EQ(parseOwnerMemory(text), memory);

    // The same three opening lines as in the good text, so a row that adds to them is refused for
    // what it adds.
    const std::string head = std::string("orvane-nettop-owners 1\nboot ") + bootId + "\nscan 1\n";
    // Cutting three characters off the good text leaves "500 120" as its last line, a holder
    // without its descriptor. The binary row gives its length, 4, because its first byte is a zero
    // that would otherwise end the string.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"another format", "orvane-nettop-owners 2\nboot x\nscan 1\n"},
        {"cut short", text.substr(0, text.size() - 3)},
        {"no scan line", std::string("orvane-nettop-owners 1\nboot ") + bootId + "\n"},
        {"boot id with a newline's worth of junk", "orvane-nettop-owners 1\nboot ../x\nscan 1\n"},
        {"negative scan time", std::string("orvane-nettop-owners 1\nboot ") + bootId + "\nscan -5\n"},
        {"holder without fd", head + "500 120\n"},
        {"pid 0", head + "500 0 3\n"},
        {"negative fd", head + "500 12 -1\n"},
        {"not a number", head + "5x0 12 1\n"},
        {"inode listed twice", head + "500 12 1\n500 13 1\n"},
        {"empty line", head + "\n500 12 1\n"},
        {"binary junk", std::string("\0\xff\x01\n", 4)},
    };
    for (const auto& [what, bad] : damaged)
        EXPECT_FALSE(parseOwnerMemory(bad).has_value()) << what;
}

// Who runs the helper, finding /run/user/1000 the user's and the folders above it root's, and
// /run/user/0 only when root has a session.
StoreWriter runningAs(uid_t uid, bool rootHasASession)
{
    // The answer depends on the path alone, so the cases give the same result for any real user
    // and on any machine.
    return {.uid = uid, .look = [rootHasASession](const fs::path& path) -> std::optional<struct stat> {
                struct stat info {};
                info.st_mode = S_IFDIR | 0700;
                info.st_uid = path == "/run/user/1000" ? 1000 : 0;
                // No value stands for a path that does not exist.
                if (path == "/run/user/0" && !rootHasASession)
                    return std::nullopt;
                return info;
            }};
}

TEST(CacheFolder, livesInARuntimeFolderOfItsOwnOnlyWhenThereIsOne)
{
    // For root, /run/user/1000 belongs to somebody else, so it is passed over for /run/user/0; if
    // that is missing too, there is no cache.
    const struct {
        const char* what;
        const char* variable;
        StoreWriter writer;
        std::optional<fs::path> path;
    } cases[] = {
        {"unset", nullptr, runningAs(1000, false), std::nullopt},
        {"empty", "", runningAs(1000, false), std::nullopt},
        {"not absolute", "run/user/1000", runningAs(1000, false), std::nullopt},
        {"the user's", "/run/user/1000", runningAs(1000, false), fs::path("/run/user/1000/Orvane")},
        {"root with the user's (sudo -E)", "/run/user/1000", runningAs(0, false), std::nullopt},
        {"root with the user's and one of its own", "/run/user/1000", runningAs(0, true), fs::path("/run/user/0/Orvane")},
        {"root with its own", "/run/user/0", runningAs(0, true), fs::path("/run/user/0/Orvane")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cacheFolderPath(c.variable, c.writer), c.path) << c.what;
}

// A runtime folder and a /proc with one process holding socket 500.
class OwnerCacheTree : public ::testing::Test {
protected:
    OwnerCacheTree()
    {
        // This is the form in which /proc shows a socket's descriptor, so a scan finds that
        // process 900 holds inode 500.
        tree.link("/proc/900/fd/3", "socket:[500]");
        tree.makeDirectory("/run/user");
        // Only the parent folder exists at this point; CacheFolder::open has to make the last one.
        folderPath = tree.root().at("/run/user/Orvane");
    }
    fs::path filePath() const { return folderPath / ownerCacheFile; }
    // The folder is opened anew for each run, as by a separate process, so what one run learns
    // reaches the next only through the file. A refused folder is passed on as a null pointer.
    OwnerLookup run(std::chrono::nanoseconds now = 100s) const
    {
        const auto folder = CacheFolder::open(folderPath);
        return rememberedOwners(tree.root(), ::geteuid(), std::vector<uint64_t>{500}, bootId, folder ? &*folder : nullptr, now);
    }
    std::string fileText() const
    {
        std::error_code error;
        // symlink_status does not follow a link at the file's own path, so a link left there
        // counts as no file. The error code keeps a missing path from throwing.
        if (!fs::is_regular_file(fs::symlink_status(filePath(), error)))
            return {};
        std::ifstream in(filePath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test::TempTree tree;
    fs::path folderPath;
};

TEST_F(OwnerCacheTree, createsAPrivateFolderAndFileAndUsesThemNextRun)
{
    EXPECT_TRUE(run().fullScan);
    struct stat folder {}, file {};
    ASSERT_EQ(::lstat(folderPath.c_str(), &folder), 0);
    ASSERT_EQ(::lstat(filePath().c_str(), &file), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    // The mask also covers the set-id and sticky bits, so those would fail the check as well.
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_TRUE(S_ISREG(file.st_mode));
    EXPECT_EQ(file.st_mode & 07777, 0600u);

    // One second later the file alone answers, without looking at a single process.
    const auto warm = run(101s);
    EXPECT_EQ(warm.processesScanned, 0u);
    EXPECT_EQ(warm.owners, (std::unordered_map<uint64_t, int32_t>{{500, 900}}));
}

// Whatever is wrong with the cache, the run finds the owner by scanning, and the file is
// written anew only where it is safe to.
TEST_F(OwnerCacheTree, ignoresACacheItCannotTrust)
{
    const fs::path elsewhere = tree.root().at("/elsewhere");
    fs::create_directories(elsewhere);
    // This memory is valid, only 1 s old at the default time of 100 s, and names the true holder.
    // A run that accepted it would need no full scan, so fullScan shows that it was refused.
    const std::string remembersAnotherHolder = encodeOwnerMemory({.bootId = bootId, .fullScanAt = 99s, .holders = {{500, {900, 3}}}});
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool rewritten; // the file afterwards holds this run's memory
    };
    // A bad file in a good folder is replaced. Nothing is written when the folder itself is
    // refused, and a folder in the file's place stays where it is.
    const std::vector<Case> cases = {
        {"corrupt file", [&] { std::ofstream(filePath()) << "orvane-nettop-owners 1\nboot " << bootId << "\nscan 9\n500 90"; }, true},
        {"from an earlier boot",
         [&] { std::ofstream(filePath()) << "orvane-nettop-owners 1\nboot 00000000-0000\nscan 99000000000\n500 900 3\n"; }, true},
        {"file open to others",
         [&] {
             std::ofstream(filePath()) << remembersAnotherHolder;
             fs::permissions(filePath(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
         },
         true},
        {"file is a symbolic link",
         [&] {
             std::ofstream(elsewhere / "memory") << remembersAnotherHolder;
             fs::create_symlink(elsewhere / "memory", filePath());
         },
         true},
        {"a folder in the file's place", [&] { fs::create_directories(filePath() / "inside"); }, false},
        {"folder is a symbolic link",
         [&] {
             fs::remove_all(folderPath);
             // The target gets owner-only rights, so that the link is what the refusal must rest
             // on.
             fs::permissions(elsewhere, fs::perms::owner_all);
             std::ofstream(elsewhere / ownerCacheFile) << remembersAnotherHolder;
             fs::create_directory_symlink(elsewhere, folderPath);
         },
         false},
        {"folder open to others",
         [&] {
             std::ofstream(filePath()) << remembersAnotherHolder;
             fs::permissions(folderPath, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
         },
         false},
    };
    for (const auto& c : cases) {
        // Removing a link this way deletes the link and not its target, so a case cannot reach
        // into the next. The folder's rights are set explicitly because the umask may leave it
        // open to others, which would get it refused.
        fs::remove_all(folderPath);
        fs::remove_all(elsewhere);
        fs::create_directories(elsewhere);
        fs::create_directories(folderPath);
        fs::permissions(folderPath, fs::perms::owner_all);
        c.spoil();
        const auto lookup = run();
        EXPECT_TRUE(lookup.fullScan) << c.what;
        EXPECT_EQ(lookup.owners, (std::unordered_map<uint64_t, int32_t>{{500, 900}})) << c.what;
        const auto written = parseOwnerMemory(fileText());
        // The planted memories carry other scan times, such as 99 s, so 100 s can only come from
        // this run. Behind a linked folder the planted file still parses, but its 99 s shows that
        // it was left alone.
        EXPECT_EQ(written.has_value() && written->fullScanAt == 100s, c.rewritten) << c.what;
        // Only the case with a linked file creates this target; elsewhere the size is compared
        // with itself. Writing through the link would show, because 100 s in nanoseconds has one
        // digit more than 99 s.
        EXPECT_EQ(std::ifstream(elsewhere / "memory").good() ? fs::file_size(elsewhere / "memory") : remembersAnotherHolder.size(),
                  remembersAnotherHolder.size())
            << c.what << ": the link's target must stay as it was";
    }
}

TEST_F(OwnerCacheTree, ignoresAnotherUsersCache)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand a file to another user";
    run();
    // The content is still good and recent here, so the full scan can only come from the change of
    // owner.
    ASSERT_EQ(::chown(filePath().c_str(), 4242, 4242), 0);
    EXPECT_TRUE(run(101s).fullScan);
    ASSERT_EQ(::chown(folderPath.c_str(), 4242, 4242), 0);
    EXPECT_FALSE(CacheFolder::open(folderPath).has_value());
}

TEST_F(OwnerCacheTree, worksWithoutAFolder)
{
    const auto lookup = rememberedOwners(tree.root(), ::geteuid(), std::vector<uint64_t>{500}, bootId, nullptr, 100s);
    EXPECT_EQ(lookup.owners, (std::unordered_map<uint64_t, int32_t>{{500, 900}}));
    // Only the last folder of the path is ever made; with its parent missing, open gives nothing.
    EXPECT_FALSE(CacheFolder::open(tree.root().at("/missing/Orvane")).has_value());
}

} // namespace
} // namespace orvane::nettop
