/*
 * Tests writeSettingsFile() and resolveLinks() on real files: a write replaces the content whole,
 * creates missing folders, follows links to their end and, when it fails, leaves what was there.
 * Counting a folder's entries afterwards shows whether a temporary file was left behind.
 */
#include "app/settings/SettingsFile.h"
#include "core/history/AtomicFile.h"

#include "core/linux/ReadFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;

void writePlain(const fs::path& path, const std::string& content)
{
    std::ofstream(path) << content;
}

class SettingsFileTest : public testing::Test {
protected:
    fs::path at(const char* name) const { return fs::path(dir.path().toStdString()) / name; }
    std::size_t entries(const fs::path& folder) const
    {
        // Dot files are counted too, so a hidden leftover shows up. A subfolder counts as one
        // entry, whatever it holds.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    QTemporaryDir dir;
};

TEST_F(SettingsFileTest, ReplacesTheContentAndLeavesNoTemporaryFile)
{
    writePlain(at("a.json"), "old");
    ASSERT_TRUE(writeSettingsFile(at("a.json"), "new"));
    EXPECT_EQ(sys::readFile(at("a.json")), "new");
    EXPECT_EQ(entries(at("")), 1u);
}

TEST_F(SettingsFileTest, CreatesTheFileAndItsFolder)
{
    ASSERT_TRUE(writeSettingsFile(at("x/y/a.json"), "{}"));
    EXPECT_EQ(sys::readFile(at("x/y/a.json")), "{}");
}

TEST_F(SettingsFileTest, WritesBesideTheTargetOfALinkChainAndKeepsTheLinks)
{
    fs::create_directories(at("synced"));
    writePlain(at("synced/real.json"), "old");
    // A relative link is read from the folder the link lies in, while the next one is absolute, so
    // the chain covers both kinds.
    fs::create_symlink("synced/real.json", at("middle"));
    fs::create_symlink(at("middle"), at("a.json"));

    ASSERT_TRUE(writeSettingsFile(at("a.json"), "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(at("a.json"))));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(at("middle"))));
    EXPECT_EQ(sys::readFile(at("synced/real.json")), "new");
    EXPECT_EQ(entries(at("synced")), 1u);
    EXPECT_EQ(resolveLinks(at("a.json")), at("synced/real.json"));
}

TEST_F(SettingsFileTest, ADanglingLinkGetsItsTargetCreated)
{
    fs::create_directories(at("synced"));
    fs::create_symlink(at("synced/real.json"), at("a.json"));
    // The link's target does not exist yet, so following the link must not require that its end is
    // there.
    ASSERT_TRUE(writeSettingsFile(at("a.json"), "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(at("a.json"))));
    EXPECT_EQ(sys::readFile(at("synced/real.json")), "new");
}

TEST_F(SettingsFileTest, FailsWithoutTouchingAnythingWhenTheFolderCannotBeMade)
{
    writePlain(at("file"), "in the way");
    // The parent of the path is a plain file, so no folder can be made there and the write must
    // fail before it creates anything.
    EXPECT_FALSE(writeSettingsFile(at("file/a.json"), "new"));
    EXPECT_EQ(sys::readFile(at("file")), "in the way");
}

TEST_F(SettingsFileTest, FailsAndLeavesTheOldEntryWhenTheRenameCannotReplaceIt)
{
    fs::create_directories(at("a.json/inside"));
    // A rename cannot put a plain file in place of a folder, so this write fails only at its last
    // step. The single entry counted below shows that the temporary file was removed again.
    EXPECT_FALSE(writeSettingsFile(at("a.json"), "new"));
    EXPECT_TRUE(fs::is_directory(at("a.json/inside")));
    EXPECT_EQ(entries(at("")), 1u);
}

} // namespace
} // namespace orvane
