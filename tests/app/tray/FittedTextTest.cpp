#include "app/tray/FittedText.h"

#include "app/tray/StatusImages.h"

#include <QFontMetricsF>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace orvane {
namespace {

const QString value = QStringLiteral("↓888.8M");

qreal advanceAt(qreal pixelSize) { return QFontMetricsF(valueFont(pixelSize)).horizontalAdvance(value); }

// Fits are remembered: running from wide to narrow and back catches one handed out for
// another width.
TEST(FitText, ShrinksThenNarrowsToTheWidth)
{
    struct Case {
        const char* what;
        qreal width;
        int pixelSize;
        bool narrowed;
    };
    const qreal nominal = advanceAt(11);
    for (const Case& c : {Case{"room to spare", nominal + 10, 11, false}, Case{"just fits", nominal, 11, false},
                          Case{"a size smaller", advanceAt(10), 10, false}, Case{"smallest", advanceAt(6), 6, false},
                          Case{"narrowed", advanceAt(6) / 2, 6, true}, Case{"room to spare again", nominal + 10, 11, false}}) {
        const FittedText fit = fitText(value, 11, c.width, valueFont);
        EXPECT_EQ(fit.text, value) << c.what;
        EXPECT_EQ(fit.font.pixelSize(), c.pixelSize) << c.what;
        EXPECT_EQ(fit.font.stretch() < 100 && fit.font.stretch() > 0, c.narrowed) << c.what;
        // Narrowed letters come out a little wider than asked, but far narrower than before.
        EXPECT_LE(fit.width, c.narrowed ? advanceAt(6) * 0.6 : c.width) << c.what;
        EXPECT_GT(fit.capHeight, 0) << c.what;
    }
}

TEST(FitText, EachMakerKeepsItsOwnFont)
{
    const FittedText label = fitText(QStringLiteral("CPU"), 8, 40, labelFont);
    const FittedText number = fitText(QStringLiteral("CPU"), 8, 40, valueFont);
    EXPECT_EQ(label.font.weight(), QFont::DemiBold);
    EXPECT_EQ(number.font.weight(), QFont::Medium);
}

class FitTextWithAnotherFont : public ::testing::Test {
protected:
    void TearDown() override { QGuiApplication::setFont(before_); }

private:
    QFont before_ = QGuiApplication::font();
};

// The makers start from the application's font, so a fit made before it changed is not handed out after.
TEST_F(FitTextWithAnotherFont, FollowsTheApplicationFont)
{
    fitText(QStringLiteral("RAM"), 8, 20, labelFont);
    QFont serif(QStringLiteral("DejaVu Serif"));
    QGuiApplication::setFont(serif);
    EXPECT_EQ(fitText(QStringLiteral("RAM"), 8, 20, labelFont).font.family(), serif.family());
}

} // namespace
} // namespace orvane
