#pragma once

#include "app/settings/KeyValueStore.h"
#include "app/settings/OptionEnums.h"
#include "app/settings/SettingsTable.h"
#include "core/health/Level.h"
#include "core/health/Module.h"
#include "core/health/Thresholds.h"

#include <QColor>
#include <QObject>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Every user setting. Each is loaded from the local store with a fixed default, saved there
// at once when assigned, and, while `sync` is on, mirrored to the cloud store, whose changes
// made elsewhere are applied here. Used on the main thread only.
//
// The settings are listed once, in SettingsTable.h: a new setting is a field with its default
// and a line of the table there, and its getter and setter here.
class AppSettings : public QObject {
    Q_OBJECT

public:
    // The keys mirrored to the cloud store, in this order.
    static constexpr auto syncedKeys = syncedKeysOfTable();

    AppSettings(std::unique_ptr<KeyValueStore> local, std::unique_ptr<CloudKeyValueStore> cloud);

    // The single instance, on the files of the user's configuration folder.
    static AppSettings& shared();
    // Settings on "settings.json" and "cloud-kv.json" in the given folder.
    static std::unique_ptr<AppSettings> inFolder(const std::filesystem::path& folder);
    // $XDG_CONFIG_HOME/Orvane, or ~/.config/Orvane.
    static std::filesystem::path defaultFolder();

    IconMode iconMode() const { return values_.iconMode; }
    MiniStyle miniStyle() const { return values_.miniStyle; }
    double interval() const { return values_.interval; }
    Lang lang() const { return values_.lang; }
    bool tempF() const { return values_.tempF; }
    bool bits() const { return values_.bits; }
    const std::set<Module>& enabled() const { return values_.enabled; }
    const std::vector<Module>& order() const { return values_.order; }
    const Thresholds& thresholds() const { return values_.thresholds; }
    bool colorBlind() const { return values_.colorBlind; }
    DotTheme theme() const { return values_.theme; }
    Glyph glyph() const { return values_.glyph; }
    bool notify() const { return values_.notify; }
    bool quietOn() const { return values_.quietOn; }
    std::int64_t quietFrom() const { return values_.quietFrom; }
    std::int64_t quietTo() const { return values_.quietTo; }
    bool respectFocus() const { return values_.respectFocus; }
    bool ping() const { return values_.ping; }
    bool wifiName() const { return values_.wifiName; }
    bool sync() const { return values_.sync; }

    void setIconMode(IconMode value);
    void setMiniStyle(MiniStyle value);
    void setInterval(double value);
    void setLang(Lang value);
    void setTempF(bool value);
    void setBits(bool value);
    void setEnabled(std::set<Module> value);
    void setOrder(std::vector<Module> value);
    void setThresholds(Thresholds value);
    void setColorBlind(bool value);
    void setTheme(DotTheme value);
    void setGlyph(Glyph value);
    void setNotify(bool value);
    void setQuietOn(bool value);
    void setQuietFrom(std::int64_t value);
    void setQuietTo(std::int64_t value);
    void setRespectFocus(bool value);
    void setPing(bool value);
    void setWifiName(bool value);
    void setSync(bool value);

    // The members of `order`, in that order, that are enabled.
    std::vector<Module> visibleModules() const;
    QColor levelColor(Level level) const;
    std::string_view levelSymbol(Level level) const;

signals:
    // Sent after every assignment of a setting, also when the value did not change.
    void changed();

private:
    void load();
    void save(std::string_view key, const StoredValue& value);
    void pushAll();
    void pull();

    template <auto field, typename T>
    void assign(T value);
    template <typename T>
    void assign(T& field, T value, std::string_view key);

    std::unique_ptr<KeyValueStore> d_;
    std::unique_ptr<CloudKeyValueStore> cloud_;
    bool applying_ = false;

    SettingValues values_;
};

} // namespace orvane
