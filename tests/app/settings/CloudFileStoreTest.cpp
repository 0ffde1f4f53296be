/*
 * Runs CloudFileStore against real files in a temporary folder: a test writes or replaces
 * cloud-kv.json as another program would, then checks what the store returns, what it leaves on
 * disk and how often it reports an external change. The fixture's open() builds a store over the
 * JSON file and its companion cloud-kv.seen, with a callback that raises the shared counter
 * `changes`. Tests that depend on that counter let pending events run through settle() or
 * waitUntil() before comparing it, and several set it back to zero once start-up is over. The
 * remaining cases put damaged, oversized or foreign entries where the files belong and check that
 * they are left alone.
 */
#include "app/settings/CloudFileStore.h"

#include "app/settings/InotifyWatch.h"
#include "core/linux/ReadFile.h"
#include "NestedStoreFile.h"
#include "StoreObstacles.h"
#include "support/EventLoop.h"
#include "support/HeardDiagnostics.h"
#include "support/StoreWriters.h"
#include "support/TempFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::settle;
using test::waitUntil;

class CloudFileStoreTest : public testing::Test {
protected:
    fs::path at(const char* name) const { return fs::path(dir.path().toStdString()) / name; }

    // An empty `folder` stands for the temporary folder itself. With `watched` false the store
    // gets a null watch, so it can learn of outside changes only when it looks at the file itself.
    // The callback captures the fixture, so the returned store must not outlive the test.
    std::unique_ptr<CloudFileStore> open(bool watched = true, const fs::path& folder = {},
                                         StoreWriter writingAs = StoreWriter::running())
    {
        const fs::path in = folder.empty() ? at("") : folder;
        auto store = std::make_unique<CloudFileStore>(in / "cloud-kv.json", in / "cloud-kv.seen",
                                                      watched ? std::make_unique<InotifyWatch>() : nullptr, std::move(writingAs));
        // The callback is attached only after construction, so a change found while the store
        // loads has to be reported later to be counted; the tests of changes at the start depend
        // on this.
        store->onExternalChange([this] { ++changes; });
        return store;
    }

    // Another program writes the file in place.
    void writeInPlace(const fs::path& path, const std::string& content) { std::ofstream(path) << content; }

    // A sync tool replaces the file by renaming a finished one over it.
    void replaceByRename(const fs::path& path, const std::string& content)
    {
        // The temporary file lies beside the target, so the rename stays on one file system and
        // swaps the content in one step: a reader finds the old text or the new, not a part. The
        // name then belongs to a new inode, which a watch tied to the old one would lose.
        auto temporary = path;
        temporary += ".sync-tmp";
        std::ofstream(temporary) << content;
        fs::rename(temporary, path);
    }

    json fileContent(const fs::path& path) const
    {
        // A file that is missing or does not decode gives a null json, which differs from any
        // expected object, so the comparison fails instead of throwing.
        return decodeStoreFile(sys::readFile(path).value_or("")).value_or(json());
    }

    QTemporaryDir dir;
    int changes = 0;
};

TEST_F(CloudFileStoreTest, AWriteReplacesOnlyThisProgramsKeys)
{
    auto store = open(false);
    store->set("theme", "soft");
    // Meanwhile another computer changed "bits" and synced the file here.
    writeInPlace(at("cloud-kv.json"), R"({"theme": "soft", "bits": true})");
    // This store has no watch and has itself written only "theme", so set() must read the file
    // again before writing. Writing from memory alone would drop "bits".
    store->set("glyph", "cpu");
    EXPECT_EQ(fileContent(at("cloud-kv.json")), json::parse(R"({"theme": "soft", "bits": true, "glyph": "cpu"})"));
}

class HalfWrittenCloudFile : public CloudFileStoreTest, public testing::WithParamInterface<const char*> {};

TEST_P(HalfWrittenCloudFile, IsNoChangeAndIsNotWrittenOver)
{
    writeInPlace(at("cloud-kv.json"), R"({"theme": "mono"})");
    auto store = open();
    settle();
    // There was no seen file when the store opened, so the file it found may have counted as a
    // change; only what follows matters here.
    changes = 0;

    writeInPlace(at("cloud-kv.json"), GetParam());
    store->set("bits", true);
    store->synchronize();
    settle();
    // Both set() and synchronize() have met the partial text by now, and it must still be there
    // byte for byte, because the sync tool may be in the middle of writing it.
    EXPECT_EQ(sys::readFile(at("cloud-kv.json")), GetParam());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(readText(store->object("theme")), "mono");
    EXPECT_EQ(store->object("bits"), json(true)) << "the pending value is still this program's";

    // Once the sync tool has finished, the pending key is written.
    replaceByRename(at("cloud-kv.json"), R"({"theme": "classic"})");
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    // The merge takes "theme" from the new file and "bits" from the set() that could not be
    // written earlier. Losing either side would mean a lost setting on one of the computers.
    EXPECT_EQ(fileContent(at("cloud-kv.json")), json::parse(R"({"theme": "classic", "bits": true})"));
    EXPECT_EQ(readText(store->object("theme")), "classic");
}

