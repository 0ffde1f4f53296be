#pragma once

#include <QColor>
#include <QPalette>

namespace orvane {

// The empty part of a bar or a ring: the text colour faded, so that it shows against the
// window and the cards alike, whether the palette is light or dark.
QColor trackColor(const QPalette& palette);

// The palette a chosen button (a segment, a toggled tool button) is drawn in: the selection's
// colours in place of the button's, in every colour group. A style's own pressed look is only
// a shade darker, which a dark theme all but hides.
QPalette chosenPalette(const QPalette& palette);

} // namespace orvane
