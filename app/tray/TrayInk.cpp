/*
 * Supplies the colours of the tray marks: a fixed light-on-dark palette feeds the text and level
 * colours, and the rim is derived from whichever colour a mark has.
 */
#include "app/tray/TrayInk.h"

#include "app/settings/LevelStyle.h"

namespace orvane {

namespace {

constexpr float secondaryAlpha = 0.6f;
constexpr float rimAlpha = 0.8f;

} // namespace

TrayInk TrayInk::forPanel(DotTheme theme)
{
    QPalette panel;
    panel.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    panel.setColor(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf2));
    return {theme, panel};
}

QColor TrayInk::label() const { return palette.color(QPalette::WindowText); }

QColor TrayInk::secondaryLabel() const
{
    QColor color = label();
    // Multiplied, not set, so a translucent label stays in proportion.
    color.setAlphaF(color.alphaF() * secondaryAlpha);
    return color;
}

QColor TrayInk::level(Level level) const { return levelColor(theme, level, palette); }

QColor TrayInk::rimFor(const QColor& color)
{
    QColor rim = color.lightness() >= 128 ? QColor(Qt::black) : QColor(Qt::white);
    // The rim fades with its mark: an alpha of 0.6 gives 0.48.
    rim.setAlphaF(rimAlpha * color.alphaF());
    return rim;
}

} // namespace orvane
