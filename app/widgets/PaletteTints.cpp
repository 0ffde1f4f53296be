/*
 * Derives widget colours from the palette passed in, which stays unchanged, so the results follow
 * its theme.
 */
#include "app/widgets/PaletteTints.h"

namespace orvane {

QColor trackColor(const QPalette& palette)
{
    QColor track = palette.color(QPalette::WindowText);
    track.setAlphaF(0.2f);
    return track;
}

QPalette chosenPalette(const QPalette& palette)
{
    QPalette chosen = palette;
    // Set group by group, since a palette may give an inactive or disabled selection other
    // colours.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        chosen.setColor(group, QPalette::Button, palette.color(group, QPalette::Highlight));
        chosen.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::HighlightedText));
    }
    return chosen;
}

} // namespace orvane
