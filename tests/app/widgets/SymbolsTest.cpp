#include "app/widgets/Symbols.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <set>

namespace orvane {
namespace {

TEST(Symbols, IconFontLoadsAndHoldsEveryMappedGlyph)
{
    const QString family = iconFontFamily();
    ASSERT_FALSE(family.isEmpty()) << "icon font missing: " << iconFontFile().toStdString();
    const QRawFont raw(iconFontFile(), 24);
    ASSERT_TRUE(raw.isValid());
    for (const SymbolEntry& entry : symbolTable()) {
        if (entry.shape != SymbolShape::glyph)
            continue;
        EXPECT_TRUE(raw.supportsCharacter(entry.codePoint)) << entry.name << " → " << entry.iconName;
    }
}

TEST(Symbols, ApplicationFontResolvesToARealFamily)
{
    // A missing font draws every letter as a box without a word of warning.
    const QFontInfo info(QApplication::font());
    EXPECT_FALSE(info.family().isEmpty());
    const QRawFont raw = QRawFont::fromFont(QApplication::font());
    ASSERT_TRUE(raw.isValid()) << info.family().toStdString();
    EXPECT_TRUE(raw.supportsCharacter(u'A'));
    EXPECT_TRUE(raw.supportsCharacter(u'Ж'));
    EXPECT_TRUE(raw.supportsCharacter(u'°'));
    EXPECT_TRUE(raw.supportsCharacter(u'↓'));
}

TEST(Symbols, NamesAreUniqueAndShapesHaveNoGlyph)
{
    std::set<std::string_view> names;
    for (const SymbolEntry& entry : symbolTable()) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_EQ(entry.shape == SymbolShape::glyph, entry.codePoint != 0) << entry.name;
    }
}

// Every name the interface asks for: module symbols, the traffic glyphs, the level shapes,
// the menu, popover, monitor and settings symbols.
TEST(Symbols, EveryInterfaceNameIsMapped)
{
    for (const char* name : {"cpu", "memorychip", "internaldrive", "battery.75percent", "network", "thermometer.medium",
                             "clock.arrow.circlepath", "waveform.path.ecg", "gauge.medium", "heart.text.square",
                             "circle.fill", "triangle.fill", "exclamationmark.octagon.fill", "chart.xyaxis.line",
                             "gearshape", "square.grid.2x2", "bell", "paintpalette", "info.circle", "folder",
                             "arrow.up.forward.app"})
        EXPECT_NE(findSymbol(name), nullptr) << name;
    EXPECT_EQ(findSymbol("no.such.symbol"), nullptr);
}

QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The symbol in a box of `size` logical pixels, on an image of `ratio` device pixels to one.
QImage drawn(std::string_view name, int size, qreal ratio = 1)
{
    QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawSymbol(painter, name, QRectF(0, 0, size, size), Qt::red);
    return image;
}

// Every symbol draws inside its box and fills a fair part of it, in the colour asked for.
TEST(Symbols, EverySymbolDrawsInsideItsBox)
{
    for (const SymbolEntry& entry : symbolTable()) {
        const QImage image = drawn(entry.name, 48);
        const QRect ink = inkBounds(image);
        ASSERT_FALSE(ink.isEmpty()) << entry.name;
        EXPECT_GE(ink.width(), 20) << entry.name;
        EXPECT_GE(ink.height(), 20) << entry.name;
        EXPECT_GE(ink.top(), 0) << entry.name;
        EXPECT_LE(ink.bottom(), 47) << entry.name;
        const QPoint centre = ink.center();
        EXPECT_NEAR(centre.x(), 24, 6) << entry.name;
        EXPECT_NEAR(centre.y(), 24, 6) << entry.name;
    }
    EXPECT_EQ(QColor(drawn("circle.fill", 16).pixel(8, 8)), QColor(Qt::red));
}

TEST(Symbols, UnknownNameDrawsNothing)
{
    EXPECT_TRUE(inkBounds(drawn("no.such.symbol", 16)).isEmpty());
}

// The three level shapes differ where it shows: the corners of the box and the centre line.
TEST(Symbols, LevelShapesAreDistinct)
{
    const QImage disc = drawn("circle.fill", 32);
    const QImage triangle = drawn("triangle.fill", 32);
    const QImage octagon = drawn("exclamationmark.octagon.fill", 32);
    const auto filled = [](const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 128; };
    EXPECT_TRUE(filled(disc, 16, 3));
    EXPECT_FALSE(filled(triangle, 4, 12)); // a triangle's upper corners are empty
    EXPECT_TRUE(filled(octagon, 4, 12));   // an octagon's sides are straight down to there
    EXPECT_FALSE(filled(disc, 4, 6));
    EXPECT_FALSE(filled(octagon, 16, 10)); // the exclamation mark is cut out
    EXPECT_TRUE(filled(drawn("exclamationmark.octagon.fill", 8), 4, 3)); // too small for a mark
    EXPECT_FALSE(filled(drawn("exclamationmark.octagon.fill", 8, 2), 8, 6)) << "16 device pixels have room for it";
}

} // namespace
} // namespace orvane
