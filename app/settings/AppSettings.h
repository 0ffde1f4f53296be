#pragma once

#include "app/settings/KeyValueStore.h"
#include "app/settings/OptionEnums.h"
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
class AppSettings : public QObject {
    Q_OBJECT

public:
    // The keys mirrored to the cloud store, in this order.
    static constexpr std::array<std::string_view, 17> syncedKeys{
        "iconMode", "miniStyle", "interval", "lang",    "tempF",     "bits",    "enabled",   "order",       "thresholds",
        "colorBlind", "theme",   "glyph",    "notify",  "quietOn",   "quietFrom", "quietTo", "respectFocus"};

    AppSettings(std::unique_ptr<KeyValueStore> local, std::unique_ptr<CloudKeyValueStore> cloud);

    // The single instance, on the files of the user's configuration folder.
    static AppSettings& shared();
    // Settings on "settings.json" and "cloud-kv.json" in the given folder.
    static std::unique_ptr<AppSettings> inFolder(const std::filesystem::path& folder);
    // $XDG_CONFIG_HOME/Orvane, or ~/.config/Orvane.
    static std::filesystem::path defaultFolder();

    IconMode iconMode() const { return iconMode_; }
    MiniStyle miniStyle() const { return miniStyle_; }
    double interval() const { return interval_; }
    Lang lang() const { return lang_; }
    bool tempF() const { return tempF_; }
    bool bits() const { return bits_; }
    const std::set<Module>& enabled() const { return enabled_; }
    const std::vector<Module>& order() const { return order_; }
    const Thresholds& thresholds() const { return thresholds_; }
    bool colorBlind() const { return colorBlind_; }
    DotTheme theme() const { return theme_; }
    Glyph glyph() const { return glyph_; }
    bool notify() const { return notify_; }
    bool quietOn() const { return quietOn_; }
    std::int64_t quietFrom() const { return quietFrom_; }
    std::int64_t quietTo() const { return quietTo_; }
    bool respectFocus() const { return respectFocus_; }
    bool ping() const { return ping_; }
    bool wifiName() const { return wifiName_; }
    bool sync() const { return sync_; }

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

    template <typename T>
    void assign(T& field, T value, std::string_view key);

    std::unique_ptr<KeyValueStore> d_;
    std::unique_ptr<CloudKeyValueStore> cloud_;
    bool applying_ = false;

    IconMode iconMode_ = IconMode::traffic;
    MiniStyle miniStyle_ = MiniStyle::both;
    double interval_ = 1.0;
    Lang lang_ = Lang::automatic;
    bool tempF_ = false;
    bool bits_ = false;
    std::set<Module> enabled_{allModules.begin(), allModules.end()};
    std::vector<Module> order_{allModules.begin(), allModules.end()};
    Thresholds thresholds_;
    bool colorBlind_ = false;
    DotTheme theme_ = DotTheme::classic;
    Glyph glyph_ = Glyph::pulse;
    bool notify_ = true;
    bool quietOn_ = false;
    std::int64_t quietFrom_ = 23;
    std::int64_t quietTo_ = 8;
    bool respectFocus_ = true;
    bool ping_ = true;
    bool wifiName_ = false;
    bool sync_ = false;
};

} // namespace orvane
