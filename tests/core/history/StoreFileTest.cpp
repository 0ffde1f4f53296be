/*
 * Checks who may write in a store folder, with ownership taken from a map instead of the real
 * disk. Each case builds a StoreWriter from a uid and such a map and asks mayWriteIn about a
 * folder. The cases that must be refused also go through prepareStoreFolder, which has to answer
 * anotherUsers.
 */
#include "core/history/StoreFile.h"

#include <gtest/gtest.h>

#include <map>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// A filesystem of owners only: each path that exists, and who owns it (a link by its own owner).
StoreWriter writerSeeing(uid_t uid, std::map<fs::path, uid_t> owners)
{
    // The lambda holds its own copy of the map, so the writer stays usable after the caller's map
    // is gone.
    return {.uid = uid, .look = [owners](const fs::path& path) -> std::optional<struct stat> {
                const auto found = owners.find(path);
                if (found == owners.end())
                    return std::nullopt;
                // Only the owner is filled in; st_mode stays zero, so nothing here tells a folder
                // from a link.
                struct stat info {};
                info.st_uid = found->second;
                return info;
            }};
}

TEST(StoreFolderOwners, RootWritesOnlyWhereEveryStepIsRoots)
{
    const std::map<fs::path, uid_t> rootsHome{{"/", 0}, {"/root", 0}, {"/root/.local", 0}, {"/root/.local/state", 0}};
    auto usersHome = rootsHome;
    usersHome.insert({{"/home", 0}, {"/home/u", 1000}, {"/home/u/.local", 1000}, {"/home/u/.local/state", 1000}});
    auto linkedByUser = rootsHome;
    // The step below .local is root's again, so a check of the deepest existing folder alone would
    // let this case through.
    linkedByUser.insert({{"/home", 0}, {"/home/u", 0}, {"/home/u/.local", 1000}, {"/home/u/.local/state", 0}});
    struct Case {
        const char* what;
        uid_t uid;
        std::map<fs::path, uid_t> owners;
        fs::path folder;
        bool writes;
    };
    for (const Case& c : {
             // Orvane is absent from rootsHome: a step that does not exist yet does not count
             // against root.
             Case{"root in its own home", 0, rootsHome, "/root/.local/state/Orvane", true},
             Case{"root in its own home, the folder still to make", 0, rootsHome, "/root/.local/state/Orvane/deeper", true},
             Case{"root in a user's home (sudo -E)", 0, usersHome, "/home/u/.local/state/Orvane", false},
             Case{"root with the folder itself another user's", 0, [&] {
                      auto owners = rootsHome;
                      owners["/root/.local/state/Orvane"] = 1000;
                      return owners;
                  }(), "/root/.local/state/Orvane", false},
             Case{"root through a link another user made", 0, linkedByUser, "/home/u/.local/state/Orvane", false},
             Case{"a user in another user's folder", 1000, [&] {
                      // The same mismatch of owners that stops root does not stop uid 1000.
                      auto owners = usersHome;
                      owners["/home/u/.local/state"] = 2000;
                      return owners;
                  }(), "/home/u/.local/state/Orvane", true},
             Case{"a user in their own home", 1000, usersHome, "/home/u/.local/state/Orvane", true},
         }) {
        EXPECT_EQ(mayWriteIn(c.folder, writerSeeing(c.uid, c.owners)), c.writes) << c.what;
        if (!c.writes) { // refused before anything is made, so this looks at nothing real
            EXPECT_EQ(prepareStoreFolder(c.folder, writerSeeing(c.uid, c.owners)), StoreFolder::anotherUsers) << c.what;
        }
    }
}

} // namespace
} // namespace orvane
