/*
 * Checks which runtime folder and which session bus socket a process takes, given who it runs as
 * and who owns the folders on the way. The folder tests pass a made-up user and a map from path to
 * owner, so they need neither root nor a real /run. The socket tests use real listening sockets in
 * temporary trees, because what counts there is the kind of thing found at the name "bus". The
 * last one runs only as root, as its socket has to belong to root.
 */
#include "core/store/RuntimeFolder.h"

#include "support/FakeBus.h"
#include "support/HeardDiagnostics.h"
#include "support/StoreWriters.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

using test::Seen;
using test::writerSeeing;

TEST(RuntimeFolder, RootKeepsOutOfAnotherUsersAndTakesItsOwnWhenThereIsOne)
{
    // Each path maps to its owner's uid, and a second value such as S_IFLNK gives the kind of
    // file.
    const std::map<fs::path, Seen> system{{"/", {0}}, {"/run", {0}}, {"/run/user", {0}}, {"/run/user/1000", {1000}}};
    // Works on a copy, so one case cannot change what the next one finds.
    const auto with = [&](fs::path path, Seen found) {
        auto more = system;
        more[path] = found;
        return more;
    };
    struct Case {
        const char* what;
        uid_t uid;
        const char* variable;
        std::map<fs::path, Seen> found;
        std::optional<fs::path> folder;
    };
    // Ownership matters for uid 0 alone: user 2000 still gets /run/user/1000. Root given that same
    // path gets /run/user/0 if the map has it as a folder of root's, and otherwise nothing. With
    // no variable set, root gets nothing even where /run/user/0 exists.
    for (const Case& c : {
             Case{"a user's own", 1000, "/run/user/1000", system, fs::path("/run/user/1000")},
             Case{"unset", 1000, nullptr, system, std::nullopt},
             Case{"empty", 1000, "", system, std::nullopt},
             Case{"not absolute", 1000, "run/user/1000", system, std::nullopt},
             Case{"a user given another's: the system decides", 2000, "/run/user/1000", system, fs::path("/run/user/1000")},
             Case{"root's own", 0, "/run/user/0", with("/run/user/0", {0}), fs::path("/run/user/0")},
             Case{"root given a user's, with one of its own", 0, "/run/user/1000", with("/run/user/0", {0}),
                  fs::path("/run/user/0")},
             Case{"root given a user's, with none of its own", 0, "/run/user/1000", system, std::nullopt},
             Case{"root given a user's, its own being a link", 0, "/run/user/1000", with("/run/user/0", {0, S_IFLNK}),
                  std::nullopt},
             Case{"root given a user's, its own being another user's", 0, "/run/user/1000", with("/run/user/0", {1000}),
                  std::nullopt},
             Case{"root given a folder in a user's home", 0, "/home/u/run", [&] {
                      auto more = with("/home", {0});
                      more["/home/u"] = {1000};
                      return more;
                  }(), std::nullopt},
             Case{"root unset", 0, nullptr, with("/run/user/0", {0}), std::nullopt},
         })
        EXPECT_EQ(runtimeFolderFor(c.variable, writerSeeing(c.uid, c.found)), c.folder) << c.what;
}

TEST(RuntimeFolder, RootSaysOnceWhyItLeavesTheUsersFolder)
{
    const test::HeardDiagnostics heard;
    const auto root = writerSeeing(0, {{"/", {0}}, {"/run", {0}}, {"/run/user", {0}}, {"/run/user/1001", {1001}}});
    EXPECT_EQ(runtimeFolderFor("/run/user/1001", root), std::nullopt);
    // The same question again, so the count of one below shows that a repeat is not logged.
    EXPECT_EQ(runtimeFolderFor("/run/user/1001", root), std::nullopt);
    EXPECT_EQ(heard.count(diag::Area::desktop, diag::Severity::warning, "/run/user/1001 is another user's runtime folder"), 1u);
    // An ordinary user is answered without a warning, though the map knows no owner at all. The
    // shorter text in the count below still matches root's one warning, hence 1 and not 0.
    EXPECT_EQ(runtimeFolderFor("/run/user/1000", writerSeeing(1000, {})), fs::path("/run/user/1000"));
    EXPECT_EQ(heard.count(diag::Area::desktop, diag::Severity::warning, "runtime folder"), 1u);
}

// What a test puts at the name "bus" of a runtime folder.
enum class AtBus { nothing, plainFile, ownSocket, linkToOwnSocket, linkToAnotherSocket };

// The folder's own socket is made beside the name, and for `ownSocket` moved onto it.
void putAtBus(AtBus what, const fs::path& folder, const fs::path& ownSocket, const fs::path& anotherSocket)
{
    const fs::path bus = folder / "bus";
    switch (what) {
    case AtBus::nothing: return;
    case AtBus::plainFile: std::ofstream(bus) << "not a socket"; return;
    // A rename keeps the socket file bound to its listener, so the moved socket is still a live
    // one.
    case AtBus::ownSocket: fs::rename(ownSocket, bus); return;
    case AtBus::linkToOwnSocket: fs::create_symlink(ownSocket, bus); return;
    case AtBus::linkToAnotherSocket: fs::create_symlink(anotherSocket, bus); return;
    }
}

TEST(RuntimeFolder, TheSessionBusIsTheUsersOwnSocketAtItsNameAndNeverALink)
{
    test::TempTree elsewhere;
    const fs::path anotherSocket = elsewhere.root().base / "bus";
    const test::FakeBus another(anotherSocket.string(), test::BusKind::silent);
    // A refusal would prove nothing if the socket linked to were not live.
    ASSERT_TRUE(another.listening());
    const struct {
        const char* what;
        AtBus at;
        bool taken;
    } cases[] = {
        {"nothing", AtBus::nothing, false},
        {"a plain file", AtBus::plainFile, false},
        {"the user's own socket", AtBus::ownSocket, true},
        {"a link to the user's own socket", AtBus::linkToOwnSocket, false},
        {"a link to another socket", AtBus::linkToAnotherSocket, false},
    };
    for (const auto& c : cases) {
        test::TempTree runtime;
        const fs::path folder = runtime.root().base;
        const fs::path ownSocket = folder / "own-socket";
        // Kept in scope so that it listens until the check is over, also after the file has been
        // moved to the name.
        const test::FakeBus own(ownSocket.string(), test::BusKind::silent);
        ASSERT_TRUE(own.listening());
        putAtBus(c.at, folder, ownSocket, anotherSocket);
        const auto expected = c.taken ? std::optional(folder / "bus") : std::nullopt;
        EXPECT_EQ(sessionBusSocket(folder.c_str(), StoreWriter::running()), expected) << c.what;
    }
}

// Run as root with a user's runtime folder (sudo -E): a socket of root's at the name is still
// in a folder where the user may put a bus of theirs in its place.
TEST(RuntimeFolder, RootTakesNoSessionBusFromAnotherUsersFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root makes a socket of root's";
    test::TempTree runtime;
    const fs::path folder = runtime.root().base;
    const test::FakeBus rootsOwn((folder / "bus").string(), test::BusKind::silent);
    ASSERT_TRUE(rootsOwn.listening());
    // Both calls look at the same socket of root's. Only the writer differs, so the refusal in the
    // second comes from the folder's owner and not from the socket's.
    EXPECT_EQ(sessionBusSocket(folder.c_str(), test::rootFindingItsOwn()), folder / "bus");
    EXPECT_EQ(sessionBusSocket(folder.c_str(), test::rootFindingAnotherUsersWithoutASession(folder)), std::nullopt);
}

} // namespace
} // namespace orvane
