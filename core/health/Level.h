#pragma once

#include <compare>
#include <optional>

namespace orvane {

// A verdict, ordered ok < warn < bad; its stored form is the bare integer.
enum class Level : int { ok = 0, warn = 1, bad = 2 };

constexpr auto operator<=>(Level a, Level b) { return static_cast<int>(a) <=> static_cast<int>(b); }

constexpr int rawValue(Level level) { return static_cast<int>(level); }

constexpr std::optional<Level> levelFromRaw(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<Level>(raw);
}

} // namespace orvane
