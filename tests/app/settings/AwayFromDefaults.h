#pragma once

#include "app/settings/AppSettings.h"

namespace orvane::test {

// Limits that differ from the defaults in two fields.
inline Thresholds customThresholds()
{
    Thresholds t;
    t.cpuWarn = 0.5;
    t.diskBad = 0.99;
    return t;
}

// Assigns every setting but `sync` a value other than its default, so each key's stored form
// shows in a store.
inline void setAwayFromDefaults(AppSettings& s)
{
    s.setIconMode(IconMode::full);
    s.setMiniStyle(MiniStyle::graph);
    s.setInterval(3);
    s.setLang(Lang::ru);
    s.setTempF(true);
    s.setBits(true);
    s.setEnabled({Module::sensors, Module::cpu, Module::network});
    s.setOrder({Module::network, Module::cpu, Module::disk, Module::sensors, Module::battery, Module::memory});
    s.setThresholds(customThresholds());
    s.setColorBlind(true);
    s.setTheme(DotTheme::soft);
    s.setGlyph(Glyph::heart);
    s.setNotify(false);
    s.setQuietOn(true);
    s.setQuietFrom(21);
    s.setQuietTo(6);
    s.setRespectFocus(false);
    s.setPing(false);
    s.setWifiName(true);
}

} // namespace orvane::test
