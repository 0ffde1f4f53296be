/*
 * Runs JsonFileStore against real files in a temporary folder, mostly by writing through one store
 * and reading back through a second one, which can know the values only from disk. A file that
 * cannot be used must read as empty, stay untouched while it is only read, and be moved to a
 * ".bad" name when the first set() comes. The later cases put pipes, folders, devices, oversized
 * files and links in another user's home at the file's name, and also check that the log warns
 * once instead of at each access.
 */
#include "app/settings/JsonFileStore.h"

#include "core/linux/ReadFile.h"
#include "NestedStoreFile.h"
#include "StoreObstacles.h"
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

class JsonFileStoreTest : public testing::Test {
protected:
    fs::path at(const char* name) const { return fs::path(dir.path().toStdString()) / name; }
    void writePlain(const char* name, const std::string& content) { std::ofstream(at(name)) << content; }
    QTemporaryDir dir;
};

TEST_F(JsonFileStoreTest, AMissingFileIsAnEmptyStoreAndIsNotCreatedByReading)
{
    JsonFileStore store(at("settings.json"));
    EXPECT_EQ(store.object("theme"), std::nullopt);
    EXPECT_FALSE(fs::exists(at("settings.json")));
}

TEST_F(JsonFileStoreTest, EveryWriteReachesTheFileWithItsType)
{
    {
        // This store is gone at the end of the block, so the one opened after it gets the values
        // from the file alone.
        JsonFileStore store(at("settings.json"));
        store.set("interval", 3.0);
        store.set("quietFrom", 22);
        store.set("thresholds", bytesValue("{}"));
    }
    JsonFileStore reopened(at("settings.json"));
    // 3.0 must keep its decimal point in the file: written as 3 it would come back as an integer,
    // and the stored type would have changed.
    EXPECT_TRUE(reopened.object("interval")->is_number_float());
    EXPECT_EQ(readStrictInteger(reopened.object("quietFrom")), 22);
    EXPECT_EQ(readBytes(reopened.object("thresholds")), "{}");
}

TEST_F(JsonFileStoreTest, KeepsALinkedFileLinked)
{
    fs::create_directories(at("dotfiles"));
    writePlain("dotfiles/settings.json", R"({"theme": "mono"})");
    fs::create_symlink(at("dotfiles/settings.json"), at("settings.json"));

    JsonFileStore store(at("settings.json"));
    EXPECT_EQ(readText(store.object("theme")), "mono");
    store.set("theme", "soft");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(at("settings.json"))));
    // Read through the target's own path, not the link, which shows that the write reached the
    // linked file.
    EXPECT_EQ(readText(JsonFileStore(at("dotfiles/settings.json")).object("theme")), "soft");
}

class DamagedSettingsFile : public JsonFileStoreTest, public testing::WithParamInterface<const char*> {};

TEST_P(DamagedSettingsFile, ReadsAsEmptyAndIsKeptAsideBeforeTheFirstWrite)
{
    writePlain("settings.json", GetParam());
    JsonFileStore store(at("settings.json"));
    EXPECT_EQ(store.object("theme"), std::nullopt);
    EXPECT_EQ(sys::readFile(at("settings.json")), GetParam()) << "reading must not touch the file";

    // The first write is what moves the damaged file aside. Its bytes must be kept exactly, since
    // they may be all that is left of the user's settings.
    store.set("theme", "soft");
    EXPECT_EQ(sys::readFile(at("settings.json.bad")), GetParam());
    EXPECT_EQ(readText(JsonFileStore(at("settings.json")).object("theme")), "soft");
}

// The array and the number are valid JSON but no object, and the last value puts bytes that are
// not valid UTF-8 before one. All of them must be treated like the text that is cut off.
INSTANTIATE_TEST_SUITE_P(Contents, DamagedSettingsFile,
                         testing::Values("", "{\"theme\": \"mo", "[\"theme\"]", "42", "\xff\xfe{}"));

TEST_F(JsonFileStoreTest, AFileNestedTooDeepReadsAsEmptyAndIsKeptAside)
{
    using test::Nesting;
    for (const auto shape : {Nesting::arrays, Nesting::objects, Nesting::wrappedValues})
        for (const size_t levels : {5000u, 100000u}) {
            SCOPED_TRACE(testing::Message() << "shape " << int(shape) << ", " << levels << " levels");
            // Each pass needs the ".bad" name free. With the copy from the pass before still
            // there, the next would go to ".bad-2" and the comparison below would read the wrong
            // text. On the first pass there is nothing to remove, which is no error.
            fs::remove(at("settings.json.bad"));
            const auto text = test::nestedStoreFile(shape, levels);
            writePlain("settings.json", text);
            JsonFileStore store(at("settings.json"));
            EXPECT_EQ(store.object("x"), std::nullopt);
            store.set("theme", "soft");
            EXPECT_EQ(sys::readFile(at("settings.json.bad")), text);
            EXPECT_EQ(readText(JsonFileStore(at("settings.json")).object("theme")), "soft");
        }
}

