#include "app/tray/RimmedTextSprites.h"

#include "app/tray/ImagePixels.h"
#include "app/tray/RimmedPainting.h"
#include "app/tray/StatusImages.h"
#include "app/tray/TrayInk.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvane {
namespace {

using test::isBlank;

const TrayInk ink = TrayInk::forPanel(DotTheme::classic);

struct TextLook {
    const char* what;
    QColor color;
    qreal ratio;
    QFont font;
};

QImage canvas(qreal ratio) { return transparentCanvas({48, 24}, ratio); }

QImage drawnBy(RimmedTextSprites& sprites, const TextLook& look, const QString& text, QPointF baseline)
{
    QImage image = canvas(look.ratio);
    QPainter painter(&image);
    sprites.draw(painter, text, look.font, baseline, look.color);
    return image;
}

// The outline itself, filled over its rim where the sprite's copy should land.
QImage outlineAt(const TextLook& look, const QString& text, QPointF baseline)
{
    const QPointF rounded(std::round(baseline.x() * look.ratio) / look.ratio,
                          std::round(baseline.y() * look.ratio) / look.ratio);
    QImage image = canvas(look.ratio);
    QPainter painter(&image);
    QPainterPath outline;
    outline.addText(rounded, look.font, text);
    fillRimmed(painter, outline, look.color);
    return image;
}

// The rasteriser does not round an outline moved by whole pixels quite the same way: a few edge
// pixels may differ a little. A copy a pixel off differs along every edge.
bool nearlyEqual(const QImage& drawn, const QImage& expected)
{
    if (drawn.size() != expected.size())
        return false;
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            const int most = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                       std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            if (most > 32)
                return false;
            differing += most > 0;
        }
    return differing <= 8;
}

// One set of sprites across every look: a key missing what sets a look apart hands a later
// look the pixels of an earlier one.
TEST(RimmedTextSprites, CopiesGiveThePixelsOfTheOutlineAtTheRoundedBaseline)
{
    RimmedTextSprites sprites(16);
    const QString text = QStringLiteral("23%");
    const QPointF baseline(3.3, 15.7);
    for (const TextLook& look : {TextLook{"opaque", ink.label(), 1, valueFont()},
                                 TextLook{"opaque", ink.label(), 2, valueFont()},
                                 TextLook{"translucent", ink.secondaryLabel(), 1, valueFont()},
                                 TextLook{"translucent", ink.secondaryLabel(), 2, valueFont()},
                                 TextLook{"level colour", ink.level(Level::bad), 2, valueFont()},
                                 TextLook{"other font", ink.level(Level::bad), 2, labelFont()}}) {
        const QImage expected = outlineAt(look, text, baseline);
        ASSERT_FALSE(isBlank(expected, expected.rect()));
        const QImage first = drawnBy(sprites, look, text, baseline);
        const QImage copied = drawnBy(sprites, look, text, baseline);
        EXPECT_PRED2(nearlyEqual, first, expected) << look.what << " at " << look.ratio;
        EXPECT_EQ(copied, first) << look.what << " at " << look.ratio;
    }
    EXPECT_EQ(sprites.size(), 6);
}

// A painter moved by a fraction of a pixel still has the copy land on whole device pixels.
TEST(RimmedTextSprites, FollowThePaintersTranslation)
{
    RimmedTextSprites sprites(4);
    const TextLook look{"opaque", ink.label(), 2, valueFont()};
    QImage moved = canvas(look.ratio);
    {
        QPainter painter(&moved);
        painter.translate(10, 2.25);
        sprites.draw(painter, QStringLiteral("8.5"), look.font, {1.5, 12}, look.color);
    }
    EXPECT_PRED2(nearlyEqual, moved, outlineAt(look, QStringLiteral("8.5"), {11.5, 14.25}));
}

TEST(RimmedTextSprites, KeepNoMoreThanTheirCapacity)
{
    RimmedTextSprites sprites(4);
    const TextLook look{"opaque", ink.label(), 1, valueFont()};
    for (int percent = 0; percent < 10; ++percent)
        drawnBy(sprites, look, QString::number(percent) + u'%', {2, 16});
    EXPECT_EQ(sprites.size(), 4);
    // One dropped is drawn afresh when asked for again.
    EXPECT_PRED2(nearlyEqual, drawnBy(sprites, look, QStringLiteral("0%"), {2, 16}),
                 outlineAt(look, QStringLiteral("0%"), {2, 16}));
    EXPECT_EQ(sprites.size(), 4);
}

} // namespace
} // namespace orvane
