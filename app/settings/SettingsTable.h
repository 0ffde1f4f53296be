#pragma once

#include "app/settings/OptionEnums.h"
#include "core/health/Module.h"
#include "core/health/Thresholds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace orvane {

// The value of every user setting; each field starts at the setting's default.
struct SettingValues {
    IconMode iconMode = IconMode::traffic;
    MiniStyle miniStyle = MiniStyle::both;
    double interval = 1.0; // seconds between ticks
    Lang lang = Lang::automatic;
    bool tempF = false;
    bool bits = false;
    std::set<Module> enabled{allModules.begin(), allModules.end()};
    std::vector<Module> order{allModules.begin(), allModules.end()};
    Thresholds thresholds;
    bool colorBlind = false;
    DotTheme theme = DotTheme::classic;
    Glyph glyph = Glyph::pulse;
    bool notify = true;
    bool quietOn = false;
    std::int64_t quietFrom = 23; // hour of day
    std::int64_t quietTo = 8;
    bool respectFocus = true;
    bool ping = true;
    bool wifiName = false;
    bool sync = false;
};

// Whether the cloud store mirrors a setting.
enum class Mirror { synced, localOnly };

template <typename T>
struct Setting {
    std::string_view key;
    T SettingValues::*field;
    Mirror mirror;
};

template <typename T>
Setting(std::string_view, T SettingValues::*, Mirror) -> Setting<T>;

// Every setting once: its key in both stores and whether the cloud store mirrors it. How its
// value is stored, loaded and taken from the cloud follows from its field's type
// (SettingsRules.h). Loading, the cloud push and the cloud pull go in this order.
inline constexpr std::tuple settingsTable{
    Setting{"iconMode", &SettingValues::iconMode, Mirror::synced},
    Setting{"miniStyle", &SettingValues::miniStyle, Mirror::synced},
    Setting{"interval", &SettingValues::interval, Mirror::synced},
    Setting{"lang", &SettingValues::lang, Mirror::synced},
    Setting{"tempF", &SettingValues::tempF, Mirror::synced},
    Setting{"bits", &SettingValues::bits, Mirror::synced},
    Setting{"enabled", &SettingValues::enabled, Mirror::synced},
    Setting{"order", &SettingValues::order, Mirror::synced},
    Setting{"thresholds", &SettingValues::thresholds, Mirror::synced},
    Setting{"colorBlind", &SettingValues::colorBlind, Mirror::synced},
    Setting{"theme", &SettingValues::theme, Mirror::synced},
    Setting{"glyph", &SettingValues::glyph, Mirror::synced},
    Setting{"notify", &SettingValues::notify, Mirror::synced},
    Setting{"quietOn", &SettingValues::quietOn, Mirror::synced},
    Setting{"quietFrom", &SettingValues::quietFrom, Mirror::synced},
    Setting{"quietTo", &SettingValues::quietTo, Mirror::synced},
    Setting{"respectFocus", &SettingValues::respectFocus, Mirror::synced},
    Setting{"ping", &SettingValues::ping, Mirror::localOnly},
    Setting{"wifiName", &SettingValues::wifiName, Mirror::localOnly},
    Setting{"sync", &SettingValues::sync, Mirror::localOnly},
};

// Calls `visit` with each entry of the table, in its order.
template <typename Visit>
constexpr void forEachSetting(Visit&& visit)
{
    std::apply([&visit](const auto&... setting) { (visit(setting), ...); }, settingsTable);
}

// The key of a field; empty for a field the table lacks.
template <typename T>
constexpr std::string_view keyOf(T SettingValues::*field)
{
    std::string_view key;
    forEachSetting([&](const auto& setting) {
        if constexpr (std::is_same_v<decltype(setting.field), T SettingValues::*>)
            if (setting.field == field)
                key = setting.key;
    });
    return key;
}

// A key or a field on two lines would load and save one setting under another's key.
constexpr bool eachKeyAndFieldOnce()
{
    std::size_t clashes = 0;
    std::size_t first = 0;
    forEachSetting([&](const auto& a) {
        std::size_t second = 0;
        forEachSetting([&](const auto& b) {
            if (second++ <= first)
                return;
            bool sameField = false;
            if constexpr (std::is_same_v<decltype(a.field), decltype(b.field)>)
                sameField = a.field == b.field;
            clashes += a.key == b.key || sameField ? 1 : 0;
        });
        ++first;
    });
    return clashes == 0;
}
static_assert(eachKeyAndFieldOnce(), "each setting has one line in settingsTable");

// The mirrored keys, in the table's order.
constexpr auto syncedKeysOfTable()
{
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        forEachSetting([&n](const auto& setting) { n += setting.mirror == Mirror::synced ? 1 : 0; });
        return n;
    }();
    std::array<std::string_view, count> keys{};
    std::size_t next = 0;
    forEachSetting([&](const auto& setting) {
        if (setting.mirror == Mirror::synced)
            keys[next++] = setting.key;
    });
    return keys;
}

} // namespace orvane
