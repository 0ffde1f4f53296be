// A chosen option (the history's range segment, the glyph picker's button, the settings tab)
// stands out from the others in the Fusion style's light palette and in a desktop's dark one,
// measured on the drawn pixels. Each case's picture goes to the tests' pictures.
#include "app/prefs/AppearancePane.h"
#include "app/prefs/PrefsFixture.h"
#include "app/prefs/SettingsView.h"
#include "app/widgets/SegmentedControl.h"
#include "support/Looks.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace orvane {
namespace {

// Where a picture shows the chosen option and an unchosen one, in the host's coordinates.
struct Options {
    QRect chosen;
    QRect other;
};

QRect inHost(const QWidget& widget, const QWidget& host, QRect rect)
{
    return rect.translated(widget.mapTo(&host, QPoint(0, 0)));
}

class ChosenLooksTest : public test::PrefsTest {
protected:
    test::DesktopLook look;
};

TEST_F(ChosenLooksTest, TheChosenOptionStandsOutInLightAndDark)
{
    struct Case {
        const char* name;
        // Builds the control in the host; the answer locates the options once the host is shown.
        std::function<std::function<Options()>(QWidget& host)> build;
    };
    const std::vector<Case> cases{
        {"range",
         [](QWidget& host) {
             auto* range = new SegmentedControl(2, &host);
             range->setTexts({QStringLiteral("24 hours"), QStringLiteral("7 days")});
             range->setFixedWidth(200);
             host.layout()->addWidget(range);
             return [range, &host] {
                 return Options{inHost(range->option(0), host, range->option(0).rect()),
                                inHost(range->option(1), host, range->option(1).rect())};
             };
         }},
        {"glyphs",
         [this](QWidget& host) {
             auto* pane = new AppearancePane(*settings, &host);
             host.layout()->addWidget(pane);
             return [this, pane, &host] {
                 QAbstractButton& chosen = *pane->glyphs().button(int(settings->glyph()));
                 QAbstractButton& other = *pane->glyphs().button(int(Glyph::chip));
                 return Options{inHost(chosen, host, chosen.rect()), inHost(other, host, other.rect())};
             };
         }},
        {"tabs",
         [this](QWidget& host) {
             auto* view = new SettingsView(parts(), &host);
             host.layout()->addWidget(view);
             host.resize(520, 600);
             return [view, &host] {
                 const QTabBar& bar = *view->tabs().tabBar();
                 return Options{inHost(bar, host, bar.tabRect(bar.currentIndex())), inHost(bar, host, bar.tabRect(1))};
             };
         }},
    };
    const std::pair<const char*, QPalette> palettes[] = {{"light", test::DesktopLook::light()},
                                                         {"dark", test::desktopDark()}};
    for (const auto& [paletteName, palette] : palettes) {
        for (const Case& c : cases) {
            QWidget host;
            host.setPalette(palette);
            new QVBoxLayout(&host);
            const auto locate = c.build(host);
            host.show();
            QCoreApplication::processEvents();
            const Options options = locate();
            const QImage image = host.grab().toImage();
            test::saveLooks(host, QStringLiteral("chosen-%1-%2").arg(c.name, paletteName));
            // Inside the frame, which styles draw alike for every option.
            const QColor chosen = test::commonest(image, options.chosen.adjusted(3, 3, -3, -3));
            const QColor other = test::commonest(image, options.other.adjusted(3, 3, -3, -3));
            EXPECT_GE(test::contrast(chosen, other), 2.0)
                << c.name << " in " << paletteName << ": " << chosen.name().toStdString() << " against "
                << other.name().toStdString();
        }
    }
}

} // namespace
} // namespace orvane
