/*
 * Runs AppSettings on a real folder, with the local settings.json and the mirrored cloud-kv.json
 * together. Settings are changed through the setters, then checked in the files or in a second
 * AppSettings opened on the same folder. For the other direction a test replaces the cloud file
 * and lets events run until the getters show the new value. Mirroring starts only once sync is on,
 * and changes from the cloud file arrive through the event loop, not while the object is being
 * built.
 */
#include "app/settings/AppSettings.h"

#include "app/settings/AwayFromDefaults.h"
#include "support/EventLoop.h"
#include "core/linux/ReadFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace orvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::settle;
using test::waitUntil;

fs::path expectedFile(const char* name)
{
    return fs::path(ORVANE_FIXTURES_DIR) / "settings" / name;
}

// Every setting, read through its getter.
void expectSameSettings(const AppSettings& a, const AppSettings& b)
{
    EXPECT_EQ(a.iconMode(), b.iconMode());
    EXPECT_EQ(a.miniStyle(), b.miniStyle());
    EXPECT_EQ(a.interval(), b.interval());
    EXPECT_EQ(a.lang(), b.lang());
    EXPECT_EQ(a.tempF(), b.tempF());
    EXPECT_EQ(a.bits(), b.bits());
    EXPECT_EQ(a.enabled(), b.enabled());
    EXPECT_EQ(a.order(), b.order());
    EXPECT_EQ(a.thresholds(), b.thresholds());
    EXPECT_EQ(a.colorBlind(), b.colorBlind());
    EXPECT_EQ(a.theme(), b.theme());
    EXPECT_EQ(a.glyph(), b.glyph());
    EXPECT_EQ(a.notify(), b.notify());
    EXPECT_EQ(a.quietOn(), b.quietOn());
    EXPECT_EQ(a.quietFrom(), b.quietFrom());
    EXPECT_EQ(a.quietTo(), b.quietTo());
    EXPECT_EQ(a.respectFocus(), b.respectFocus());
    EXPECT_EQ(a.ping(), b.ping());
    EXPECT_EQ(a.wifiName(), b.wifiName());
    EXPECT_EQ(a.sync(), b.sync());
}

class SettingsFolderTest : public testing::Test {
protected:
    // A subfolder that does not exist at first, so tests that do not create it also show that the
    // settings can make it.
    fs::path folder() const { return fs::path(dir.path().toStdString()) / "Orvane"; }
    json cloudFile() const
    {
        return decodeStoreFile(sys::readFile(folder() / "cloud-kv.json").value_or("")).value_or(json());
    }
    void replaceCloudFile(const std::string& content) const
    {
        // The text is finished under another name in the same folder and then renamed, so the
        // watch meets a complete file and not one half written. The folder must exist already.
        std::ofstream(folder() / "incoming") << content;
        fs::rename(folder() / "incoming", folder() / "cloud-kv.json");
    }
    QTemporaryDir dir;
};

TEST_F(SettingsFolderTest, LeftoversOfInterruptedWritesGoAtStart)
{
    fs::create_directories(folder());
    // Each name is a dot, a store file's name, a dot and six letters or digits. The ".bak" file
    // below has the same beginning but a shorter ending, and must stay.
    for (const char* name : {".settings.json.Ab12Cd", ".cloud-kv.json.xyzXYZ", ".cloud-kv.seen.000000"})
        std::ofstream(folder() / name) << "part of a write";
    std::ofstream(folder() / ".settings.json.bak") << "the user's";
    std::ofstream(folder() / "settings.json") << R"({"theme": "mono"})";

    auto settings = AppSettings::inFolder(folder());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".settings.json.bak", "settings.json"}));
}

TEST_F(SettingsFolderTest, SettingsSurviveARestart)
{
    {
        auto settings = AppSettings::inFolder(folder());
        settings->setTheme(DotTheme::mono);
        settings->setQuietTo(6);
        settings->setOrder({Module::network});
    }
    auto reopened = AppSettings::inFolder(folder());
    EXPECT_EQ(reopened->theme(), DotTheme::mono);
    EXPECT_EQ(reopened->quietTo(), 6);
    EXPECT_EQ(reopened->order().front(), Module::network);
    EXPECT_FALSE(fs::exists(folder() / "cloud-kv.json")) << "nothing is mirrored while sync is off";
}

// The files other versions of the program read: every setting away from its default, in its
// stored form, byte for byte; and the same values read back from them.
TEST_F(SettingsFolderTest, BothFilesHoldEverySettingInItsStoredForm)
{
    auto settings = AppSettings::inFolder(folder());
    test::setAwayFromDefaults(*settings);
    // Sync is turned on last, after the other settings have their values, so the cloud file can be
    // complete only if turning it on copies what was set before.
    settings->setSync(true);
    settle();
    EXPECT_EQ(sys::readFile(folder() / "settings.json"), sys::readFile(expectedFile("settings.json")));
    EXPECT_EQ(sys::readFile(folder() / "cloud-kv.json"), sys::readFile(expectedFile("cloud-kv.json")));

    const auto reopened = AppSettings::inFolder(folder());
    // Compares through the getters, so this also covers reading each stored form back, which the
    // byte comparison above does not.
    expectSameSettings(*reopened, *settings);
}

TEST_F(SettingsFolderTest, TheMirrorWorksBothWaysThroughTheCloudFile)
{
    auto settings = AppSettings::inFolder(folder());
    settings->setPing(false);
    settings->setSync(true);
    settings->setTheme(DotTheme::soft);
    settle();
    // "ping" was changed before sync went on and is still not in the mirror: like "sync" and
    // "wifiName" it belongs to this computer alone.
    const auto mirrored = cloudFile();
    EXPECT_EQ(mirrored["theme"], json("soft"));
    EXPECT_FALSE(mirrored.contains("ping"));
    EXPECT_FALSE(mirrored.contains("sync"));
    EXPECT_FALSE(mirrored.contains("wifiName"));

    int notices = 0;
    QObject::connect(settings.get(), &AppSettings::changed, [&] { ++notices; });
    auto changed = mirrored;
    changed["theme"] = "mono";
    // A key that is not mirrored, put into the file from outside. It must have no effect, so
    // ping() stays false below even though the theme from the same file is taken.
    changed["ping"] = true;
    replaceCloudFile(changed.dump());
    ASSERT_TRUE(waitUntil([&] { return settings->theme() == DotTheme::mono; }));
    EXPECT_FALSE(settings->ping());
    EXPECT_GT(notices, 0);
    // The foreign "ping" is still in the file too, so the store has neither cleaned it up nor sent
    // its own values back, which could set two computers answering each other.
    EXPECT_EQ(cloudFile(), changed) << "applying a change writes nothing back";
}

TEST_F(SettingsFolderTest, ValuesSyncedWhileTheProgramWasClosedArriveAtStart)
{
    {
        auto settings = AppSettings::inFolder(folder());
        settings->setSync(true);
        settle();
    }
    auto changed = cloudFile();
    // "cpu" is the stored form of Glyph::chip, the value waited for at the end.
    changed["glyph"] = "cpu";
    replaceCloudFile(changed.dump());

    auto settings = AppSettings::inFolder(folder());
    // No events have run since the object was built, so it still gives the old glyph. Listeners
    // can therefore connect first and not miss the change.
    EXPECT_EQ(settings->glyph(), Glyph::pulse) << "nothing is applied while loading";
    ASSERT_TRUE(waitUntil([&] { return settings->glyph() == Glyph::chip; }));
}

} // namespace
} // namespace orvane
