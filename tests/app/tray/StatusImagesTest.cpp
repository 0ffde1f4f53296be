/*
 * Checks the images drawn for the tray by measuring their size and counting pixels of a given
 * colour within a rectangle. It starts with the points of the spark line, then covers the module
 * image, the combined mini image and the traffic glyph with its dot, and ends with the ink that
 * supplies their colours. Layout is given in points, while the rectangles examined are in pixels,
 * so at a ratio of 2 each coordinate doubles. Expected colours come from the same ink the images
 * are drawn with, so the tests depend on which colour is used and not on its exact shade.
 */
#include "app/tray/StatusImages.h"

#include "app/settings/LevelStyle.h"
#include "app/text/TextChoicesScope.h"
#include "app/tray/ImagePixels.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

using test::isBlank;
using test::pixelsOf;

const TrayInk ink = TrayInk::forPanel(DotTheme::classic);

// An empty series means an image without a chart, which several tests use to keep the chart's
// pixels out of their counts.
ModuleImageData chartData(std::vector<double> series, QString label = QStringLiteral("CPU"))
{
    return {std::move(label), 0.5, std::move(series)};
}

// Values rise evenly from 0 to 1. The count must be at least 2, since 1 would divide zero by zero.
std::vector<double> ramp(int count)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(i / double(count - 1));
    return values;
}

TEST(SparkPoints, NewestValuesThatFitOnePerPointAndAHalf)
{
    const QRectF eighteen(0, 2, 18, 14);
    std::vector<double> sixty = ramp(60);
    // A width of 18 at 1.5 per point holds 12 points, so of the sixty values only those at index
    // 48 to 59 are drawn, stretched over the full width.
    const auto points = sparkPoints(sixty, eighteen);
    ASSERT_EQ(points.size(), 12u);
    EXPECT_DOUBLE_EQ(points.front().x(), 0);
    EXPECT_DOUBLE_EQ(points.back().x(), 18);
    EXPECT_DOUBLE_EQ(points.back().y(), 16 - 1 - 1.0 * 12); // the newest value, 1, at the top
    // The rectangle ends at 16 and the line keeps 1 clear at top and bottom, leaving 12 for the
    // values. Index 48 holds 48/59, about 0.81, so its point lies near 15 - 9.8 = 5.2.
    EXPECT_DOUBLE_EQ(points.front().y(), 16 - 1 - sixty[48] * 12);
    // 22 / 1.5 is 14.67, rounded down to 14 points.
    EXPECT_EQ(sparkPoints(sixty, QRectF(0, 2, 22, 14)).size(), 14u);
    EXPECT_EQ(sparkPoints({0.3, 0.4, 0.5}, eighteen).size(), 3u);
}

TEST(SparkPoints, FewerThanTwoValuesDrawNoLine)
{
    EXPECT_TRUE(sparkPoints({}, QRectF(0, 2, 18, 14)).empty());
    EXPECT_TRUE(sparkPoints({0.5}, QRectF(0, 2, 18, 14)).empty());
}

TEST(SparkPoints, ValuesAreClampedToTheRectangle)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Heights run from 15 for 0 up to 3 for 1. The -2 is held at 0 and the 7 at 1, and a NaN is
    // drawn as 0 so that it cannot spoil the line. Five points over 18 lie 4.5 apart, starting at
    // the left edge, 10.
    const auto points = sparkPoints({0.5, -2, nan, 7, 1.0 / 3}, QRectF(10, 2, 18, 14));
    ASSERT_EQ(points.size(), 5u);
    EXPECT_DOUBLE_EQ(points[0].y(), 9); // half height: 100 MB/s of disk, 55 °C
    EXPECT_DOUBLE_EQ(points[1].y(), 15);
    EXPECT_DOUBLE_EQ(points[2].y(), 15);
    EXPECT_DOUBLE_EQ(points[3].y(), 3);
    EXPECT_DOUBLE_EQ(points[1].x(), 10 + 4.5);
}

TEST(ModuleImage, SizeFollowsTheTextsAndTheChart)
{
    test::TextChoicesScope scope(test::english());
    const QFontMetricsF value(valueFont());
    const QImage withChart = moduleImage(Level::ok, chartData({0.1, 0.2}), QStringLiteral("23%"), ink, 1);
    EXPECT_EQ(withChart.height(), 18);
    // The text column is at least 30 wide; a chart brings 22 on top of the 2 that an image without
    // one adds. The sum is rounded up so that the text is not cut.
    EXPECT_EQ(withChart.width(), int(std::ceil(std::max(value.horizontalAdvance(QStringLiteral("23%")), 30.0) + 24)));
    const QImage wide = moduleImage(Level::ok, chartData({}), QStringLiteral("↓888.8M"), ink, 1);
    // The minimum of 30 is left out here, so the check relies on this text being at least that
    // wide in the value font.
    EXPECT_EQ(wide.width(), int(std::ceil(value.horizontalAdvance(QStringLiteral("↓888.8M")) + 2)));
    // A machine without battery: "0%" and no chart.
    const QImage battery = moduleImage(Level::ok, chartData({}, QStringLiteral("BAT")), QStringLiteral("0%"), ink, 1);
    // "0%" is narrower than the minimum, so the width is 30 + 2.
    EXPECT_EQ(battery.width(), 32);
}

