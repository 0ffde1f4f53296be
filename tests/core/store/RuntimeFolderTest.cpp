#include "core/store/RuntimeFolder.h"

#include "support/HeardDiagnostics.h"
#include "support/StoreWriters.h"

#include <gtest/gtest.h>

#include <map>

namespace orvane {
namespace {

namespace fs = std::filesystem;

using test::Seen;
using test::writerSeeing;

TEST(RuntimeFolder, RootKeepsOutOfAnotherUsersAndTakesItsOwnWhenThereIsOne)
{
    const std::map<fs::path, Seen> system{{"/", {0}}, {"/run", {0}}, {"/run/user", {0}}, {"/run/user/1000", {1000}}};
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
    EXPECT_EQ(runtimeFolderFor("/run/user/1001", root), std::nullopt);
    EXPECT_EQ(heard.count(diag::Area::desktop, diag::Severity::warning, "/run/user/1001 is another user's runtime folder"), 1u);
    EXPECT_EQ(runtimeFolderFor("/run/user/1000", writerSeeing(1000, {})), fs::path("/run/user/1000"));
    EXPECT_EQ(heard.count(diag::Area::desktop, diag::Severity::warning, "runtime folder"), 1u);
}

} // namespace
} // namespace orvane
