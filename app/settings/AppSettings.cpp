/*
 * Keeps the settings in memory, in a local store and, while sync is on, in a cloud store. A setter
 * goes through assign, which updates the field, saves it locally, mirrors it if its key is synced,
 * and then signals. In the other direction the cloud store's handler calls pull, which copies
 * values into the local store and from there into the fields. The flag applying_ keeps the two
 * directions apart, so a pulled value is not sent back.
 */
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
    // Loading comes first, since the test of sync below needs the stored value. The handler is
    // registered before the synchronisation, so a change found there can be reported.
    load();
    cloud_->onExternalChange([self = QPointer<AppSettings>(this)] {
        if (self)
            self->pull();
    });
    if (values_.sync)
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
    forEachSetting([this](const auto& setting) {
        auto& field = values_.*setting.field;
        field = loadedValue(d_->object(std::string(setting.key)), field);
    });
}

template <auto field, typename T>
void AppSettings::assign(T value)
{
    // The key is looked up from the member pointer at compile time, so a field without a line in
    // the table stops the build.
    constexpr std::string_view key = keyOf(field);
    static_assert(!key.empty(), "every setting has its line in settingsTable");
    assign(values_.*field, std::move(value), key);
}

template <typename T>
void AppSettings::assign(T& field, T value, std::string_view key)
{
    // The field is set before save, which reads values_.sync, and the signal goes last, so a slot
    // reads the new value after it was handed to the store.
    field = std::move(value);
    save(key, storedForm(field));
    emit changed();
}

void AppSettings::save(std::string_view key, const StoredValue& value)
{
    const std::string name(key);
    d_->set(name, value);
    const bool mirrored = std::find(syncedKeys.begin(), syncedKeys.end(), key) != syncedKeys.end();
    if (values_.sync && !applying_ && mirrored)
        cloud_->set(name, value);
}

void AppSettings::pushAll()
{
    for (const auto key : syncedKeys) {
        const std::string name(key);
        // A setting with no stored value is skipped, so a mere default does not replace a value in
        // the cloud.
        if (const auto value = d_->object(name))
            cloud_->set(name, *value);
    }
    cloud_->synchronize();
}

void AppSettings::pull()
{
    if (!values_.sync)
        return;
    applying_ = true;
    // Values are copied in their stored form first; a key the cloud lacks leaves the local value
    // alone.
    for (const auto key : syncedKeys) {
        const std::string name(key);
        if (const auto value = cloud_->object(name))
            d_->set(name, *value);
    }
    forEachSetting([this](const auto& setting) {
        if (setting.mirror != Mirror::synced)
            return;
        auto& field = values_.*setting.field;
        // When pulledValue gives nothing, the field stays as it is. Otherwise assign saves the
        // field's stored form again and sends changed once for each setting applied.
        if (auto value = pulledValue(d_->object(std::string(setting.key)), field))
            assign(field, std::move(*value), setting.key);
    });
    applying_ = false;
}

void AppSettings::setIconMode(IconMode value) { assign<&SettingValues::iconMode>(value); }
void AppSettings::setMiniStyle(MiniStyle value) { assign<&SettingValues::miniStyle>(value); }
void AppSettings::setInterval(double value) { assign<&SettingValues::interval>(value); }
void AppSettings::setLang(Lang value) { assign<&SettingValues::lang>(value); }
void AppSettings::setTempF(bool value) { assign<&SettingValues::tempF>(value); }
void AppSettings::setBits(bool value) { assign<&SettingValues::bits>(value); }
void AppSettings::setEnabled(std::set<Module> value) { assign<&SettingValues::enabled>(std::move(value)); }
void AppSettings::setOrder(std::vector<Module> value) { assign<&SettingValues::order>(std::move(value)); }
void AppSettings::setThresholds(Thresholds value) { assign<&SettingValues::thresholds>(value); }
void AppSettings::setColorBlind(bool value) { assign<&SettingValues::colorBlind>(value); }
void AppSettings::setTheme(DotTheme value) { assign<&SettingValues::theme>(value); }
void AppSettings::setGlyph(Glyph value) { assign<&SettingValues::glyph>(value); }
void AppSettings::setNotify(bool value) { assign<&SettingValues::notify>(value); }
void AppSettings::setQuietOn(bool value) { assign<&SettingValues::quietOn>(value); }
void AppSettings::setQuietFrom(std::int64_t value) { assign<&SettingValues::quietFrom>(value); }
void AppSettings::setQuietTo(std::int64_t value) { assign<&SettingValues::quietTo>(value); }
void AppSettings::setRespectFocus(bool value) { assign<&SettingValues::respectFocus>(value); }
void AppSettings::setPing(bool value) { assign<&SettingValues::ping>(value); }
void AppSettings::setWifiName(bool value) { assign<&SettingValues::wifiName>(value); }

void AppSettings::setSync(bool value)
{
    // Turning sync on also sends what was saved while it was off. Turning it off sends nothing, as
    // save already sees the new flag, and leaves the cloud's values in place.
    assign<&SettingValues::sync>(value);
    if (values_.sync)
        pushAll();
}

std::vector<Module> AppSettings::visibleModules() const
{
    std::vector<Module> visible;
    // With the order A, B, C and only C and A enabled, the result is A, C. An enabled module that
    // the order lacks is left out.
    std::copy_if(values_.order.begin(), values_.order.end(), std::back_inserter(visible),
                 [this](Module module) { return values_.enabled.contains(module); });
    return visible;
}

QColor AppSettings::levelColor(Level level) const
{
    // The qualified name is needed: inside the class, levelColor alone finds this method.
    return orvane::levelColor(values_.theme, level, QGuiApplication::palette());
}

std::string_view AppSettings::levelSymbol(Level level) const
{
    return orvane::levelSymbol(values_.colorBlind, level);
}

} // namespace orvane
