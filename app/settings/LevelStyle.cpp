/*
 * Maps a health level to a colour and a symbol name. The theme picks one of three colour helpers,
 * of which the classic one depends on whether the window is dark and the mono one on the text
 * colour, while the soft one ignores the palette.
 */
#include "app/settings/LevelStyle.h"

namespace orvane {

namespace {

bool isDark(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so 128 splits the range in half: a window at 127 counts as
    // dark, one at 128 as light.
    return palette.color(QPalette::Window).lightness() < 128;
}

// The desktop's usual status colours, a shade lighter on a dark background.
QColor systemColor(Level level, bool dark)
{
    switch (level) {
    case Level::ok:
        return dark ? QColor(0x57, 0xe3, 0x89) : QColor(0x2e, 0xc2, 0x7e);
    case Level::warn:
        return dark ? QColor(0xf8, 0xe4, 0x5c) : QColor(0xe5, 0xa5, 0x0a);
    case Level::bad:
        return dark ? QColor(0xff, 0x7b, 0x63) : QColor(0xe0, 0x1b, 0x24);
    }
    // Reached only by a value outside the enum; the result is then an invalid QColor.
    return {};
}

QColor softColor(Level level)
{
    switch (level) {
    case Level::ok:
        return QColor::fromRgbF(0.42f, 0.80f, 0.62f);
    case Level::warn:
        return QColor::fromRgbF(0.96f, 0.78f, 0.40f);
    case Level::bad:
        return QColor::fromRgbF(0.93f, 0.45f, 0.47f);
    }
    return {};
}

QColor monoColor(Level level, const QPalette& palette)
{
    // Levels differ by opacity alone, 45, 75 and 100 percent of the text colour, so a worse level
    // stands out more on light and dark alike.
    QColor label = palette.color(QPalette::WindowText);
    switch (level) {
    case Level::ok:
        label.setAlphaF(0.45f);
        break;
    case Level::warn:
        label.setAlphaF(0.75f);
        break;
    case Level::bad:
        label.setAlphaF(1.0f);
        break;
    }
    return label;
}

} // namespace

QColor levelColor(DotTheme theme, Level level, const QPalette& palette)
{
    switch (theme) {
    case DotTheme::classic:
        return systemColor(level, isDark(palette));
    case DotTheme::soft:
        return softColor(level);
    case DotTheme::mono:
        return monoColor(level, palette);
    }
    return {};
}

std::string_view levelSymbol(bool colorBlind, Level level)
{
    if (!colorBlind)
        return "circle.fill";
    switch (level) {
    case Level::ok:
        return "circle.fill";
    case Level::warn:
        return "triangle.fill";
    case Level::bad:
        return "exclamationmark.octagon.fill";
    }
    return "circle.fill";
}

} // namespace orvane
