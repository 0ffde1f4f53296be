/*
 * Checks that an atomic write replaces a file whole or fails without leaving anything behind, and
 * that keeping a file aside leaves alone whatever a link leads to. The second test walks a table
 * of cases, each played out by one function in a fresh folder. That function asserts nothing
 * itself but returns its complaints as text, so the same code can run in this process or in a
 * child where link calls are refused, and an empty string means a pass.
 */
#include "core/store/AtomicFile.h"

#include "support/RefusedCalls.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace orvane {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, WritingAtomicallyReplacesTheWholeFile)
{
    test::TempFolder folder;
    // The old text is far longer than the new, so a write that left any of its 10000 bytes behind
    // would show in the read below.
    folder.write("file", std::string(10000, 'x'));
    EXPECT_TRUE(writeFileAtomically(folder / "file", "short"));
    EXPECT_EQ(folder.read("file"), "short");
    // The parent folder does not exist, so the write has to fail; the listing below also shows
    // that neither call left a temporary file.
    EXPECT_FALSE(writeFileAtomically(folder / "missing" / "file", "text"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"file"});
}

// "store" is the folder a file is kept aside in; "outside/secret" a file no one there may read.
struct AsideCase {
    const char* what;
    std::function<void(const test::TempFolder&)> place; // at store/file
    bool withoutSecondNames;                              // link() fails as with a full link count
    bool relinked;                                        // a link at store/file.bad.tmp, made again after each removal
    const char* keptAs;                                   // store/file.bad afterwards; none when nothing is kept
};

std::string faultsKeepingAside(const AsideCase& c)
{
    test::TempFolder at;
    fs::create_directories(at / "store");
    fs::create_directories(at / "outside");
    at.write("outside/secret", "secret");
    ::chmod((at / "outside/secret").c_str(), 0600);
    c.place(at);
    // Taken after the case is set up and before the relinking thread starts, so a later difference
    // comes from keeping the file aside.
    const auto outside = test::everythingIn(at / "outside");
    std::atomic<bool> done = false;
    std::thread relinking;
    if (c.relinked)
        relinking = std::thread([&] {
            // symlink() fails while the name is taken and succeeds once it is free, so its result
            // is ignored and the link is back soon after each removal.
            while (!done)
                ::symlink((at / "outside/secret").c_str(), (at / "store/file.bad.tmp").c_str());
        });
    std::ostringstream faults;
    for (int round = 0; round < (c.relinked ? 300 : 1); ++round) {
        keepFileAside(at / "store/file", at / "store/file.bad");
        struct stat secret {};
        if (test::everythingIn(at / "outside") != outside || ::stat((at / "outside/secret").c_str(), &secret) != 0
            || (secret.st_mode & 07777) != 0600) {
            faults << " the file outside changed in round " << round << ";";
            break;
        }
    }
    // Has to come before the join, as the thread loops until it sees this; leaving the rounds
    // early also passes here.
    done = true;
    if (relinking.joinable())
        relinking.join();
    const auto kept = fs::symlink_status(at / "store/file.bad");
    const std::string keptAs = !fs::exists(kept)       ? "(none)"
                               : fs::is_symlink(kept) ? "-> " + fs::read_symlink(at / "store/file.bad").string()
                                                      : at.read("store/file.bad").value_or("(unreadable)");
    if (c.keptAs && keptAs != c.keptAs)
        faults << " kept as " << keptAs << ";";
    if (keptAs == "secret")
        faults << " the secret was copied;";
    struct stat copy {};
    // lstat looks at the name itself, so a kept link is passed over. The plain file is 0644, and a
    // copy with that mode would give 0644 & 077 = 044 and be reported.
    if (::lstat((at / "store/file.bad").c_str(), &copy) == 0 && S_ISREG(copy.st_mode) && (copy.st_mode & 077) != 0)
        faults << " the copy is open to others;";
    return faults.str();
}

// Keeping a file aside follows no link at either name, whatever stands in its way.
TEST(AtomicFile, KeepingAFileAsideFollowsNoLink)
{
    const auto linkToSecret = [](const test::TempFolder& at) { fs::create_symlink("../outside/secret", at / "store/file"); };
    const auto plainFile = [](const test::TempFolder& at) {
        at.write("store/file", "damaged");
        ::chmod((at / "store/file").c_str(), 0644);
    };
    const AsideCase cases[] = {
        {"a link at the name, kept as a link", linkToSecret, false, false, "-> ../outside/secret"},
        {"a link at the name, with no second name to be had", linkToSecret, true, false, "(none)"},
        {"a plain file, with no second name to be had: copied", plainFile, true, false, "damaged"},
        {"a plain file, a link made again at the temporary name", plainFile, true, true, nullptr},
        {"a link at the name, a link made again at the temporary name", linkToSecret, true, true, nullptr},
    };
    for (const AsideCase& c : cases) {
        const auto run = [&] { return faultsKeepingAside(c); };
        EXPECT_EQ(c.withoutSecondNames ? test::inChildRefusing(test::linkCalls(), EMLINK, run) : run(), "") << c.what;
    }
}

} // namespace
} // namespace orvane
