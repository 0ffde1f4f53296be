#include "app/settings/AppSettings.h"

#include "app/settings/CloudFileStore.h"
#include "app/settings/InotifyWatch.h"
#include "app/settings/JsonFileStore.h"
#include "app/settings/LevelStyle.h"
#include "app/settings/SettingsRules.h"
#include "core/linux/UserFolders.h"

#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

namespace orvane {

AppSettings::AppSettings(std::unique_ptr<KeyValueStore> local, std::unique_ptr<CloudKeyValueStore> cloud)
    : d_(std::move(local))
    , cloud_(std::move(cloud))
{
    load();
    cloud_->onExternalChange([self = QPointer<AppSettings>(this)] {
        if (self)
            self->pull();
    });
    if (sync_)
        cloud_->synchronize();
}

AppSettings& AppSettings::shared()
{
    static const std::unique_ptr<AppSettings> instance = inFolder(defaultFolder());
    return *instance;
}

std::unique_ptr<AppSettings> AppSettings::inFolder(const std::filesystem::path& folder)
{
    return std::make_unique<AppSettings>(
        std::make_unique<JsonFileStore>(folder / "settings.json"),
        std::make_unique<CloudFileStore>(folder / "cloud-kv.json", folder / "cloud-kv.seen",
                                         std::make_unique<InotifyWatch>()));
}

std::filesystem::path AppSettings::defaultFolder()
{
    return sys::xdgBaseFolder("XDG_CONFIG_HOME", ".config") / "Orvane";
}

void AppSettings::load()
{
    // Each field still holds its default.
    const auto load = [this](auto& field, const char* key) { field = loadedValue(d_->object(key), field); };
    load(iconMode_, "iconMode");
    load(miniStyle_, "miniStyle");
    load(interval_, "interval");
    load(lang_, "lang");
    load(tempF_, "tempF");
    load(bits_, "bits");
    load(enabled_, "enabled");
    load(order_, "order");
    load(thresholds_, "thresholds");
    load(colorBlind_, "colorBlind");
    load(theme_, "theme");
    load(glyph_, "glyph");
    load(notify_, "notify");
    load(quietOn_, "quietOn");
    load(quietFrom_, "quietFrom");
    load(quietTo_, "quietTo");
    load(respectFocus_, "respectFocus");
    load(ping_, "ping");
    load(wifiName_, "wifiName");
    load(sync_, "sync");
}

template <typename T>
void AppSettings::assign(T& field, T value, std::string_view key)
{
    field = std::move(value);
    save(key, storedForm(field));
    emit changed();
}

void AppSettings::save(std::string_view key, const StoredValue& value)
{
    const std::string name(key);
    d_->set(name, value);
    const bool mirrored = std::find(syncedKeys.begin(), syncedKeys.end(), key) != syncedKeys.end();
    if (sync_ && !applying_ && mirrored)
        cloud_->set(name, value);
}

void AppSettings::pushAll()
{
    for (const auto key : syncedKeys) {
        const std::string name(key);
        if (const auto value = d_->object(name))
            cloud_->set(name, *value);
    }
    cloud_->synchronize();
}

void AppSettings::pull()
{
    if (!sync_)
        return;
    applying_ = true;
    for (const auto key : syncedKeys) {
        const std::string name(key);
        if (const auto value = cloud_->object(name))
            d_->set(name, *value);
    }
    const auto apply = [this](auto& field, const char* key) {
        if (auto value = pulledValue(d_->object(key), field))
            assign(field, std::move(*value), key);
    };
    apply(iconMode_, "iconMode");
    apply(miniStyle_, "miniStyle");
    apply(interval_, "interval");
    apply(lang_, "lang");
    apply(tempF_, "tempF");
    apply(bits_, "bits");
    apply(enabled_, "enabled");
    apply(order_, "order");
    apply(thresholds_, "thresholds");
    apply(colorBlind_, "colorBlind");
    apply(theme_, "theme");
    apply(glyph_, "glyph");
    apply(notify_, "notify");
    apply(quietOn_, "quietOn");
    apply(quietFrom_, "quietFrom");
    apply(quietTo_, "quietTo");
    apply(respectFocus_, "respectFocus");
    applying_ = false;
}

void AppSettings::setIconMode(IconMode value) { assign(iconMode_, value, "iconMode"); }
void AppSettings::setMiniStyle(MiniStyle value) { assign(miniStyle_, value, "miniStyle"); }
void AppSettings::setInterval(double value) { assign(interval_, value, "interval"); }
void AppSettings::setLang(Lang value) { assign(lang_, value, "lang"); }
void AppSettings::setTempF(bool value) { assign(tempF_, value, "tempF"); }
void AppSettings::setBits(bool value) { assign(bits_, value, "bits"); }
void AppSettings::setEnabled(std::set<Module> value) { assign(enabled_, std::move(value), "enabled"); }
void AppSettings::setOrder(std::vector<Module> value) { assign(order_, std::move(value), "order"); }
void AppSettings::setThresholds(Thresholds value) { assign(thresholds_, value, "thresholds"); }
void AppSettings::setColorBlind(bool value) { assign(colorBlind_, value, "colorBlind"); }
void AppSettings::setTheme(DotTheme value) { assign(theme_, value, "theme"); }
void AppSettings::setGlyph(Glyph value) { assign(glyph_, value, "glyph"); }
void AppSettings::setNotify(bool value) { assign(notify_, value, "notify"); }
void AppSettings::setQuietOn(bool value) { assign(quietOn_, value, "quietOn"); }
void AppSettings::setQuietFrom(std::int64_t value) { assign(quietFrom_, value, "quietFrom"); }
void AppSettings::setQuietTo(std::int64_t value) { assign(quietTo_, value, "quietTo"); }
void AppSettings::setRespectFocus(bool value) { assign(respectFocus_, value, "respectFocus"); }
void AppSettings::setPing(bool value) { assign(ping_, value, "ping"); }
void AppSettings::setWifiName(bool value) { assign(wifiName_, value, "wifiName"); }

void AppSettings::setSync(bool value)
{
    assign(sync_, value, "sync");
    if (sync_)
        pushAll();
}

std::vector<Module> AppSettings::visibleModules() const
{
    std::vector<Module> visible;
    std::copy_if(order_.begin(), order_.end(), std::back_inserter(visible),
                 [this](Module module) { return enabled_.contains(module); });
    return visible;
}

QColor AppSettings::levelColor(Level level) const
{
    return orvane::levelColor(theme_, level, QGuiApplication::palette());
}

std::string_view AppSettings::levelSymbol(Level level) const
{
    return orvane::levelSymbol(colorBlind_, level);
}

} // namespace orvane
