// The folder walk on trees built by the test, held against du -sx of the same tree.
#include "core/linux/FolderWalk.h"

#include "tests/support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace orvane::sys {
namespace {

namespace fs = std::filesystem;

int64_t ownBlocks(const fs::path& path)
{
    struct stat status{};
    ::lstat(path.c_str(), &status);
    return static_cast<int64_t>(status.st_blocks) * 512;
}

// What du -sx reports for everything below the folder: its total less the folder's own blocks.
std::optional<int64_t> duBelow(const fs::path& folder)
{
    FILE* du = ::popen(("du -sxB1 '" + folder.string() + "' 2>/dev/null").c_str(), "r");
    if (!du)
        return std::nullopt;
    long long total = -1;
    const int read = std::fscanf(du, "%lld", &total);
    ::pclose(du);
    if (read != 1)
        return std::nullopt;
    return total - ownBlocks(folder);
}

std::optional<int64_t> walk(const fs::path& folder)
{
    const std::atomic<bool> stop{false};
    return FolderWalk(stop).bytesBelow(folder);
}

// Nested folders "d", a file at every tenth, with a side chain "e" at every `sideEvery`th level.
// Made through descriptors, since the paths grow longer than the system takes.
struct Chain {
    int levels = 0;
    int sideEvery = 0;
    int sideLevels = 0;
};

void writeFileAt(int folder, const char* name, size_t bytes)
{
    const int file = ::openat(folder, name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string text(bytes, 'x');
    ASSERT_EQ(::write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(file);
}

void makeChain(int top, const Chain& chain)
{
    int at = ::dup(top);
    for (int level = 0; level < chain.levels && at >= 0; ++level) {
        if (level % 10 == 0)
            writeFileAt(at, "f", 3000 + level % 7 * 1000);
        ::mkdirat(at, "d", 0755);
        if (chain.sideEvery > 0 && level % chain.sideEvery == 0) {
            ::mkdirat(at, "e", 0755);
            const int side = ::openat(at, "e", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            makeChain(side, {.levels = chain.sideLevels});
            ::close(side);
        }
        const int next = ::openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(at);
        at = next;
    }
    ::close(at);
}

// The soft limit on open descriptors lowered for one test.
class SoftDescriptorLimit {
public:
    explicit SoftDescriptorLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~SoftDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    SoftDescriptorLimit(const SoftDescriptorLimit&) = delete;
    SoftDescriptorLimit& operator=(const SoftDescriptorLimit&) = delete;

private:
    rlimit saved_{};
};

class FolderWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        top = tree.root().base / "top";
        outside = tree.root().base / "outside";
        tree.write("/top/a/file", std::string(300'000, 'x'));
        fs::create_hard_link(top / "a/file", top / "a/same-file");  // two names in one folder
        tree.write("/top/b/shared", std::string(200'000, 'x'));
        fs::create_directories(top / "c/deep");
        fs::create_hard_link(top / "b/shared", top / "c/deep/shared"); // and across two folders
        tree.write("/top/.hidden/cache.bin", std::string(50'000, 'x'));
        fs::create_directories(top / "empty");
        fs::create_directory_symlink("../loop-b", top / "loop-a"); // a symbolic link loop
        fs::create_directory_symlink("../loop-a", top / "loop-b");
        fs::create_directory_symlink("..", top / "a/up");
        tree.write("/outside/big", std::string(5'000'000, 'x'));
        fs::create_symlink(outside / "big", top / "big-link"); // counted as the link, not the file
        fs::create_directory_symlink(outside, top / "outside-link");
    }

    test::TempTree tree;
    fs::path top, outside;
};

TEST_F(FolderWalkTest, CountsWhatDuCountsBelowTheFolder)
{
    const auto expected = duBelow(top);
    ASSERT_TRUE(expected);
    EXPECT_EQ(walk(top), *expected);
    EXPECT_LT(*walk(top), 5'000'000); // the big file outside is never reached
}

TEST_F(FolderWalkTest, AFileWithSeveralNamesCountsOncePerMeasuredFolder)
{
    const int64_t shared = ownBlocks(top / "b/shared");
    EXPECT_EQ(walk(top / "b"), shared);
    EXPECT_EQ(walk(top / "c"), ownBlocks(top / "c/deep") + shared);
    EXPECT_EQ(walk(top / "a"), ownBlocks(top / "a/file") + ownBlocks(top / "a/up"));
}

TEST_F(FolderWalkTest, WhatIsNoFolderMeasuresNothing)
{
    for (const fs::path& path : {top / "a/file", top / "loop-a", top / "big-link", top / "outside-link", top / "missing", top / "empty"})
        EXPECT_EQ(walk(path), 0) << path;
}

TEST_F(FolderWalkTest, AnUnreadableFolderIsSkipped)
{
    // Root reads every folder; a file standing where a folder is expected shows the same
    // skip on any machine, and a locked folder shows it when not root.
    tree.write("/top/locked/inside", std::string(400'000, 'x'));
    const int64_t before = *walk(top);
    ::chmod((top / "locked").c_str(), 0);
    const int64_t after = *walk(top);
    ::chmod((top / "locked").c_str(), 0755);
    if (::geteuid() != 0) {
        EXPECT_EQ(after, before - ownBlocks(top / "locked/inside"));
    }
    EXPECT_EQ(walk(top / "locked/inside"), 0);
}

TEST_F(FolderWalkTest, AStoppedWalkGivesNothing)
{
    const std::atomic<bool> stop{true};
    EXPECT_EQ(FolderWalk(stop).bytesBelow(top), std::nullopt);
}

// Deeper than the descriptor limit allows folders to be held open at once, and back up again
// into side chains that are only entered after the deep part below them is done.
TEST_F(FolderWalkTest, CountsTreesOfAnyDepthUnderAnyDescriptorLimit)
{
    struct Case {
        const char* what;
        Chain chain;
        rlim_t softLimit;
    };
    for (const Case& row : {
             Case{"a chain far deeper than the limit", {.levels = 1000}, 128},
             Case{"side chains below levels on the way", {.levels = 300, .sideEvery = 60, .sideLevels = 100}, 128},
             Case{"a limit below what the walk would hold", {.levels = 150, .sideEvery = 30, .sideLevels = 70}, 20},
         }) {
        const fs::path deep = tree.root().base / "deep";
        fs::create_directory(deep);
        const int folder = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        makeChain(folder, row.chain);
        ::close(folder);
        const auto expected = duBelow(deep);
        ASSERT_TRUE(expected) << row.what;
        std::optional<int64_t> walked;
        {
            const SoftDescriptorLimit limit(row.softLimit);
            walked = walk(deep);
        }
        EXPECT_EQ(walked, *expected) << row.what;
        // The standard library's removal stops at the longest path the system takes.
        ASSERT_EQ(std::system(("rm -rf '" + deep.string() + "'").c_str()), 0);
    }
}

// Listed mount points are known by their paths alone: here plain folders stand for mounts
// that would hang at a look, and each is left out whether measured or met below.
TEST_F(FolderWalkTest, ListedMountPointsAreLeftOutWhereverTheyAre)
{
    tree.write("/top/listed/big", std::string(400'000, 'x'));
    const fs::path linked = tree.root().base / "link-to-root"; // the way the tree's own root is reached
    fs::create_directory_symlink(tree.root().base, linked);
    const int64_t listedBlocks = ownBlocks(top / "listed") + ownBlocks(top / "listed/big");
    const int64_t whole = *walk(top);
    const std::atomic<bool> stop{false};
    FolderWalk listing(stop, {fs::canonical(top / "listed").string()});
    struct Case {
        const char* what;
        fs::path folder;
        int64_t expected;
    };
    for (const Case& row : {
             Case{"measured itself", top / "listed", 0},
             Case{"measured through a link on the way", linked / "top/listed", 0},
             Case{"met below the measured folder", top, whole - listedBlocks},
             Case{"met below, measured through a link on the way", linked / "top", whole - listedBlocks},
             Case{"not below the measured folder", top / "a", *walk(top / "a")},
         })
        EXPECT_EQ(listing.bytesBelow(row.folder), row.expected) << row.what;
}

// Writes one line to a file such as /proc/self/uid_map.
bool writeLine(const char* file, const std::string& line)
{
    FILE* out = std::fopen(file, "w");
    if (!out)
        return false;
    const bool written = std::fputs(line.c_str(), out) >= 0;
    return std::fclose(out) == 0 && written;
}

// A mount namespace of this process's own, in which it may mount: root makes one directly,
// another user as root of a user namespace of its own where the system allows that.
bool enterOwnMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0
        && (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeLine("/proc/self/setgroups", "deny")
            || !writeLine("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !writeLine("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")))
        return false;
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Runs `figures` in a child with a mount namespace of its own and gives the line it made; the
// test is skipped where no such namespace can be made without root, and fails where root
// cannot make one.
std::optional<std::string> figuresWithMounts(const std::function<std::optional<std::string>()>& figures)
{
    int results[2];
    if (::pipe(results) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(results[0]);
        if (!enterOwnMountNamespace())
            ::_exit(::geteuid() == 0 ? 78 : 77);
        const auto line = figures();
        if (!line)
            ::_exit(79);
        const bool written = ::write(results[1], line->data(), line->size()) == static_cast<ssize_t>(line->size());
        ::_exit(written ? 0 : 1);
    }
    ::close(results[1]);
    std::string line;
    char buffer[256];
    for (ssize_t length; child > 0 && (length = ::read(results[0], buffer, sizeof buffer)) > 0;)
        line.append(buffer, static_cast<size_t>(length));
    ::close(results[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return std::nullopt;
    if (WEXITSTATUS(status) == 77)
        return "skip";
    return WEXITSTATUS(status) == 0 ? std::optional(line) : std::nullopt;
}

bool mountTmpfs(const fs::path& folder) { return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16m") == 0; }

// A real mount, in a child with a mount namespace of its own: a tmpfs inside the tree is left
// out as du -x leaves it, and so is the tmpfs when it is the measured folder itself, known by
// its mark alone or by mountinfo; a folder inside it is measured within it.
TEST_F(FolderWalkTest, NeverEntersAnotherMount)
{
    const auto line = figuresWithMounts([&]() -> std::optional<std::string> {
        fs::create_directories(top / "mnt");
        if (!mountTmpfs(top / "mnt"))
            return std::nullopt;
        tree.write("/top/mnt/on-tmpfs", std::string(3'000'000, 'x'));
        tree.write("/top/mnt/inner/file", std::string(1'000'000, 'x'));
        fs::create_directory_symlink(top, tree.root().base / "top-link");
        const std::atomic<bool> stop{false};
        FolderWalk listing(stop, {fs::canonical(top / "mnt").string()});
        std::string figures;
        for (const auto figure : {walk(top), duBelow(top), walk(top / "mnt"), walk(tree.root().base / "top-link/mnt"),
                                  listing.bytesBelow(top / "mnt"), walk(top / "mnt/inner")})
            figures += std::to_string(figure.value_or(-1)) + " ";
        return figures;
    });
    ASSERT_TRUE(line) << "the child could not mount a tmpfs";
    if (*line == "skip")
        GTEST_SKIP() << "no mount namespace of our own";
    long long walked = 0, du = 0, mountPoint = 0, throughLink = 0, listed = 0, inside = 0;
    ASSERT_EQ(std::sscanf(line->c_str(), "%lld %lld %lld %lld %lld %lld", &walked, &du, &mountPoint, &throughLink, &listed, &inside), 6);
    EXPECT_EQ(walked, du);
    EXPECT_LT(walked, 3'000'000);
    EXPECT_EQ(mountPoint, 0);
    EXPECT_EQ(throughLink, 0);
    EXPECT_EQ(listed, 0);
    EXPECT_GE(inside, 1'000'000);
}

// A folder listed on the measured filesystem and mounted on before the walk enters it: what
// is opened then is the mounted filesystem's root, which du -x would not count. The walk's
// own way of opening a folder mounts a tmpfs holding a large file on each folder named "late"
// just before it opens it, at any depth.
TEST_F(FolderWalkTest, AFolderMountedOnDuringTheWalkIsLeftOut)
{
    fs::create_directories(top / "late");
    fs::create_directories(top / "c/deep/late");
    const auto line = figuresWithMounts([&]() -> std::optional<std::string> {
        const auto unraced = walk(top);
        bool mounted = true;
        const auto mountFirst = [&](int folder, const char* name, int flags) {
            const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(folder)) / name;
            if (std::string_view(name) == "late" && mountTmpfs(path)) {
                std::ofstream(path / "big") << std::string(2'000'000, 'x');
                mounted = mounted && fs::file_size(path / "big") == 2'000'000;
            } else if (std::string_view(name) == "late") {
                mounted = false;
            }
            return FolderWalk::openAt(folder, name, flags);
        };
        const std::atomic<bool> stop{false};
        const auto raced = FolderWalk(stop, {}, mountFirst).bytesBelow(top);
        if (!mounted)
            return std::nullopt;
        return std::to_string(unraced.value_or(-1)) + " " + std::to_string(raced.value_or(-1));
    });
    ASSERT_TRUE(line) << "the child could not mount a tmpfs";
    if (*line == "skip")
        GTEST_SKIP() << "no mount namespace of our own";
    long long unraced = 0, raced = 0;
    ASSERT_EQ(std::sscanf(line->c_str(), "%lld %lld", &unraced, &raced), 2);
    EXPECT_GT(unraced, 0);
    EXPECT_EQ(raced, unraced);
}

} // namespace
} // namespace orvane::sys
