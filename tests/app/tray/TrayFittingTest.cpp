/*
 * Checks the images fitted to a square tray slot, where there is less room than in the wide
 * images. The side comes from the slot's geometry, a module image squeezes label, value and
 * perhaps a chart into it, and a mini image shows just one leading entry beside the dot. Sides are
 * in points and the examined rectangles in pixels, so a 22 square at ratio 2 is 44 pixels wide.
 * The plain text of all values is checked last.
 */
#include "app/tray/TrayFitting.h"

#include "app/tray/ImagePixels.h"
#include "app/tray/StatusImages.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::isBlank;
using test::pixelsOf;

const TrayInk ink = TrayInk::forPanel(DotTheme::classic);

// The default series is flat at half height and long enough for a line, so a chart can be drawn
// unless a test passes another series.
MiniEntry entry(Module module, Level level, QString label, QString value, std::vector<double> series = {0.5, 0.5, 0.5})
{
    MiniEntry e;
    e.module = module;
    e.level = level;
    e.data = {std::move(label), 0.5, std::move(series)};
    e.value = std::move(value);
    return e;
}

TEST(TraySide, GeometryOrTwentyTwo)
{
    EXPECT_EQ(traySide({}), 22);
    // A position without a size counts as no geometry, so it falls back to 22 as well.
    EXPECT_EQ(traySide(QRect(100, 0, 0, 0)), 22);
    EXPECT_EQ(traySide(QRect(1800, 4, 24, 24)), 24);
    // For an area of 40 by 32 the side is 32, so the square fits both ways.
    EXPECT_EQ(traySide(QRect(1800, 0, 40, 32)), 32);
}

TEST(FittedModuleImage, SquareWithTheValueInItsLevelColour)
{
    const MiniEntry hot = entry(Module::sensors, Level::bad, QStringLiteral("TEMP"), QStringLiteral("97°"));
    for (const int side : {16, 22, 32, 48}) {
        const QImage image = fittedModuleImage(hot.level, hot.data, hot.value, side, ink, 2);
        EXPECT_EQ(image.size(), QSize(2 * side, 2 * side)) << side;
        EXPECT_GT(pixelsOf(image, ink.level(Level::bad)), 8) << side;
    }
    const MiniEntry fine = entry(Module::cpu, Level::ok, QStringLiteral("CPU"), QStringLiteral("12%"));
    const QImage ok = fittedModuleImage(fine.level, fine.data, fine.value, 22, ink, 2);
    EXPECT_GT(pixelsOf(ok, ink.label()), 8);
    // An ok value is written in the label colour; the colour of the ok level must not appear at
    // all.
    EXPECT_EQ(pixelsOf(ok, ink.level(Level::ok)), 0);
}

// The chart takes the height the two texts leave: none in a 22 square, a strip in a 32 one.
TEST(FittedModuleImage, ChartWhereItFits)
{
    const MiniEntry busy = entry(Module::cpu, Level::warn, QStringLiteral("CPU"), QStringLiteral("88%"),
                                 std::vector<double>(60, 1.0));
    const QColor warn = ink.level(Level::warn);
    const QImage small = fittedModuleImage(busy.level, busy.data, busy.value, 22, ink, 2);
    const QImage large = fittedModuleImage(busy.level, busy.data, busy.value, 32, ink, 2);
    // These are the bottom two pixel rows of the 22 square, which stay empty as no chart is drawn
    // there.
    EXPECT_TRUE(isBlank(small, QRect(0, 42, 44, 2)));
    EXPECT_FALSE(isBlank(large, QRect(0, 54, 64, 6)));
    // The full chart's line runs along the strip's top across the square.
    EXPECT_GT(pixelsOf(large, warn, QRect(4, 40, 56, 24), 60), 30);
}

TEST(FittedModuleImage, LongValuesShrinkToTheSquare)
{
    const MiniEntry net = entry(Module::network, Level::ok, QStringLiteral("NET"), QStringLiteral("↓888.8M"));
    const QImage image = fittedModuleImage(net.level, net.data, net.value, 22, ink, 2);
    // Only the rim may reach the outermost pixels.
    EXPECT_EQ(pixelsOf(image, ink.label(), QRect(0, 0, 2, 44), 60), 0);
    EXPECT_EQ(pixelsOf(image, ink.label(), QRect(42, 0, 2, 44), 60), 0);
    // Guards the two checks above, which an empty image would pass too.
    EXPECT_FALSE(isBlank(image, QRect(4, 10, 36, 24)));
}

TEST(LeadingEntry, FirstAtTheHighestLevel)
{
    const std::vector<MiniEntry> entries{entry(Module::cpu, Level::ok, "CPU", "1%"),
                                         entry(Module::memory, Level::warn, "RAM", "90%"),
                                         entry(Module::disk, Level::warn, "SSD", "91%")};
    // Memory and disk are both at warn, and the earlier one wins. Cpu comes first but has a lower
    // level.
    EXPECT_EQ(leadingEntry(entries)->module, Module::memory);
    // The list built in the call lives until the end of the full expression, so the result is read
    // there and not kept.
    EXPECT_EQ(leadingEntry({entries[0], entries[2]})->module, Module::disk);
    EXPECT_EQ(leadingEntry({entries[0]})->module, Module::cpu);
    EXPECT_EQ(leadingEntry({}), nullptr);
}

TEST(FittedMiniImage, EveryStyleShowsTheLeadingModuleAndTheDot)
{
    const std::vector<MiniEntry> entries{entry(Module::cpu, Level::ok, "CPU", "1%"),
                                         entry(Module::sensors, Level::bad, "TEMP", "99°")};
    const QColor bad = ink.level(Level::bad);
    for (const MiniStyle style : {MiniStyle::graph, MiniStyle::number, MiniStyle::both}) {
        const QImage image = fittedMiniImage(entries, style, 22, ink, 2);
        EXPECT_EQ(image.size(), QSize(44, 44));
        // The dot sits at the right edge, 6 wide.
        EXPECT_GT(pixelsOf(image, bad, QRect(44 - 12, 0, 10, 44)), 20) << int(style);
        EXPECT_GT(pixelsOf(image, bad, QRect(0, 0, 30, 44), 40), 8) << int(style);
        // The cpu entry is at ok and would bring the label colour, so finding none shows that only
        // the leading module is drawn.
        EXPECT_EQ(pixelsOf(image, ink.label(), QRect(0, 0, 44, 44), 20), 0) << int(style);
    }
}

TEST(FittedMiniImage, NoModuleShowsTheOkDotOnly)
{
    const QImage image = fittedMiniImage({}, MiniStyle::both, 22, ink, 1);
    EXPECT_EQ(image.size(), QSize(22, 22));
    EXPECT_EQ(image.pixelColor(18, 18), ink.level(Level::ok));
    // The dot keeps its place at the right edge, and the space for a module stays empty.
    EXPECT_TRUE(isBlank(image, QRect(0, 0, 14, 22)));
}

TEST(FullValuesText, OneLinePerModule)
{
    EXPECT_EQ(fullValuesText({entry(Module::cpu, Level::ok, "CPU", "12%"), entry(Module::network, Level::ok, "NET", "↓1.2M")}),
              QStringLiteral("CPU 12%\nNET ↓1.2M"));
    // Line breaks stand only between entries, so no module gives an empty text.
    EXPECT_EQ(fullValuesText({}), QString());
}

} // namespace
} // namespace orvane