TEST_F(JsonFileStoreTest, AnOlderKeptCopyIsNotOverwritten)
{
    writePlain("settings.json.bad", "first damage");
    writePlain("settings.json", "second damage");
    JsonFileStore store(at("settings.json"));
    store.set("bits", true);
    EXPECT_EQ(sys::readFile(at("settings.json.bad")), "first damage");
    // The first free name is taken: ".bad" is in use, so the copy gets "-2" and both damaged texts
    // survive.
    EXPECT_EQ(sys::readFile(at("settings.json.bad-2")), "second damage");
}

TEST_F(JsonFileStoreTest, AnUnreadableEntryIsMovedAsideNotDestroyed)
{
    // A folder in the file's place cannot be read as a file (permissions prove nothing as root).
    fs::create_directories(at("settings.json/kept"));
    JsonFileStore store(at("settings.json"));
    EXPECT_EQ(store.object("theme"), std::nullopt);
    store.set("theme", "soft");
    // The folder was renamed whole, so what was inside it has moved along.
    EXPECT_TRUE(fs::is_directory(at("settings.json.bad/kept")));
    EXPECT_EQ(readText(JsonFileStore(at("settings.json")).object("theme")), "soft");
}

TEST_F(JsonFileStoreTest, ADamagedFileIsMovedAsideOnlyOnce)
{
    writePlain("settings.json", "garbage");
    JsonFileStore store(at("settings.json"));
    store.set("bits", true);
    // By now the file is the one this store wrote, so the second write must replace it and not
    // move it aside as well.
    store.set("tempF", true);
    EXPECT_EQ(sys::readFile(at("settings.json.bad")), "garbage");
    EXPECT_FALSE(fs::exists(at("settings.json.bad-2")));
    JsonFileStore reopened(at("settings.json"));
    EXPECT_EQ(reopened.object("bits"), json(true));
    EXPECT_EQ(reopened.object("tempF"), json(true));
}

TEST_F(JsonFileStoreTest, WhatIsNoPlainFileOrIsTooLargeReadsAsTheDefaultsAndSaysSoOnce)
{
    for (const auto& obstacle : test::storeObstacles()) {
        SCOPED_TRACE(obstacle.what);
        const fs::path file = at(obstacle.what) / "settings.json";
        fs::create_directories(file.parent_path());
        obstacle.place(file);
        test::HeardDiagnostics log;
        JsonFileStore store(file);
        EXPECT_EQ(store.object("theme"), std::nullopt);
        EXPECT_EQ(log.count(diag::Area::settings, diag::Severity::warning, file.string() + " cannot be read"), 1u);
        if (obstacle.device)
            continue;

        store.set("bits", true);
        // symlink_status() looks at the entry itself and does not open it. That matters because
        // the kept entry may be the pipe, where opening it to read would wait for a writer.
        EXPECT_TRUE(fs::exists(fs::symlink_status(file.string() + ".bad"))) << "kept aside as a damaged file is";
        EXPECT_EQ(JsonFileStore(file).object("bits"), json(true));
    }
}

TEST_F(JsonFileStoreTest, RunningAsRootChangesLastForTheRunWhereTheFolderOrAChainOfLinksIsAnotherUsers)
{
    for (const auto& found : test::inAnotherUsersHome()) {
        SCOPED_TRACE(found.what);
        const test::AnotherUsersHome home(found, {"settings.json"});
        test::HeardDiagnostics log;
        JsonFileStore store(home.folder() / "settings.json", home.root());
        EXPECT_EQ(store.object("theme"), found.theme ? MaybeStored(json(found.theme)) : std::nullopt);
        store.set("theme", "soft");
        // A second write, so that the single warning expected below shows that it is not repeated
        // for each set().
        store.set("bits", true);
        EXPECT_EQ(readText(store.object("theme")), "soft") << "kept in memory";
        if (found.landsInSecret) {
            EXPECT_EQ(readText(JsonFileStore(home.at("secret/settings.json")).object("theme")), "soft");
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(home.folder() / "settings.json")));
            // Links that are root's all the way are followed as usual, so nothing may be said
            // about another user.
            EXPECT_EQ(log.count(diag::Area::settings, diag::Severity::warning, "another user"), 0u);
            continue;
        }
        EXPECT_TRUE(home.unchanged());
        // `said` tells the two refusals apart: the folder itself is another user's, or it is
        // reached through a link that cannot be relied on.
        EXPECT_EQ(log.count(diag::Area::settings, diag::Severity::warning, found.said), 1u);
    }
}

} // namespace
} // namespace orvane
