/*
 * Drives two small widgets from outside: the level dot is rendered to an off-screen image or asked
 * for its colour, symbol and accessible name, and the maker line is clicked with synthetic mouse
 * events. Tests that need settings build their own on fake stores, so a theme or mode set in one
 * does not reach another. The text choices are shared by the whole process instead, so tests put
 * them in place through a scope object or, in the last test, through a source that is cleared by
 * hand.
 */
#include "app/widgets/Dot.h"

#include "app/settings/AppSettings.h"
#include "app/settings/LevelStyle.h"
#include "app/text/TextChoicesScope.h"
#include "app/settings/FakeStores.h"
#include "app/text/LocalizationTable.h"
#include "app/widgets/Signature.h"
#include "app/text/LanguageWatch.h"
#include "support/EventLoop.h"
#include "support/TextFit.h"

#include <QMouseEvent>
#include <QCoreApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Both events are delivered synchronously, so the widget's handlers have run when this returns and
// a caller can check the effect without turning the event loop. The release passes NoButton as the
// held buttons because Qt reports the state after the event there.
void click(QWidget& widget, Qt::MouseButton button)
{
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), button, button, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QCoreApplication::sendEvent(&widget, &release);
}

std::unique_ptr<AppSettings> freshSettings()
{
    return std::make_unique<AppSettings>(std::make_unique<test::FakeStore>(), std::make_unique<test::FakeCloudStore>());
}

