#include "app/tray/RimmedPainting.h"

#include "app/tray/ImagePixels.h"
#include "app/tray/TrayInk.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::isBlank;

// A translucent mark replaces the rim beneath it: the colour shows as it is inside, the dark
// rim only around it, and both where the painter's transform puts them.
TEST(FillRimmed, TranslucentMarkShowsNoRimThroughIt)
{
    const QColor color = TrayInk::forPanel(DotTheme::classic).secondaryLabel();
    QImage image = transparentCanvas({24, 24}, 2);
    {
        QPainter painter(&image);
        painter.translate(6.5, 4);
        QPainterPath square;
        square.addRect(0, 0, 8, 8);
        fillRimmed(painter, square, color);
    }
    // The square covers device pixels 13 to 28 across and 8 to 23 down.
    for (const QPoint inside : {QPoint(13, 8), QPoint(20, 16), QPoint(28, 23)})
        EXPECT_EQ(image.pixelColor(inside).rgba(), color.rgba()) << inside.x() << ',' << inside.y();
    for (const QPoint rim : {QPoint(12, 16), QPoint(29, 16), QPoint(20, 7), QPoint(20, 24)}) {
        EXPECT_GT(image.pixelColor(rim).alpha(), 0) << rim.x() << ',' << rim.y();
        EXPECT_LT(image.pixelColor(rim).lightness(), 40) << rim.x() << ',' << rim.y();
    }
    EXPECT_TRUE(isBlank(image, QRect(0, 0, 10, 48)));
    EXPECT_TRUE(isBlank(image, QRect(32, 0, 16, 48)));
    EXPECT_TRUE(isBlank(image, QRect(0, 27, 48, 21)));
}

} // namespace
} // namespace orvane
