/*
 * Checks how settings load, save and travel between a local store and a cloud store, with fakes
 * that record each write. A test seeds the initial stores, calls create() and then compares the
 * getters with the recorded writes and synchronisations. Loading, assigning and pulling from the
 * cloud follow different rules, and the two case tables set out how values of a wrong type or an
 * unknown name are treated in the first and the last. The order of writes is checked too, since
 * the mirrored keys are pushed and pulled in a fixed sequence.
 */
#include "app/settings/AppSettings.h"

#include "app/settings/SettingsRules.h"
#include "app/settings/AwayFromDefaults.h"
#include "app/settings/FakeStores.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvane {
namespace {

using nlohmann::json;
using test::customThresholds;
using test::FakeCloudStore;
using test::FakeStore;

// What enabled() gives by default and falls back to when the stored list cannot be read.
const std::set<Module> allSix{allModules.begin(), allModules.end()};
// The default order, also used as the fallback for an unreadable list.
const std::vector<Module> caseOrder{allModules.begin(), allModules.end()};

class AppSettingsTest : public testing::Test {
protected:
    // Builds the settings from copies of the initial stores, so seeding must come first; a later
    // change to initialLocal or initialCloud needs another call. Each call replaces the previous
    // object, which leaves references from earlier calls invalid.
    AppSettings& create()
    {
        auto ownedLocal = std::make_unique<FakeStore>(initialLocal);
        auto ownedCloud = std::make_unique<FakeCloudStore>();
        ownedCloud->store.values = initialCloud;
        // The pointers are taken before the move below empties the two owners.
        local = ownedLocal.get();
        cloud = ownedCloud.get();
        settings = std::make_unique<AppSettings>(std::move(ownedLocal), std::move(ownedCloud));
        return *settings;
    }

