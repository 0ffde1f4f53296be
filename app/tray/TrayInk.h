#pragma once

#include "app/settings/OptionEnums.h"
#include "core/health/Level.h"

#include <QColor>
#include <QPalette>

namespace orvane {

// The colours of the tray images. No tray tints a picture for its panel, and the panel's colour
// is unknown, so every mark is drawn with a thin rim in the opposite lightness: the marks read
// on dark and on light panels alike.
struct TrayInk {
    DotTheme theme = DotTheme::classic;
    QPalette palette;

    // The ink for the tray: light marks with dark rims, since most desktop panels are dark.
    static TrayInk forPanel(DotTheme theme);

    QColor label() const;          // the text colour of the palette
    QColor secondaryLabel() const; // the same, dimmed
    QColor level(Level level) const;
    // The rim of a mark in `color`: black under light colours, white under dark ones.
    static QColor rimFor(const QColor& color);
};

} // namespace orvane