// The dot alone, without a window background under it.
QImage rendered(Dot& dot)
{
    QImage image(dot.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The default render flags also include DrawWindowBackground, which would paint under the dot
    // and hide the transparent pixels that the alpha checks rely on.
    dot.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// Integer halves pick the pixel: a 16 by 16 dot is read at (8, 8).
QColor centreColour(Dot& dot)
{
    const QImage image = rendered(dot);
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST(Dot, ColourAndShapePerThemeAndColourBlindMode)
{
    auto settings = freshSettings();
    for (const DotTheme theme : allCases<DotTheme>())
        for (const bool colorBlind : {false, true})
            for (const Level level : {Level::ok, Level::warn, Level::bad}) {
                settings->setTheme(theme);
                settings->setColorBlind(colorBlind);
                Dot dot(level, 16, *settings);
                // Nothing shows the dot or lays it out, so it has to be given its size before it
                // is rendered.
                dot.resize(dot.sizeHint());
                const QColor expected = levelColor(theme, level, dot.palette());
                EXPECT_EQ(dot.color(), expected);
                EXPECT_EQ(dot.symbolName().toStdString(), levelSymbol(colorBlind, level));
                const QColor drawn = centreColour(dot);
                if (level == Level::bad && colorBlind)
                    continue; // the octagon's centre is the cut-out mark
                EXPECT_EQ(drawn.rgb(), expected.rgb()) << rawValue(theme) << colorBlind << int(level);
                // QColor::rgb() reports an opaque colour whatever the alpha, so the alpha needs a
                // check of its own. It gets a tolerance of 2 out of 255 for rounding while the dot
                // is blended onto the transparent image.
                EXPECT_NEAR(drawn.alpha(), expected.alpha(), 2);
            }
}

TEST(Dot, OkWithoutColourBlindModeIsTheThemesFilledCircle)
{
    auto settings = freshSettings();
    Dot dot(Level::ok, 16, *settings);
    dot.resize(16, 16);
    EXPECT_EQ(dot.symbolName(), QStringLiteral("circle.fill"));
    const QImage image = rendered(dot);
    // A circle filling the 16 pixel box has a radius of 8. Pixel (8, 2) lies about 5.5 from the
    // centre and is filled, while (1, 1) lies about 9.2 away and must stay clear. Comparing with
    // the classic theme also pins it as the one that fresh settings start with.
    EXPECT_EQ(image.pixelColor(8, 2).rgb(), levelColor(DotTheme::classic, Level::ok, dot.palette()).rgb());
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

// One dot lives through all the changes and no events are processed between a setter and its
// check, so a change that arrived through the event queue would fail here.
TEST(Dot, FollowsASettingsChangeAtOnce)
{
    auto settings = freshSettings();
    Dot dot(Level::warn, 11, *settings);
    EXPECT_EQ(dot.symbolName(), QStringLiteral("circle.fill"));
    settings->setColorBlind(true);
    EXPECT_EQ(dot.symbolName(), QStringLiteral("triangle.fill"));
    settings->setTheme(DotTheme::mono);
    EXPECT_EQ(dot.color(), levelColor(DotTheme::mono, Level::warn, dot.palette()));
    // Colour-blind mode is still on from above, which is why the bad level gives the octagon and
    // not the plain circle.
    dot.setLevel(Level::bad);
    EXPECT_EQ(dot.symbolName(), QStringLiteral("exclamationmark.octagon.fill"));
}

TEST(Dot, AccessibleNameIsTheStateText)
{
    auto settings = freshSettings();
    {
        // This scope sits in a block of its own so that it ends before the Russian one begins and
        // the two never overlap.
        test::TextChoicesScope scope(test::english());
        Dot dot(Level::bad, 8, *settings);
        EXPECT_EQ(dot.accessibleName(), QStringLiteral("Your computer is struggling"));
    }
    test::TextChoicesScope scope(test::russian());
    Dot dot(Level::ok, 8, *settings);
    EXPECT_EQ(dot.accessibleName(), QStringLiteral("Компьютер в порядке"));
    // The name must be renewed by setLevel as well as set at construction, or a screen reader
    // would go on announcing the old state.
    dot.setLevel(Level::warn);
    EXPECT_EQ(dot.accessibleName(), QStringLiteral("Нужно внимание"));
}

TEST(Signature, MakerLineOpensTheMakersSite)
{
    test::TextChoicesScope scope(test::english());
    QStringList opened;
    // The opener is passed in and only records the address, so no browser starts during the test.
    Signature signature(nullptr, [&opened](const QString& url) { opened << url; });
    EXPECT_EQ(signature.text(), QStringLiteral("Made by the Orvane developers · orvane.example.org"));
    EXPECT_EQ(signature.textFormat(), Qt::PlainText);
    EXPECT_TRUE(signature.alignment() & Qt::AlignHCenter);
    signature.resize(300, 20);
    click(signature, Qt::LeftButton);
    // The right click must add nothing: after both clicks the list holds exactly one address, the
    // one from the left click.
    click(signature, Qt::RightButton);
    EXPECT_EQ(opened, QStringList{QString::fromLatin1(makerSite)});
}

TEST(Signature, ANarrowMakerLineWrapsWholeAndStillOpensTheSite)
{
    test::TextChoicesScope scope(test::russian());
    QStringList opened;
    QWidget window;
    window.setFixedWidth(200);
    auto* signature = new Signature(&window, [&opened](const QString& url) { opened << url; });
    (new QVBoxLayout(&window))->addWidget(signature);
    // The wrapped height is known only once the layout has run, so the window is shown and its
    // events are processed before any geometry is read.
    window.show();
    test::settle();
    const QStringList cut = test::cutTexts(window);
    EXPECT_TRUE(cut.isEmpty()) << test::lines(cut);
    EXPECT_GT(signature->height(), 2 * signature->fontMetrics().height()) << "three lines or more";
    // The press lands four pixels above the bottom edge, inside the last wrapped line, where the
    // centre point used by click would not reach.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(signature->width() / 2.0, signature->height() - 4.0),
                      signature->mapToGlobal(QPointF(0, 0)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, press.position(), press.globalPosition(), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(signature, &press);
    QCoreApplication::sendEvent(signature, &release);
    EXPECT_EQ(opened, QStringList{QString::fromLatin1(makerSite)}) << "the last line opens it too";
}

TEST(Signature, TextFollowsTheLanguageWhenShown)
{
    test::TextChoicesScope scope(test::russian());
    Signature signature(nullptr, [](const QString&) {});
    signature.show();
    EXPECT_TRUE(signature.text().startsWith(QStringLiteral("Сделано")));
}

TEST(Signature, FollowsALanguageChangeWhileOnScreen)
{
    auto settings = freshSettings();
    // The source asks the settings for the language at each call, so the later setLang needs no
    // new source. It captures the settings by reference and must not outlive them.
    setTextChoicesSource([&settings] { return TextChoices{.language = settings->lang()}; });
    LanguageWatch watch(*settings);
    QWidget window;
    auto* signature = new Signature(&window, [](const QString&) {});
    window.show();
    EXPECT_TRUE(signature->text().startsWith(QStringLiteral("Made")));
    settings->setLang(Lang::ru); // the language picker, the menu or a synced file
    // Unlike the dot's settings test, this one lets pending events run before it reads the new
    // text.
    test::settle();
    EXPECT_TRUE(signature->text().startsWith(QStringLiteral("Сделано")));
    // An empty source replaces the lambda before the settings it refers to are destroyed;
    // otherwise a later text lookup in the process would call it with a dangling reference.
    setTextChoicesSource({});
}

} // namespace
} // namespace orvane
