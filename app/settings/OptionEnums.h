#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace orvane {

// How the tray shows the modules.
enum class IconMode { traffic, mini, full };
// What each module shows in the mini icon.
enum class MiniStyle { graph, number, both };
// The colours of the levels.
enum class DotTheme { classic, soft, mono };
// The symbol drawn by the traffic-light icon; its raw value is the symbol's name.
enum class Glyph { pulse, gauge, heart, chip };
// The interface language; `automatic` follows the desktop (raw value "auto", a C++ keyword).
enum class Lang { automatic, en, ru };

// Each option enum's cases in declaration order with their raw values.
template <typename E>
struct EnumCases;

template <>
struct EnumCases<IconMode> {
    static constexpr std::array<std::pair<IconMode, std::string_view>, 3> all{
        {{IconMode::traffic, "traffic"}, {IconMode::mini, "mini"}, {IconMode::full, "full"}}};
};

template <>
struct EnumCases<MiniStyle> {
    static constexpr std::array<std::pair<MiniStyle, std::string_view>, 3> all{
        {{MiniStyle::graph, "graph"}, {MiniStyle::number, "number"}, {MiniStyle::both, "both"}}};
};

template <>
struct EnumCases<DotTheme> {
    static constexpr std::array<std::pair<DotTheme, std::string_view>, 3> all{
        {{DotTheme::classic, "classic"}, {DotTheme::soft, "soft"}, {DotTheme::mono, "mono"}}};
};

template <>
struct EnumCases<Glyph> {
    static constexpr std::array<std::pair<Glyph, std::string_view>, 4> all{{{Glyph::pulse, "waveform.path.ecg"},
                                                                            {Glyph::gauge, "gauge.medium"},
                                                                            {Glyph::heart, "heart.text.square"},
                                                                            {Glyph::chip, "cpu"}}};
};

template <>
struct EnumCases<Lang> {
    static constexpr std::array<std::pair<Lang, std::string_view>, 3> all{
        {{Lang::automatic, "auto"}, {Lang::en, "en"}, {Lang::ru, "ru"}}};
};

template <typename E>
constexpr std::string_view rawValue(E value)
{
    for (const auto& [option, raw] : EnumCases<E>::all)
        if (option == value)
            return raw;
    return {};
}

// Only an exact raw value (case-sensitive) names a case.
template <typename E>
constexpr std::optional<E> enumFromRaw(std::string_view raw)
{
    for (const auto& [option, text] : EnumCases<E>::all)
        if (text == raw)
            return option;
    return std::nullopt;
}

template <typename E>
constexpr auto allCases()
{
    std::array<E, EnumCases<E>::all.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = EnumCases<E>::all[i].first;
    return cases;
}

} // namespace orvane