// An empty file, an object cut off inside a string, and well-formed JSON whose top level is an
// array. The last one shows that parsing alone does not make a file acceptable: it must hold an
// object.
INSTANTIATE_TEST_SUITE_P(Contents, HalfWrittenCloudFile, testing::Values("", "{\"theme\": \"so", "[1, 2]"));

TEST_F(CloudFileStoreTest, AFileNestedTooDeepIsNoChangeAndIsNotWrittenOver)
{
    using test::Nesting;
    for (const auto shape : {Nesting::arrays, Nesting::objects, Nesting::wrappedValues})
        for (const size_t levels : {5000u, 100000u}) {
            SCOPED_TRACE(testing::Message() << "shape " << int(shape) << ", " << levels << " levels");
            const auto text = test::nestedStoreFile(shape, levels);
            writeInPlace(at("cloud-kv.json"), R"({"theme": "mono"})");
            // Opened while the file is still good, so the store has "mono" in memory and must keep
            // it when the deep text takes the file's place.
            auto store = open(false);
            writeInPlace(at("cloud-kv.json"), text);
            store->set("bits", true);
            store->synchronize();
            EXPECT_EQ(sys::readFile(at("cloud-kv.json")), text);
            EXPECT_EQ(readText(store->object("theme")), "mono");

            // Read at the start, it is no change either.
            auto reopened = open(false);
            // This store has met nothing but the deep text, so it has no earlier values to fall
            // back on and "x" must not be found.
            EXPECT_EQ(reopened->object("x"), std::nullopt);
            reopened->set("bits", true);
            EXPECT_EQ(sys::readFile(at("cloud-kv.json")), text);
        }
}

TEST_F(CloudFileStoreTest, AChangeByAnotherProgramArrivesThroughTheWatch)
{
    auto store = open();
    settle();
    // No file exists yet, so opening the store is not a change.
    ASSERT_EQ(changes, 0);

    replaceByRename(at("cloud-kv.json"), R"({"theme": "soft"})");
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(readText(store->object("theme")), "soft");

    // This write goes to the file the rename put in place, so it arrives only if the watch follows
    // the name. Opening the stream also empties the file before the text is written; as an empty
    // file is no change, the count still goes up by one.
    writeInPlace(at("cloud-kv.json"), R"({"theme": "mono"})");
    ASSERT_TRUE(waitUntil([&] { return changes == 2; }));
    EXPECT_EQ(readText(store->object("theme")), "mono");
}

TEST_F(CloudFileStoreTest, OwnWritesAreNotExternalChanges)
{
    auto store = open();
    store->set("theme", "soft");
    store->set("bits", true);
    store->synchronize();
    // Gives the watch time to deliver the events that the two writes caused, which the store must
    // recognise as its own.
    settle();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(fileContent(at("cloud-kv.json")), json::parse(R"({"theme": "soft", "bits": true})"));
}

TEST_F(CloudFileStoreTest, AFileChangedWhileClosedCountsAsOneChangeAtStart)
{
    // The store is a temporary that is destroyed at the end of this statement, so the edit below
    // happens while no store is open.
    open()->set("theme", "soft");
    settle();
    writeInPlace(at("cloud-kv.json"), R"({"theme": "mono"})");

    changes = 0;
    auto store = open();
    // Synchronizing straight after opening may find the same difference that loading found; the
    // two together must still give one report.
    store->synchronize();
    settle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(readText(store->object("theme")), "mono");

    changes = 0;
    // The first store is still open here, so it must have recorded the change on disk already for
    // a second one to know of it.
    auto again = open();
    settle();
    EXPECT_EQ(changes, 0) << "the change has been seen";
}

TEST_F(CloudFileStoreTest, AnUnchangedFileIsNoChangeAtStart)
{
    open()->set("theme", "soft");
    settle();
    changes = 0;
    auto store = open();
    settle();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(readText(store->object("theme")), "soft");
}

