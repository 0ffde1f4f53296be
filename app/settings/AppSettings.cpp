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

namespace {

// Enum settings loaded with a default when the stored text names no case.
template <typename E>
E loadOption(const KeyValueStore& store, const char* key, E fallback)
{
    return readOption<E>(store.object(key)).value_or(fallback);
}

} // namespace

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
    const KeyValueStore& d = *d_;
    iconMode_ = loadOption(d, "iconMode", IconMode::traffic);
    miniStyle_ = loadOption(d, "miniStyle", MiniStyle::both);
    interval_ = readNumber(d.object("interval")).value_or(1.0);
    lang_ = loadOption(d, "lang", Lang::automatic);
    tempF_ = readBoolean(d.object("tempF"));
    bits_ = readBoolean(d.object("bits"));
    enabled_ = loadEnabled(d.object("enabled"));
    order_ = loadOrder(d.object("order"));
    thresholds_ = readThresholds(d.object("thresholds")).value_or(Thresholds{});
    colorBlind_ = readBoolean(d.object("colorBlind"));
    theme_ = loadOption(d, "theme", DotTheme::classic);
    glyph_ = loadOption(d, "glyph", Glyph::pulse);
    notify_ = readStrictBoolean(d.object("notify")).value_or(true);
    quietOn_ = readBoolean(d.object("quietOn"));
    quietFrom_ = readStrictInteger(d.object("quietFrom")).value_or(23);
    quietTo_ = readStrictInteger(d.object("quietTo")).value_or(8);
    respectFocus_ = readStrictBoolean(d.object("respectFocus")).value_or(true);
    ping_ = readStrictBoolean(d.object("ping")).value_or(true);
    wifiName_ = readBoolean(d.object("wifiName"));
    sync_ = readBoolean(d.object("sync"));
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
    const KeyValueStore& d = *d_;
    const auto present = [&d](const char* key) { return d.object(key).has_value(); };

    setIconMode(readOption<IconMode>(d.object("iconMode")).value_or(iconMode_));
    setMiniStyle(readOption<MiniStyle>(d.object("miniStyle")).value_or(miniStyle_));
    setInterval(readNumber(d.object("interval")).value_or(interval_));
    setLang(readOption<Lang>(d.object("lang")).value_or(lang_));
    if (present("tempF"))
        setTempF(readBoolean(d.object("tempF")));
    if (present("bits"))
        setBits(readBoolean(d.object("bits")));
    if (const auto modules = readModuleList(d.object("enabled")))
        setEnabled({modules->begin(), modules->end()});
    if (const auto modules = readModuleList(d.object("order")))
        setOrder(*modules);
    if (const auto thresholds = readThresholds(d.object("thresholds")))
        setThresholds(*thresholds);
    if (present("colorBlind"))
        setColorBlind(readBoolean(d.object("colorBlind")));
    setTheme(readOption<DotTheme>(d.object("theme")).value_or(theme_));
    setGlyph(readOption<Glyph>(d.object("glyph")).value_or(glyph_));
    if (present("notify"))
        setNotify(readBoolean(d.object("notify")));
    if (present("quietOn"))
        setQuietOn(readBoolean(d.object("quietOn")));
    if (present("quietFrom"))
        setQuietFrom(readInteger(d.object("quietFrom")));
    if (present("quietTo"))
        setQuietTo(readInteger(d.object("quietTo")));
    if (present("respectFocus"))
        setRespectFocus(readBoolean(d.object("respectFocus")));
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