TEST(ModuleImage, DrawnAtTheDevicePixelRatio)
{
    const QImage image = moduleImage(Level::ok, chartData({0.1, 0.2}), QStringLiteral("23%"), ink, 2);
    EXPECT_EQ(image.height(), 36);
    // This gives 18 only if the image carries its ratio; a plain 36 pixel image would report 36.
    EXPECT_EQ(image.deviceIndependentSize().height(), 18);
}

TEST(ModuleImage, ValueInTheLevelColourUnlessOk)
{
    for (const Level level : {Level::ok, Level::warn, Level::bad}) {
        const QImage image = moduleImage(level, chartData({}), QStringLiteral("88%"), ink, 2);
        const QColor expected = level == Level::ok ? ink.label() : ink.level(level);
        // The value sits in the lower part, the label above it.
        EXPECT_GT(pixelsOf(image, expected, QRect(0, 14, image.width(), 22)), 10) << int(level);
        // No other warning colour may appear anywhere in the image. For ok, both are checked.
        for (const Level other : {Level::warn, Level::bad}) {
            if (other != level) {
                EXPECT_EQ(pixelsOf(image, ink.level(other)), 0) << int(level);
            }
        }
    }
}

TEST(ModuleImage, SparkLineAtTheValuesHeight)
{
    // A flat series of 0.5 in the chart at (0, 2, 18, 14): the line lies 9 points down.
    const QImage image = moduleImage(Level::bad, chartData(std::vector<double>(60, 0.5)), QStringLiteral("50%"), ink, 2);
    const QColor red = ink.level(Level::bad);
    // 0.5 lies at 9 points, which is pixel row 18 at twice the density, so rows 17 and 18 are
    // examined. They hold 56 pixels, of which more than 40 must be red; the bands above and below
    // must have none.
    EXPECT_GT(pixelsOf(image, red, QRect(4, 17, 28, 2)), 40);
    EXPECT_EQ(pixelsOf(image, red, QRect(4, 4, 28, 10), 40), 0);
    EXPECT_EQ(pixelsOf(image, red, QRect(4, 22, 28, 10), 40), 0);
}

TEST(CombinedMiniImage, WidthPerStyle)
{
    test::TextChoicesScope scope(test::english());
    std::vector<MiniEntry> six(6);
    struct Case {
        MiniStyle style;
        int width;
    };
    // A module takes 28, 36 or 61 by style, and the oval adds 9 once: six graphs give 6 * 28 + 9 =
    // 177. The entries are left at their defaults, so the width does not depend on their values.
    for (const Case& c : {Case{MiniStyle::graph, 6 * 28 + 9}, Case{MiniStyle::number, 6 * 36 + 9},
                          Case{MiniStyle::both, 6 * 61 + 9}}) {
        const QImage image = combinedMiniImage(six, c.style, ink, 1);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), 18);
    }
}

TEST(CombinedMiniImage, NoModuleLeavesOnlyTheOkOval)
{
    const QImage image = combinedMiniImage({}, MiniStyle::both, ink, 1);
    // Without modules the image is a full 18 square instead of the 9 the oval alone would add,
    // with the oval in its right half.
    EXPECT_EQ(image.size(), QSize(18, 18));
    EXPECT_EQ(image.pixelColor(14, 9), ink.level(Level::ok));
    EXPECT_TRUE(isBlank(image, QRect(0, 0, 9, 18)));
}

TEST(CombinedMiniImage, OvalTakesTheHighestLevelAndValuesTheirOwn)
{
    MiniEntry warm;
    warm.level = Level::warn;
    warm.value = QStringLiteral("57°");
    MiniEntry fine;
    fine.value = QStringLiteral("12%");
    // At twice the density the first entry covers columns 0 to 71, the second 72 to 143, and the
    // oval the last 18. The entries keep the order given, though the second has the higher level.
    const QImage image = combinedMiniImage({fine, warm}, MiniStyle::number, ink, 2);
    EXPECT_EQ(image.width(), 2 * (2 * 36 + 9));
    EXPECT_EQ(image.pixelColor(image.width() - 8, 18), ink.level(Level::warn));
    EXPECT_GT(pixelsOf(image, ink.label(), QRect(0, 0, 72, 36)), 10);
    EXPECT_GT(pixelsOf(image, ink.level(Level::warn), QRect(72, 0, 72, 36)), 10);
}

