/*
 * Checks the colour that levelColor() gives for each theme and level, against a light and a dark
 * palette. The soft theme is compared with fixed components, the mono theme with the palette's own
 * text colour, and the classic theme only by which channels are stronger.
 */
#include "app/settings/LevelStyle.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

QPalette paletteWith(QColor window, QColor text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

const QPalette light = paletteWith(Qt::white, QColor(20, 20, 20));
const QPalette dark = paletteWith(QColor(30, 30, 30), QColor(240, 240, 240));

TEST(LevelColor, SoftThemeHasFixedComponents)
{
    const QColor bad = levelColor(DotTheme::soft, Level::bad, light);
    // The tolerance of 0.005 is a little more than one step of an 8-bit channel (1/255 is about
    // 0.0039), so rounding to such a step passes and a different shade does not.
    EXPECT_NEAR(bad.redF(), 0.93, 0.005);
    EXPECT_NEAR(bad.greenF(), 0.45, 0.005);
    EXPECT_NEAR(bad.blueF(), 0.47, 0.005);
    EXPECT_EQ(bad.alphaF(), 1.0);
    EXPECT_NEAR(levelColor(DotTheme::soft, Level::ok, dark).greenF(), 0.80, 0.005);
    EXPECT_NEAR(levelColor(DotTheme::soft, Level::warn, dark).redF(), 0.96, 0.005);
}

TEST(LevelColor, MonoThemeIsTheLabelColourAtThreeAlphas)
{
    for (const auto& palette : {light, dark}) {
        const QColor label = palette.color(QPalette::WindowText);
        // rgb() leaves out the alpha, so this compares the colour alone; the alpha is checked
        // separately below.
        EXPECT_EQ(levelColor(DotTheme::mono, Level::bad, palette).rgb(), label.rgb());
        EXPECT_EQ(levelColor(DotTheme::mono, Level::bad, palette).alphaF(), 1.0);
        EXPECT_NEAR(levelColor(DotTheme::mono, Level::warn, palette).alphaF(), 0.75, 0.005);
        EXPECT_NEAR(levelColor(DotTheme::mono, Level::ok, palette).alphaF(), 0.45, 0.005);
    }
}

TEST(LevelColor, ClassicThemeIsGreenYellowRedInBothAppearances)
{
    for (const auto& palette : {light, dark}) {
        const QColor ok = levelColor(DotTheme::classic, Level::ok, palette);
        const QColor warn = levelColor(DotTheme::classic, Level::warn, palette);
        const QColor bad = levelColor(DotTheme::classic, Level::bad, palette);
        EXPECT_GT(ok.green(), ok.red());
        // Yellow is red and green together, so both must be stronger than blue.
        EXPECT_GT(warn.red(), warn.blue());
        EXPECT_GT(warn.green(), warn.blue());
        EXPECT_GT(bad.red(), bad.green());
    }
    EXPECT_NE(levelColor(DotTheme::classic, Level::ok, light), levelColor(DotTheme::classic, Level::ok, dark));
}

} // namespace
} // namespace orvane