TEST_F(CloudFileStoreTest, AFileLinkedIntoASyncedFolderStaysLinkedAndIsWatchedThere)
{
    fs::create_directories(at("Sync"));
    writeInPlace(at("Sync/orvane.json"), "{}");
    fs::create_symlink(at("Sync/orvane.json"), at("cloud-kv.json"));
    auto store = open();
    settle();
    changes = 0;

    // The save has to go to the link's target. Renaming a new file over the link's own name would
    // leave a plain file there and cut the settings off from the synced folder.
    store->set("theme", "soft");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(at("cloud-kv.json"))));
    EXPECT_EQ(fileContent(at("Sync/orvane.json")), json::parse(R"({"theme": "soft"})"));

    // Only the Sync folder changes here. inotify does not look into subfolders, so a watch on the
    // folder that holds the link would hear nothing.
    replaceByRename(at("Sync/orvane.json"), R"({"theme": "mono"})");
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(readText(store->object("theme")), "mono");
}

TEST_F(CloudFileStoreTest, ACloudFileThatIsNoPlainFileOrIsTooLargeIsNoChangeAndIsNotWrittenOver)
{
    for (const auto& obstacle : test::storeObstacles()) {
        SCOPED_TRACE(obstacle.what);
        const fs::path folder = at(obstacle.what);
        fs::create_directories(folder);
        obstacle.place(folder / "cloud-kv.json");
        // Taken after the obstacle is placed and before the store opens, so an equal listing
        // afterwards also shows that no seen file or kept copy was added.
        const auto before = test::everythingIn(folder);
        // Has to listen before the store opens, since the warning may come from the very first
        // read.
        test::HeardDiagnostics log;
        auto store = open(false, folder);
        EXPECT_EQ(store->object("theme"), std::nullopt);
        store->set("bits", true);
        store->synchronize();
        EXPECT_EQ(store->object("bits"), json(true)) << "the pending value waits";
        EXPECT_EQ(test::everythingIn(folder), before);
        // Opening, set() and synchronize() all meet the same obstacle, yet the log must hold the
        // warning once, not once per attempt.
        EXPECT_EQ(log.count(diag::Area::settings, diag::Severity::warning, (folder / "cloud-kv.json").string() + " cannot be read"), 1u);
    }
}

TEST_F(CloudFileStoreTest, ASeenFileThatIsNoPlainFileOrIsTooLargeIsNoneSeen)
{
    for (const auto& obstacle : test::storeObstacles()) {
        SCOPED_TRACE(obstacle.what);
        const fs::path folder = at(obstacle.what);
        fs::create_directories(folder);
        writeInPlace(folder / "cloud-kv.json", R"({"theme": "mono"})");
        obstacle.place(folder / "cloud-kv.seen");
        if (obstacle.device) {
            // Only read: an answer to the change would write the seen file.
            EXPECT_EQ(readText(CloudFileStore(folder / "cloud-kv.json", folder / "cloud-kv.seen", nullptr).object("theme")), "mono");
            continue;
        }
        changes = 0;
        auto store = open(false, folder);
        settle();
        // Without a usable record of what was seen, the content cannot be recognised as known, so
        // it is reported once rather than passed over.
        EXPECT_EQ(changes, 1) << "the file counts as one change at the start";
        EXPECT_EQ(readText(store->object("theme")), "mono");
        store->set("bits", true);
        EXPECT_EQ(fileContent(folder / "cloud-kv.json"), json::parse(R"({"theme": "mono", "bits": true})"));
    }
}

TEST_F(CloudFileStoreTest, RunningAsRootNothingIsMadeReadOrWrittenThroughAnotherUsersFolderOrLinks)
{
    for (const auto& found : test::inAnotherUsersHome()) {
        SCOPED_TRACE(found.what);
        const test::AnotherUsersHome home(found, {"cloud-kv.json", "cloud-kv.seen"});
        auto store = open(true, home.folder(), home.root());
        settle();
        // `theme` is a null pointer where nothing may be read, so it is tested before json() gets
        // it: a string cannot be built from a null pointer.
        EXPECT_EQ(store->object("theme"), found.theme ? MaybeStored(json(found.theme)) : std::nullopt);
        store->set("theme", "soft");
        store->synchronize();
        settle();
        EXPECT_EQ(readText(store->object("theme")), "soft") << "kept in memory";
        // Here each link on the way belongs to root, so the write is followed to its end and the
        // link itself stays. In the other cases the whole scratch folder must be as it was before.
        if (found.landsInSecret) {
            EXPECT_EQ(fileContent(home.at("secret/cloud-kv.json"))["theme"], "soft");
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(home.folder() / "cloud-kv.json")));
            continue;
        }
        EXPECT_TRUE(home.unchanged());
    }
}

} // namespace
} // namespace orvane