TEST(TrafficImage, GlyphWithTheDotInItsCorner)
{
    for (const Level level : {Level::ok, Level::warn, Level::bad}) {
        const QImage image = trafficImage(Glyph::pulse, level, false, 22, ink, 2);
        EXPECT_EQ(image.size(), QSize(44, 44));
        // The dot: 7 wide, 2 from the right edge and 3 above the bottom.
        EXPECT_EQ(image.pixelColor(2 * (22 - 2 - 3.5), 2 * (22 - 3 - 3.5)), ink.level(level));
        EXPECT_GT(pixelsOf(image, ink.label(), QRect(8, 8, 20, 20)), 20);
    }
}

// No tray tints the image: every mark carries a rim of the opposite lightness.
TEST(TrafficImage, MarksReadOnDarkAndLightPanels)
{
    const QImage image = trafficImage(Glyph::gauge, Level::ok, false, 22, ink, 2);
    EXPECT_GT(pixelsOf(image, ink.label(), {}, 30), 20);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The alpha test matters: a fully transparent pixel can read as black, and without it
            // the empty background would count as rim.
            if (pixel.alpha() > 150 && pixel.lightness() < 60)
                ++dark;
        }
    EXPECT_GT(dark, 20);
}

TEST(TrafficImage, ColourBlindDotIsAShape)
{
    const QImage disc = trafficImage(Glyph::chip, Level::warn, false, 44, ink, 1);
    const QImage triangle = trafficImage(Glyph::chip, Level::warn, true, 44, ink, 1);
    const QColor warn = ink.level(Level::warn);
    // The dot's box is 14 wide at 44 (right 4 in, bottom 6 up); a triangle leaves its upper corners empty.
    const QRect upperLeft(44 - 4 - 14, 44 - 6 - 14, 3, 3);
    // The dot's box spans columns 26 to 39 and rows 24 to 37. A disc fills its middle, while a
    // triangle is recognised by its bare upper corner and its wide base.
    EXPECT_GT(pixelsOf(disc, warn, QRect(44 - 4 - 9, 44 - 6 - 9, 4, 4)), 0);
    EXPECT_EQ(pixelsOf(triangle, warn, upperLeft, 40), 0);
    EXPECT_GT(pixelsOf(triangle, warn, QRect(44 - 4 - 12, 44 - 6 - 3, 10, 2), 40), 0);
}

// The octagon's "!" is left out where it would be a smudge, judged in the pixels the image
// has: the dot of a 22 high bar is 7 wide, 14 pixels at twice the density.
TEST(TrafficImage, ColourBlindBadDotIsMarkedWhereThePixelsAllowIt)
{
    struct Case {
        const char* what;
        Level level;
        qreal ratio;
        bool marked;
    };
    const Case cases[] = {
        {"ok", Level::ok, 1, false},     {"ok", Level::ok, 2, false},   {"attention", Level::warn, 1, false},
        {"attention", Level::warn, 2, false}, {"bad", Level::bad, 1, false}, {"bad", Level::bad, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " at ratio " << c.ratio);
        const QImage image = trafficImage(Glyph::chip, c.level, true, 22, ink, c.ratio);
        const QColor color = ink.level(c.level);
        // The dot's box, 2 in from the right and 3 up; the stem of the "!" runs down its middle
        // from 3.5 to 9.5 sixteenths of its height.
        const QRectF dot = QRectF(22 - 2 - 7, 22 - 3 - 7, 7, 7);
        // 6.5 is the middle of 3.5 and 9.5. The box starts at (13, 12), so the stem's middle is
        // (16.5, 14.84), which at ratio 2 rounds to pixel (33, 30).
        const QPointF stem(dot.center().x(), dot.top() + dot.height() * 6.5 / 16);
        const QPoint probe = (stem * c.ratio).toPoint();
        const QRect aroundStem(probe - QPoint(1, 1), QSize(2, 2));
        const QRect dotPixels((dot.topLeft() * c.ratio).toPoint(), (dot.size() * c.ratio).toSize());
        EXPECT_GT(pixelsOf(image, color, dotPixels), 10) << "the dot is drawn";
        // Checked both ways: a mark must leave no pixel of the level's colour in this 2 by 2
        // patch, and a dot without a mark must leave at least one.
        EXPECT_EQ(pixelsOf(image, color, aroundStem) == 0, c.marked) << "the stem of a mark at the dot's middle";
    }
}

TEST(TrayInk, LabelColoursAndRims)
{
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    const TrayInk onLight{DotTheme::classic, light};
    EXPECT_EQ(onLight.label(), QColor(Qt::black));
    // rgb() leaves out the alpha, so the secondary label is the same colour as the label, only
    // more transparent.
    EXPECT_EQ(onLight.secondaryLabel().rgb(), QColor(Qt::black).rgb());
    EXPECT_LT(onLight.secondaryLabel().alphaF(), 1);
    EXPECT_EQ(onLight.level(Level::bad), levelColor(DotTheme::classic, Level::bad, light));
    EXPECT_EQ(TrayInk::rimFor(Qt::white).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(TrayInk::rimFor(Qt::black).rgb(), QColor(Qt::white).rgb());
}

} // namespace
} // namespace orvane