    FakeStore initialLocal;
    std::map<std::string, StoredValue> initialCloud;
    // Not owned: both fakes belong to the settings object and live as long as it does. They are
    // null until create() is called.
    FakeStore* local = nullptr;
    FakeCloudStore* cloud = nullptr;
    std::unique_ptr<AppSettings> settings;
};

TEST_F(AppSettingsTest, AnEmptyStoreGivesTheDefaultsAndNothingIsWritten)
{
    const auto& s = create();
    EXPECT_EQ(s.iconMode(), IconMode::traffic);
    EXPECT_EQ(s.miniStyle(), MiniStyle::both);
    EXPECT_EQ(s.interval(), 1.0);
    EXPECT_EQ(s.lang(), Lang::automatic);
    EXPECT_FALSE(s.tempF());
    EXPECT_FALSE(s.bits());
    EXPECT_EQ(s.enabled(), allSix);
    EXPECT_EQ(s.order(), caseOrder);
    EXPECT_EQ(s.thresholds(), Thresholds{});
    EXPECT_FALSE(s.colorBlind());
    EXPECT_EQ(s.theme(), DotTheme::classic);
    EXPECT_EQ(s.glyph(), Glyph::pulse);
    EXPECT_TRUE(s.notify());
    EXPECT_FALSE(s.quietOn());
    EXPECT_EQ(s.quietFrom(), 23);
    EXPECT_EQ(s.quietTo(), 8);
    EXPECT_TRUE(s.respectFocus());
    EXPECT_TRUE(s.ping());
    EXPECT_FALSE(s.wifiName());
    EXPECT_FALSE(s.sync());
    // Defaults stay in memory. Saving them at load would make them look like choices of the user,
    // and turning sync on would then push them.
    EXPECT_TRUE(local->writes.empty());
    EXPECT_TRUE(cloud->store.writes.empty());
    EXPECT_EQ(cloud->synchronizations, 0);
}

// One stored value under one key, with a check on the settings loaded from it. The expectation is
// used just in the failure message.
struct LoadCase {
    const char* key;
    StoredValue stored;
    std::function<bool(const AppSettings&)> holds;
    const char* expectation;
};

TEST_F(AppSettingsTest, EachSettingLoadsByItsRule)
{
    using S = const AppSettings&;
    // The rules differ by key. The number 1 and the text "yes" turn tempF on, while notify and
    // ping ignore 0 and stay on, because they accept nothing but a real Boolean. The hours are
    // strict as well: 22 loads, but 22.0 gives the default 23. The interval takes integers and
    // floats of whatever size, even 0.
    const std::vector<LoadCase> cases{
        {"iconMode", "mini", [](S s) { return s.iconMode() == IconMode::mini; }, "mini"},
        {"iconMode", "Mini", [](S s) { return s.iconMode() == IconMode::traffic; }, "case-sensitive"},
        {"iconMode", 2, [](S s) { return s.iconMode() == IconMode::traffic; }, "no text"},
        {"miniStyle", "graph", [](S s) { return s.miniStyle() == MiniStyle::graph; }, "graph"},
        {"miniStyle", "bars", [](S s) { return s.miniStyle() == MiniStyle::both; }, "other text"},
        {"interval", 3, [](S s) { return s.interval() == 3.0; }, "integer"},
        {"interval", 0.5, [](S s) { return s.interval() == 0.5; }, "float"},
        {"interval", 0, [](S s) { return s.interval() == 0.0; }, "no range check"},
        {"interval", "3", [](S s) { return s.interval() == 1.0; }, "text"},
        {"interval", true, [](S s) { return s.interval() == 1.0; }, "Boolean"},
        {"lang", "ru", [](S s) { return s.lang() == Lang::ru; }, "ru"},
        {"lang", "auto", [](S s) { return s.lang() == Lang::automatic; }, "auto"},
        {"lang", "de", [](S s) { return s.lang() == Lang::automatic; }, "unknown"},
        {"tempF", true, [](S s) { return s.tempF(); }, "true"},
        {"tempF", 1, [](S s) { return s.tempF(); }, "Boolean reading of 1"},
        {"tempF", "yes", [](S s) { return s.tempF(); }, "Boolean reading of yes"},
        {"tempF", "no", [](S s) { return !s.tempF(); }, "Boolean reading of no"},
        {"bits", true, [](S s) { return s.bits(); }, "true"},
        {"enabled", json::array(), [](S s) { return s.enabled().empty() && s.visibleModules().empty(); }, "empty"},
        {"enabled", {"disk", "nope", "cpu"},
         [](S s) { return s.enabled() == std::set<Module>{Module::cpu, Module::disk}; }, "unknown dropped"},
        {"enabled", {"disk", 1}, [](S s) { return s.enabled() == allSix; }, "non-text element"},
        {"enabled", "disk", [](S s) { return s.enabled() == allSix; }, "no list"},
        {"order", {"disk", "cpu"},
         [](S s) {
             // The stored modules keep their places at the front and the missing ones are added
             // behind them, so a module absent from an old list still gets a position.
             return s.order() == std::vector<Module>{Module::disk, Module::cpu, Module::memory, Module::battery,
                                                     Module::network, Module::sensors};
         },
         "completed"},
        {"order", {"disk", "gpu"},
         [](S s) {
             // Dropping the unknown name leaves just disk. Completion then adds cpu first among
             // the rest, which gives the same order as the case above.
             return s.order() == std::vector<Module>{Module::disk, Module::cpu, Module::memory, Module::battery,
                                                     Module::network, Module::sensors};
         },
         "unknown dropped, completed"},
        {"order", {"disk", 2}, [](S s) { return s.order() == caseOrder; }, "non-text element"},
        {"thresholds", bytesValue(""), [](S s) { return s.thresholds() == Thresholds{}; }, "empty bytes"},
        {"thresholds", bytesValue(encodeThresholds(customThresholds())),
         [](S s) { return s.thresholds() == customThresholds(); }, "stored form"},
        {"thresholds", encodeThresholds(customThresholds()), [](S s) { return s.thresholds() == Thresholds{}; },
         "text instead of bytes"},
        {"colorBlind", true, [](S s) { return s.colorBlind(); }, "true"},
        {"theme", "soft", [](S s) { return s.theme() == DotTheme::soft; }, "soft"},
        {"theme", "dark", [](S s) { return s.theme() == DotTheme::classic; }, "unknown"},
        {"glyph", "gauge.medium", [](S s) { return s.glyph() == Glyph::gauge; }, "symbol name"},
        {"glyph", "gauge", [](S s) { return s.glyph() == Glyph::pulse; }, "case name"},
        {"notify", false, [](S s) { return !s.notify(); }, "false"},
        {"notify", 0, [](S s) { return s.notify(); }, "no Boolean"},
        {"notify", "false", [](S s) { return s.notify(); }, "text"},
        {"quietOn", true, [](S s) { return s.quietOn(); }, "true"},
        {"quietFrom", 22, [](S s) { return s.quietFrom() == 22; }, "integer"},
        {"quietFrom", 22.0, [](S s) { return s.quietFrom() == 23; }, "float"},
        {"quietFrom", "22", [](S s) { return s.quietFrom() == 23; }, "text"},
        {"quietTo", 7, [](S s) { return s.quietTo() == 7; }, "integer"},
        {"quietTo", true, [](S s) { return s.quietTo() == 8; }, "Boolean"},
        {"respectFocus", false, [](S s) { return !s.respectFocus(); }, "false"},
        {"respectFocus", "no", [](S s) { return s.respectFocus(); }, "text"},
        {"ping", false, [](S s) { return !s.ping(); }, "false"},
        {"ping", 0, [](S s) { return s.ping(); }, "no Boolean"},
        {"wifiName", true, [](S s) { return s.wifiName(); }, "true"},
        {"sync", true, [](S s) { return s.sync(); }, "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored.dump() + ": " + c.expectation);
        // Starts from an empty store, or the keys of earlier cases would still be loaded in later
        // ones.
        initialLocal = FakeStore{};
        initialLocal.values[c.key] = c.stored;
        EXPECT_TRUE(c.holds(create()));
        // A value that cannot be read is replaced in memory alone; the store keeps what it had.
        EXPECT_TRUE(local->writes.empty());
    }
}

TEST_F(AppSettingsTest, SyncOnAtStartAsksTheCloudToSynchroniseOnceAndAppliesNothing)
{
    initialLocal.values["sync"] = true;
    initialCloud["theme"] = "soft";
    const auto& s = create();
    EXPECT_EQ(cloud->synchronizations, 1);
    // The cloud already holds "soft", but starting up only asks for synchronisation. Cloud values
    // are applied when a change from elsewhere is reported.
    EXPECT_EQ(s.theme(), DotTheme::classic);
    EXPECT_TRUE(cloud->store.writes.empty());
}

TEST_F(AppSettingsTest, TheChangeSignalFollowsTheStoredValueAlsoWhenUnchanged)
{
    auto& s = create();
    std::vector<DotTheme> seen;
    // The slot reads the setting back while the signal is being sent, which shows that the new
    // value is in place before listeners are told.
    QObject::connect(&s, &AppSettings::changed, [&] { seen.push_back(s.theme()); });
    s.setTheme(DotTheme::mono);
    // Assigning the same value signals again, so a listener with costly work has to compare for
    // itself.
    s.setTheme(DotTheme::mono);
    EXPECT_EQ(seen, (std::vector<DotTheme>{DotTheme::mono, DotTheme::mono}));
    EXPECT_EQ(local->values["theme"], json("mono"));
}

TEST_F(AppSettingsTest, AssignmentsSaveTheirStoredForm)
{
    auto& s = create();
    s.setIconMode(IconMode::full);
    s.setGlyph(Glyph::heart);
    s.setInterval(3);
    s.setEnabled({Module::sensors, Module::cpu, Module::network});
    // Two modules are enough here because assigning does not complete the list. Completion belongs
    // to loading.
    s.setOrder({Module::network, Module::cpu});
    s.setThresholds(customThresholds());
    s.setQuietFrom(21);
    EXPECT_EQ(local->values["iconMode"], json("full"));
    // A glyph is stored by its symbol name, the form that loading accepts; the case name would
    // load as the default.
    EXPECT_EQ(local->values["glyph"], json("heart.text.square"));
    // The type is checked because the JSON library treats 3 and 3.0 as equal, so a comparison of
    // values would not notice an integer.
    EXPECT_TRUE(local->values["interval"].is_number_float());
    EXPECT_EQ(local->values["enabled"], json({"cpu", "network", "sensors"}));
    EXPECT_EQ(local->values["order"], json({"network", "cpu"}));
    EXPECT_EQ(readThresholds(local->values["thresholds"]), customThresholds());
    EXPECT_EQ(readStrictInteger(local->values["quietFrom"]), 21);

    s.setEnabled(allSix);
    // Modules are written sorted by name, with battery before cpu, so the same set gives the same
    // stored list however it was put together.
    EXPECT_EQ(local->values["enabled"], json({"battery", "cpu", "disk", "memory", "network", "sensors"}));

    Thresholds unencodable;
    // JSON has no form for NaN, so encoding fails and empty bytes are stored. At the next start
    // those load as the default thresholds.
    unencodable.cpuWarn = std::numeric_limits<double>::quiet_NaN();
    s.setThresholds(unencodable);
    EXPECT_EQ(readBytes(local->values["thresholds"]), "");
}

TEST_F(AppSettingsTest, OnlyMirroredKeysReachTheCloudAndOnlyWhileSyncIsOn)
{
    auto& s = create();
    s.setTheme(DotTheme::soft);
    EXPECT_TRUE(cloud->store.writes.empty());

    initialLocal.values["sync"] = true;
    // Replaces the first object, so s must not be used from here on.
    auto& synced = create();
    // Starting with sync on has already asked for one synchronisation. The count is taken after
    // that, to show that single assignments ask for no more.
    const int synchronizations = cloud->synchronizations;
    synced.setTheme(DotTheme::soft);
    synced.setPing(false);
    synced.setWifiName(true);
    // Of the three assignments just the theme is mirrored. The other two are kept on this machine.
    EXPECT_EQ(cloud->store.writes, std::vector<std::string>{"theme"});
    EXPECT_EQ(cloud->synchronizations, synchronizations);
    EXPECT_EQ(local->values["ping"], json(false));
}

TEST_F(AppSettingsTest, TurningSyncOnPushesTheStoredMirroredKeysThenSynchronisesOnce)
{
    initialLocal.values["theme"] = "soft";
    initialLocal.values["order"] = {"disk"};
    initialLocal.values["ping"] = false;
    auto& s = create();
    s.setSync(true);
    // What is pushed is what the local store holds: settings still at their defaults are left out,
    // and so is ping, which is not mirrored. The order is that of syncedKeys, not that of the
    // seeding above.
    EXPECT_EQ(cloud->store.writes, (std::vector<std::string>{"order", "theme"}));
    EXPECT_EQ(cloud->synchronizations, 1);
    EXPECT_EQ(local->values["sync"], json(true));

    cloud->store.writes.clear();
    s.setSync(false);
    EXPECT_TRUE(cloud->store.writes.empty());
    EXPECT_EQ(cloud->synchronizations, 1);
    // Turning sync off stops the mirroring but leaves the values already in the cloud.
    EXPECT_EQ(cloud->store.values["theme"], json("soft"));
}

TEST_F(AppSettingsTest, TheMirrorCarriesExactlyTheSeventeenSyncedKeysInOrder)
{
    // Written out in full on purpose: the pushes and pulls checked below follow this sequence, so
    // adding, removing or moving a key has to be done here too.
    const std::vector<std::string> mirrored{"iconMode", "miniStyle", "interval",  "lang",    "tempF",     "bits",
                                            "enabled",  "order",     "thresholds", "colorBlind", "theme", "glyph",
                                            "notify",   "quietOn",   "quietFrom", "quietTo", "respectFocus"};
    EXPECT_EQ(std::vector<std::string>(AppSettings::syncedKeys.begin(), AppSettings::syncedKeys.end()), mirrored);

    auto& s = create();
    // Gives each mirrored key a stored value; a key left at its default would be missing from the
    // push.
    test::setAwayFromDefaults(s);
    s.setSync(true);
    EXPECT_EQ(cloud->store.writes, mirrored) << "the push";

    // Everything arrives at once, the local-only keys too: each mirrored key is copied to the
    // local store and then read back and assigned, in order; the local-only ones are left.
    local->writes.clear();
    cloud->store.writes.clear();
    cloud->store.values["wifiName"] = false;
    cloud->store.values["sync"] = false;
    cloud->changeElsewhere("ping", true);
    std::vector<std::string> pulled = mirrored;
    // The sequence stands twice because a pull runs in two passes: 17 copies into the local store,
    // then 17 assignments that save once more, 34 writes in all.
    pulled.insert(pulled.end(), mirrored.begin(), mirrored.end());
    EXPECT_EQ(local->writes, pulled) << "the pull";
    EXPECT_TRUE(cloud->store.writes.empty());
    // The cloud holds the opposite of these three values, so they show that a pull leaves
    // local-only keys alone. Taking over sync would even switch syncing off from another machine.
    EXPECT_FALSE(s.ping());
    EXPECT_TRUE(s.wifiName());
    EXPECT_TRUE(s.sync());
}

TEST_F(AppSettingsTest, AnExternalChangeWhileSyncIsOffChangesNothing)
{
    auto& s = create();
    int notices = 0;
    QObject::connect(&s, &AppSettings::changed, [&] { ++notices; });
    // With sync off the change is dropped before it reaches the local store, so it cannot turn up
    // at the next start either.
    cloud->changeElsewhere("theme", "soft");
    EXPECT_EQ(s.theme(), DotTheme::classic);
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(local->writes.empty());
}

// Like LoadCase, but the value arrives from the cloud at settings that are already running.
struct PullCase {
    const char* key;
    StoredValue arriving;
    std::function<bool(const AppSettings&)> holds;
    const char* expectation;
};

TEST_F(AppSettingsTest, AnExternalChangeAppliesWhatCanBeReadAndNothingEchoes)
{
    using S = const AppSettings&;
    // Here an unreadable value keeps the current one, where loading would fall back to the
    // default. Numbers are read more loosely than at load: 5.7 becomes hour 5 and the text "6"
    // becomes 6. An arriving order is taken as it is, without the missing modules.
    const std::vector<PullCase> cases{
        {"theme", "soft", [](S s) { return s.theme() == DotTheme::soft; }, "enum"},
        {"theme", "sepia", [](S s) { return s.theme() == DotTheme::mono; }, "unreadable enum kept"},
        {"iconMode", 1, [](S s) { return s.iconMode() == IconMode::mini; }, "enum as number kept"},
        {"interval", 3, [](S s) { return s.interval() == 3.0; }, "interval"},
        {"interval", "fast", [](S s) { return s.interval() == 0.5; }, "unreadable interval kept"},
        {"tempF", 1, [](S s) { return s.tempF(); }, "Boolean reading"},
        {"colorBlind", "garbage", [](S s) { return !s.colorBlind(); }, "Boolean reading of text"},
        {"quietFrom", 5.7, [](S s) { return s.quietFrom() == 5; }, "integer reading of a float"},
        {"quietTo", "6", [](S s) { return s.quietTo() == 6; }, "integer reading of a text"},
        {"enabled", {"cpu", "gpu"}, [](S s) { return s.enabled() == std::set<Module>{Module::cpu}; }, "enabled"},
        {"enabled", {"cpu", 3}, [](S s) { return s.enabled() == std::set<Module>{Module::disk}; }, "enabled kept"},
        {"order", {"sensors", "cpu"},
         [](S s) {
             // The enabled disk is left out of the order, so it is not shown.
             return s.order() == std::vector<Module>{Module::sensors, Module::cpu} && s.visibleModules().empty();
         },
         "order not completed"},
        {"order", "cpu", [](S s) { return s.order() == loadOrder(json({"disk"})); }, "order kept"},
        {"thresholds", bytesValue(encodeThresholds(customThresholds())),
         [](S s) { return s.thresholds() == customThresholds(); }, "thresholds"},
        {"thresholds", bytesValue("{"), [](S s) { return s.thresholds() == Thresholds{}; }, "thresholds kept"},
        {"ping", false, [](S s) { return s.ping(); }, "ping is local"},
        {"wifiName", true, [](S s) { return !s.wifiName(); }, "wifiName is local"},
        {"sync", false, [](S s) { return s.sync(); }, "sync is local"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.arriving.dump() + ": " + c.expectation);
        initialLocal = FakeStore{};
        // The seeds differ from the defaults so that "kept" can be told from "reset": an
        // unreadable theme must leave mono and not classic, an unreadable interval 0.5 and not
        // 1.0.
        initialLocal.values = {{"sync", true}, {"theme", "mono"}, {"iconMode", "mini"}, {"interval", 0.5},
                               {"enabled", {"disk"}}, {"order", {"disk"}}};
        auto& s = create();
        cloud->store.writes.clear();
        cloud->changeElsewhere(c.key, c.arriving);
        EXPECT_TRUE(c.holds(s));
        // Writing back would report the change to the other machines again, and they could answer
        // in the same way without end.
        EXPECT_TRUE(cloud->store.writes.empty()) << "values applied from the cloud are not written back to it";
    }
}

TEST_F(AppSettingsTest, AKeyMissingFromBothStoresLeavesItsSettingAlone)
{
    initialLocal.values = {{"sync", true}, {"notify", false}};
    auto& s = create();
    // Removed after loading, so the setting is false while neither store has the key. The pull
    // must pass over it; falling back to the default would turn notifications on.
    local->values.erase("notify");
    cloud->changeElsewhere("theme", "soft");
    EXPECT_FALSE(s.notify());
    EXPECT_EQ(s.theme(), DotTheme::soft);
    // The pulled value is saved locally too, so it is still there at the next start, when nothing
    // is taken from the cloud.
    EXPECT_EQ(local->values["theme"], json("soft"));
}

TEST_F(AppSettingsTest, VisibleModulesFollowOrderAndEnabled)
{
    auto& s = create();
    s.setOrder({Module::network, Module::cpu, Module::disk});
    s.setEnabled({Module::disk, Module::network, Module::memory});
    // A module has to be in both lists. Here cpu is ordered but not enabled and memory is enabled
    // but not ordered, so both are left out, and the rest keep the sequence of the order.
    EXPECT_EQ(s.visibleModules(), (std::vector<Module>{Module::network, Module::disk}));
}

TEST_F(AppSettingsTest, LevelSymbolsDifferOnlyInColourBlindMode)
{
    auto& s = create();
    EXPECT_EQ(s.levelSymbol(Level::ok), "circle.fill");
    EXPECT_EQ(s.levelSymbol(Level::warn), "circle.fill");
    EXPECT_EQ(s.levelSymbol(Level::bad), "circle.fill");
    // In this mode the shape tells the levels apart without colour; ok keeps its circle, and the
    // symbols follow the setting without a new object.
    s.setColorBlind(true);
    EXPECT_EQ(s.levelSymbol(Level::ok), "circle.fill");
    EXPECT_EQ(s.levelSymbol(Level::warn), "triangle.fill");
    EXPECT_EQ(s.levelSymbol(Level::bad), "exclamationmark.octagon.fill");
}

} // namespace
} // namespace orvane
