/*
 * Checks where a store file may be kept, and what reading, writing, keeping aside and removing do
 * with whatever stands at its name. The ownership test works on made-up maps of paths; the others
 * build a real scratch folder for each case, and those that change files compare everything in it
 * with an expected map or an earlier snapshot. In such a map a file shows as its text, a link as
 * "-> " and its target, and a folder or pipe as "(other)". The tests as root use a writer that
 * reports one folder as another user's and one as open to others.
 */
#include "core/store/StoreFile.h"

#include "support/HeardDiagnostics.h"
#include "support/StoreWriters.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

using test::Seen;
using test::writerSeeing;

// The writer answers from a map, so no path here has to exist, and a path the map lacks counts as
// still to be made. For root, one step that another user owns is enough to refuse, wherever on the
// way it lies.
TEST(StoreFolderOwners, RootWritesOnlyWhereEveryStepIsRoots)
{
    const std::map<fs::path, Seen> rootsHome{{"/", 0}, {"/root", 0}, {"/root/.local", 0}, {"/root/.local/state", 0}};
    auto usersHome = rootsHome;
    usersHome.insert({{"/home", 0}, {"/home/u", 1000}, {"/home/u/.local", 1000}, {"/home/u/.local/state", 1000}});
    // Only a step in the middle belongs to user 1000 and the one below it is root's again, so a
    // check of the last folder alone would let this through.
    auto linkedByUser = rootsHome;
    linkedByUser.insert({{"/home", 0}, {"/home/u", 0}, {"/home/u/.local", 1000}, {"/home/u/.local/state", 0}});
    // In a sticky folder others may add names but not rename or remove those of root. So /tmp/r,
    // which is there and root's, is a fit place to go through, while /tmp/Orvane, not yet made, is
    // a name that anyone could take first.
    std::map<fs::path, Seen> sticky{{"/", 0}, {"/tmp", Seen(0, S_IFDIR, 01777)}, {"/tmp/r", 0}};
    struct Case {
        const char* what;
        uid_t uid;
        std::map<fs::path, Seen> owners;
        fs::path folder;
        bool writes;
    };
    for (const Case& c : {
             Case{"root in its own home", 0, rootsHome, "/root/.local/state/Orvane", true},
             Case{"root in its own home, the folder still to make", 0, rootsHome, "/root/.local/state/Orvane/deeper", true},
             Case{"root in a user's home (sudo -E)", 0, usersHome, "/home/u/.local/state/Orvane", false},
             Case{"root with the folder itself another user's", 0, [&] {
                      auto owners = rootsHome;
                      owners["/root/.local/state/Orvane"] = 1000;
                      return owners;
                  }(), "/root/.local/state/Orvane", false},
             Case{"root through a link another user made", 0, linkedByUser, "/home/u/.local/state/Orvane", false},
             Case{"root with a folder on the way others may write in", 0, [&] {
                      auto owners = rootsHome;
                      // Still root's, but with 0777 and no sticky bit anyone could swap the state
                      // folder below it for another.
                      owners["/root/.local"] = Seen(0, S_IFDIR, 0777);
                      return owners;
                  }(), "/root/.local/state/Orvane", false},
             Case{"root with the folder itself open to its group", 0, [&] {
                      auto owners = rootsHome;
                      owners["/root/.local/state"] = Seen(0, S_IFDIR, 0770);
                      return owners;
                  }(), "/root/.local/state", false},
             Case{"root in its own folder below a sticky one others write in", 0, sticky, "/tmp/r/Orvane", true},
             Case{"root making its folder right in a sticky one, where another could take the name first", 0, sticky,
                  "/tmp/Orvane", false},
             Case{"root through its own link to another user's link into a folder of root's", 0, [&] {
                      auto owners = rootsHome;
                      owners.insert({{"/home", 0}, {"/home/u", 1000}, {"/srv", 0}, {"/srv/root-only", 0}});
                      // The way goes from root's link to /home/u/state, and from there by user
                      // 1000's link to /srv/root-only. Where it ends is root's, but user 1000
                      // chose the end.
                      owners["/root/.local/state/Orvane"] = Seen::link(0, "/home/u/state");
                      owners["/home/u/state"] = Seen::link(1000, "/srv/root-only");
                      return owners;
                  }(), "/root/.local/state/Orvane", false},
             Case{"root through its own relative links, all in folders of root's", 0, [&] {
                      auto owners = rootsHome;
                      owners.insert({{"/srv", 0}, {"/srv/state", 0}});
                      // Relative targets count from the folder that holds the link: three steps up
                      // from /root/.local/state is /, which gives /srv/link, and ./state from /srv
                      // gives /srv/state.
                      owners["/root/.local/state/Orvane"] = Seen::link(0, "../../../srv/link");
                      owners["/srv/link"] = Seen::link(0, "./state");
                      return owners;
                  }(), "/root/.local/state/Orvane", true},
             Case{"root through a link of its own to a folder still to make", 0, [&] {
                      auto owners = rootsHome;
                      // The target is not in the map, so the folder asked about comes to
                      // /root/.local/kept/deeper, with both last steps still to make below a
                      // folder of root's.
                      owners["/root/.local/state/Orvane"] = Seen::link(0, "/root/.local/kept");
                      return owners;
                  }(), "/root/.local/state/Orvane/deeper", true},
             Case{"root through a loop of its own links: unusable, not another user's", 0, [&] {
                      auto owners = rootsHome;
                      // The link names itself, so no folder is ever reached. The answer is still
                      // true, because it tells only whether another user has a say on the way.
                      owners["/root/.local/state/Orvane"] = Seen::link(0, "Orvane");
                      return owners;
                  }(), "/root/.local/state/Orvane", true},
             Case{"a user in another user's folder", 1000, [&] {
                      auto owners = usersHome;
                      // The folder belongs to user 2000 and the writer is user 1000, yet the
                      // answer is true: the owners are held against root only.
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


// The bound is small so that cases one byte apart, 64 and 65, are cheap to write out; the tests
// for root also look for their warnings under this area.
constexpr StoreRules smallFile{.maxSize = 64, .area = diag::Area::settings, .unsaved = "nothing is saved"};

StoreRules withLinks(LinkAtName link, AsideCopies asides = AsideCopies::latest)
{
    StoreRules rules = smallFile;
    rules.link = link;
    rules.asides = asides;
    return rules;
}

TEST(StoreFileReading, OnlyAPlainFileWithinTheBoundIsReadAndALinkOnlyWhenFollowed)
{
    using Found = StoreFile::Found;
    struct Case {
        const char* what;
        std::function<void(const test::TempFolder&)> place; // at "file"
        Found asReplaced;
        Found asFollowed;
    };
    // Opening a pipe without a writer blocks and /dev/zero has no end, so a reader that did not
    // look at the kind of file first would hang here. A link to nothing is unreadable when not
    // followed, since the link itself is in the way, but counts as no file when followed.
    const std::vector<Case> cases{
        {"nothing", [](const auto&) {}, Found::nothing, Found::nothing},
        {"a plain file", [](const auto& at) { at.write("file", "{}"); }, Found::text, Found::text},
        {"a file at the bound", [](const auto& at) { at.write("file", std::string(64, 'x')); }, Found::text, Found::text},
        {"a file a byte over", [](const auto& at) { at.write("file", std::string(65, 'x')); }, Found::unreadable, Found::unreadable},
        {"a pipe no one writes", [](const auto& at) { ASSERT_EQ(::mkfifo((at / "file").c_str(), 0600), 0); }, Found::unreadable, Found::unreadable},
        {"a folder", [](const auto& at) { fs::create_directory(at / "file"); }, Found::unreadable, Found::unreadable},
        {"a link to a plain file", [](const auto& at) {
             at.write("kept", "{}");
             fs::create_symlink("kept", at / "file");
         }, Found::unreadable, Found::text},
        {"a link to an endless device", [](const auto& at) { fs::create_symlink("/dev/zero", at / "file"); }, Found::unreadable, Found::unreadable},
        {"a link to a pipe", [](const auto& at) {
             ASSERT_EQ(::mkfifo((at / "pipe").c_str(), 0600), 0);
             fs::create_symlink("pipe", at / "file");
         }, Found::unreadable, Found::unreadable},
        {"a link to nothing yet", [](const auto& at) { fs::create_symlink("far/file", at / "file"); }, Found::unreadable, Found::nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder at;
        c.place(at);
        const auto asReplaced = StoreFile(at / "file", withLinks(LinkAtName::replaced)).read();
        const auto asFollowed = StoreFile(at / "file", withLinks(LinkAtName::followed)).read();
        EXPECT_EQ(asReplaced.found, c.asReplaced);
        EXPECT_EQ(asFollowed.found, c.asFollowed);
        // canonical throws where the path leads to no file, so the text is compared only where one
        // is expected. It resolves the link, and a plain read of the real file gives the words to
        // match.
        if (c.asFollowed == Found::text) {
            EXPECT_EQ(asFollowed.text, sys::readFile(fs::canonical(at / "file")));
        }
    }
}

TEST(StoreFileWriting, ReplacesTheFileWholeAtItsNameOrBesideWhereAFollowedLinkLeads)
{
    struct Case {
        const char* what;
        LinkAtName link;
        const char* name;
        std::function<void(const test::TempFolder&)> place;
        Saved saved;
        std::map<std::string, std::string> after; // everything in the folder afterwards
    };
    const std::vector<Case> cases{
        {"over an old file", LinkAtName::replaced, "file", [](const auto& at) { at.write("file", "old"); }, Saved::written,
         {{"file", "new"}}},
        {"into folders still to make", LinkAtName::followed, "x/y/file", [](const auto&) {}, Saved::written,
         {{"x", "(other)"}, {"x/y", "(other)"}, {"x/y/file", "new"}}},
        {"a followed chain of links", LinkAtName::followed, "file", [](const auto& at) {
             // file leads to middle and middle to synced/real. Both links must still be there
             // afterwards, with only the file at the end replaced.
             fs::create_directory(at / "synced");
             at.write("synced/real", "old");
             fs::create_symlink("synced/real", at / "middle");
             fs::create_symlink("middle", at / "file");
         }, Saved::written, {{"file", "-> middle"}, {"middle", "-> synced/real"}, {"synced", "(other)"}, {"synced/real", "new"}}},
        {"a followed link to nothing yet", LinkAtName::followed, "file", [](const auto& at) {
             fs::create_symlink("synced/real", at / "file");
         }, Saved::written, {{"file", "-> synced/real"}, {"synced", "(other)"}, {"synced/real", "new"}}},
        {"a followed link to a pipe", LinkAtName::followed, "file", [](const auto& at) {
             // The link does not lead to a plain file, so the save puts one in place of the link
             // and leaves the pipe as it was.
             ASSERT_EQ(::mkfifo((at / "pipe").c_str(), 0600), 0);
             fs::create_symlink("pipe", at / "file");
         }, Saved::written, {{"file", "new"}, {"pipe", "(other)"}}},
        {"a link that is not followed", LinkAtName::replaced, "file", [](const auto& at) {
             at.write("system", "root:x:0:0");
             fs::create_symlink("system", at / "file");
         }, Saved::written, {{"file", "new"}, {"system", "root:x:0:0"}}},
        {"a link to nowhere that is not followed", LinkAtName::replaced, "file", [](const auto& at) {
             // far must not be made: the expected map has no entry for it, only the new file where
             // the link was.
             fs::create_symlink("far/away", at / "file");
         }, Saved::written, {{"file", "new"}}},
        {"a file where the folder should be", LinkAtName::followed, "x/file", [](const auto& at) { at.write("x", "in the way"); },
         Saved::failed, {{"x", "in the way"}}},
        {"a folder at the name", LinkAtName::followed, "file", [](const auto& at) { fs::create_directories(at / "file/inside"); },
         Saved::failed, {{"file", "(other)"}, {"file/inside", "(other)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder at;
        c.place(at);
        EXPECT_EQ(StoreFile(at / c.name, withLinks(c.link)).write("new"), c.saved);
        EXPECT_EQ(test::everythingIn(at.path), c.after) << "no temporary file is left, and nothing is made where a link is not followed";
    }
}

TEST(StoreFileAside, AnUnreadableFileIsKeptAsTheRulesSay)
{
    struct Case {
        const char* what;
        AsideCopies asides;
        std::function<void(const test::TempFolder&)> place;
        std::map<std::string, std::string> after;
    };
    // With latest the file stays where it is and file.bad holds the same text; with numbered it is
    // gone from its name afterwards.
    const std::vector<Case> cases{
        {"the latest replacing an older copy", AsideCopies::latest, [](const auto& at) {
             at.write("file.bad", "older");
             at.write("file", "latest");
         }, {{"file", "latest"}, {"file.bad", "latest"}}},
        {"every copy numbered", AsideCopies::numbered, [](const auto& at) {
             // file.bad is taken and must keep its older text, so the new copy goes to the next
             // name, file.bad-2.
             at.write("file.bad", "older");
             at.write("file", "latest");
         }, {{"file.bad", "older"}, {"file.bad-2", "latest"}}},
        {"a link to a pipe, moved aside itself", AsideCopies::numbered, [](const auto& at) {
             // The link itself goes to file.bad and still says pipe; reading through it would
             // block on the pipe, which has no writer.
             ASSERT_EQ(::mkfifo((at / "pipe").c_str(), 0600), 0);
             fs::create_symlink("pipe", at / "file");
         }, {{"file.bad", "-> pipe"}, {"pipe", "(other)"}}},
        {"nothing to keep", AsideCopies::numbered, [](const auto&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder at;
        c.place(at);
        // True also when there is no file: having nothing to keep is not a failure.
        EXPECT_TRUE(StoreFile(at / "file", withLinks(LinkAtName::followed, c.asides)).keepAside());
        EXPECT_EQ(test::everythingIn(at.path), c.after);
    }
}

// Root's scratch tree: "home" is another user's, "open" a folder of root's that others may write
// in, and "secret" a folder of root's alone that the links lead to.
StoreWriter rootIn(const test::TempFolder& at) { return test::rootFindingAnotherUsers(at / "home", {at / "open"}); }

// Reading, clearing leftovers, preparing the folder, keeping aside, writing and removing are tried
// in turn on the same folder, under both link rules. Only a read may give a result, and only of a
// plain file; the tree must be the same after all of them.
TEST(StoreFileAsRoot, InAnotherUsersFolderOrThroughItsLinksOnlyItsPlainFilesAreReadAndNothingIsMadeOrChanged)
{
    struct Case {
        const char* what;
        std::function<void(const test::TempFolder&)> place;
        StoreFile::Found found;
        // This and the two members below hold the values most rows share; only the two rows about
        // root's own folder give others.
        const char* file = "home/config/Orvane/file";
        // What the log says once, after the path `shown`.
        const char* shown = "home/config/Orvane";
        const char* said = "is in a folder of another user";
    };
    // The second file is named like a leftover of a save, so removeLeftovers could take it if it
    // went through the link. root/config is made here to hold the link that each case adds.
    const auto secretFolder = [](const test::TempFolder& at) {
        fs::create_directories(at / "secret");
        at.write("secret/file", "{}");
        at.write("secret/.file.d4E5f6", "part of a save");
        fs::create_directories(at / "root/config");
    };
    const std::vector<Case> cases{
        {"a plain file", [](const auto& at) { at.write("home/config/Orvane/file", "{}"); }, StoreFile::Found::text},
        {"a link to a file of root's", [](const auto& at) {
             at.write("system", "root:x:0:0");
             fs::create_symlink(at / "system", at / "home/config/Orvane/file");
         }, StoreFile::Found::unreadable},
        {"a link to nowhere", [](const auto& at) { fs::create_symlink(at / "far/away/file", at / "home/config/Orvane/file"); },
         StoreFile::Found::unreadable},
        {"no folder yet", [](const auto& at) { fs::remove_all(at / "home/config"); }, StoreFile::Found::nothing},
        {"root's folder a link of root's to another user's link into a folder of root's alone", [&](const auto& at) {
             secretFolder(at);
             // root/config/Orvane leads to home/linked, and that to secret, so the way ends in
             // root's own folder but passes a link in another user's.
             fs::create_symlink(at / "secret", at / "home/linked");
             fs::create_symlink(at / "home/linked", at / "root/config/Orvane");
         }, StoreFile::Found::unreadable, "root/config/Orvane/file", "root/config/Orvane/file", "is reached through a link"},
        {"root's folder a link of root's through a folder others may write in", [&](const auto& at) {
             secretFolder(at);
             fs::create_directories(at / "open");
             fs::create_symlink("../secret", at / "open/linked");
             fs::create_symlink(at / "open/linked", at / "root/config/Orvane");
         }, StoreFile::Found::unreadable, "root/config/Orvane/file", "root/config/Orvane/file", "is reached through a link"},
    };
    for (const LinkAtName link : {LinkAtName::replaced, LinkAtName::followed})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (link == LinkAtName::followed ? ", links followed" : ""));
            test::TempFolder at;
            fs::create_directories(at / "home/config/Orvane");
            at.write("home/config/Orvane/.file.a1B2c3", "part of a save");
            c.place(at);
            const auto before = test::everythingIn(at.path);
            // Listening starts before the StoreFile is made, so the count below covers all that is
            // done with it: six calls, one warning.
            test::HeardDiagnostics log;
            const StoreFile file(at / c.file, withLinks(link, AsideCopies::numbered), rootIn(at));
            EXPECT_EQ(file.read().found, c.found);
            file.removeLeftovers();
            EXPECT_EQ(file.prepareFolder(), StoreFolder::anotherUsers);
            EXPECT_FALSE(file.keepAside());
            EXPECT_EQ(file.write("new"), Saved::refused);
            EXPECT_FALSE(file.remove());
            EXPECT_EQ(test::everythingIn(at.path), before);
            const std::string words = (at / c.shown).string() + " " + c.said;
            EXPECT_EQ(log.count(diag::Area::settings, diag::Severity::warning, words), 1u) << words;
        }
}

// A refused link shows in three ways: the read gives unreadable, the save is refused with the tree
// unchanged, and the log names root/file once. An accepted save must log nothing about another
// user.
TEST(StoreFileAsRoot, ALinkIsFollowedOnlyWhereEveryLinkAndFolderOnTheWayIsRootsAlone)
{
    struct Case {
        const char* what;
        std::function<void(const test::TempFolder&)> place; // what root/file is and leads to
        StoreFile::Found found;
        const char* written; // where a save lands; none when refused
    };
    const std::vector<Case> cases{
        {"one link, root's all the way", [](const auto& at) { fs::create_symlink(at / "secret/file", at / "root/file"); },
         StoreFile::Found::text, "secret/file"},
        {"a chain of root's with relative steps", [](const auto& at) {
             // root/file leads to ../middle/file, that is middle/file, and from there
             // ../secret/./file leads to secret/file. Each target is taken from the folder its
             // link lies in.
             fs::create_directories(at / "middle");
             fs::create_symlink("../secret/./file", at / "middle/file");
             fs::create_symlink("../middle/file", at / "root/file");
         }, StoreFile::Found::text, "secret/file"},
        {"one link into another user's folder", [](const auto& at) {
             at.write("home/file", "{}");
             fs::create_symlink(at / "home/file", at / "root/file");
         }, StoreFile::Found::unreadable, nullptr},
        {"a chain through another user's link", [](const auto& at) {
             fs::create_symlink(at / "secret/file", at / "home/file");
             fs::create_symlink(at / "home/file", at / "root/file");
         }, StoreFile::Found::unreadable, nullptr},
        {"a chain through a link of root's in a folder others may write in", [](const auto& at) {
             fs::create_directories(at / "open");
             // The link and the folder are root's, but others may write in open and could swap the
             // link, so the chain is refused although it ends at secret/file.
             fs::create_symlink(at / "secret/file", at / "open/file");
             fs::create_symlink(at / "open/file", at / "root/file");
         }, StoreFile::Found::unreadable, nullptr},
        {"a link whose way passes another user's folder and comes back", [](const auto& at) {
             // Shortened as text this is ../secret/file and would pass. The steps have to be
             // walked one by one to see that the way enters home.
             fs::create_symlink("../home/../secret/file", at / "root/file");
         }, StoreFile::Found::unreadable, nullptr},
        {"a loop of root's links, replaced as a link to no file is", [](const auto& at) {
             // file leads to loop and loop back to file, so there is no file to read. The save
             // replaces the link root/file itself and is not refused.
             fs::create_symlink("loop", at / "root/file");
             fs::create_symlink("file", at / "root/loop");
         }, StoreFile::Found::unreadable, "root/file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder at;
        fs::create_directories(at / "home");
        fs::create_directories(at / "root");
        fs::create_directories(at / "secret");
        at.write("secret/file", "{}");
        c.place(at);
        const auto before = test::everythingIn(at.path);
        test::HeardDiagnostics log;
        const StoreFile file(at / "root/file", withLinks(LinkAtName::followed), rootIn(at));
        EXPECT_EQ(file.read().found, c.found);
        EXPECT_EQ(file.write("new"), c.written ? Saved::written : Saved::refused);
        if (c.written) {
            // For a link that is followed this is secret/file, so the text must have gone to the
            // end of the chain.
            EXPECT_EQ(at.read(c.written), "new");
            EXPECT_EQ(log.count(diag::Area::settings, diag::Severity::warning, "another user"), 0u);
        } else {
            EXPECT_EQ(test::everythingIn(at.path), before);
            EXPECT_EQ(log.count(diag::Area::settings, diag::Severity::warning, "root/file is reached through a link"), 1u);
        }
    }
}

} // namespace
} // namespace orvane
