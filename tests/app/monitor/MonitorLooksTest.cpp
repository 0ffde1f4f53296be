// The window's pages as drawn: a dark palette reaches every block, and at the smallest size in
// Russian help texts wrap while keys stay whole. With ORVANE_SHOT_DIR set, each view is also
// saved there as a PNG to look at.
#include "app/monitor/MonitorNav.h"
#include "app/monitor/MonitorView.h"
#include "app/monitor/MonitorWindow.h"
#include "app/monitor/blocks/Card.h"
#include "app/text/TextChoicesScope.h"
#include "app/widgets/ElidedLabel.h"
#include "app/widgets/KV.h"
#include "app/widgets/ValueLabel.h"
#include "MonitorFakes.h"
#include "support/EventLoop.h"
#include "support/Looks.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>

#include <limits>
#include <map>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Window and Base differ on purpose: the card test reads one colour inside a card and the other
// beside it, and couldn't tell them apart if they were equal.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2e));
    dark.setColor(QPalette::Base, QColor(0x1c, 0x1c, 0x1f));
    dark.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x2a));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        dark.setColor(role, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0xa0));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3f));
    dark.setColor(QPalette::Highlight, QColor(0x2f, 0x7f, 0xd0));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

// Gives the pages figures before a view exists, with names too long for their rows and numbers at
// the ends of their ranges, so the layout tests meet the hard cases. Tests below also count on
// certain values, such as the battery's 62 % and the little-used second volume.
void fill(test::FixedFeed& feed)
{
    feed.snapshot.cpu.total = 0.37;
    feed.snapshot.cpu.user = 0.25;
    feed.snapshot.cpu.system = 0.12;
    // Eight loads to match four performance and four efficiency cores, with an idle core and a
    // fully busy one among them.
    feed.snapshot.cpu.cores = {0.1, 0.9, 0.4, 0.0, 0.6, 0.3, 0.2, 1.0};
    feed.snapshot.cpu.perfCores = 4;
    feed.snapshot.cpu.effCores = 4;
    feed.snapshot.cpu.loadAvg = {1.52, 1.87, 2.03};
    feed.snapshot.memory.total = 16'000'000'000;
    feed.snapshot.memory.used = 9'100'000'000;
    feed.snapshot.memory.app = 6'000'000'000;
    feed.snapshot.battery.present = true;
    feed.snapshot.battery.percent = 0.62;
    feed.snapshot.battery.charging = true;
    feed.snapshot.battery.minutesLeft = 91;
    feed.snapshot.sensors.cpuTemp = 61;
    feed.snapshot.sensors.fans = {{"Fan 1", 1200}, {"Fan 2", 0}};
    feed.snapshot.sensors.temps = {{"A very long sensor name that a driver made up for its chip", 44}};
    for (int i = 0; i < 60; ++i) {
        // (i * 7) % 5 runs through 0, 2, 4, 1, 3, so the load repeats 0.3, 0.4, 0.5, 0.35, 0.45: a
        // jagged line that is the same on each run.
        feed.charts.cpu.push_back(0.3 + 0.2 * ((i * 7) % 5) / 4.0);
        feed.charts.mem.push_back(0.57);
        feed.charts.temp.push_back(55 + i % 7);
    }
    feed.processes = {{.pid = 10, .name = "a process whose name goes on and on and on and on and on and on", .cpu = 0.5,
                       .memory = 800'000'000},
                      {.pid = 11, .name = "Editor", .cpu = 0.2, .memory = 300'000'000}};
    // The boot volume is 92 % used (460 of 500 GB), the stick about 6 % (4 of 64 GB). The order
    // matters, since the bar test looks the stick up as "volume1", counted from 0.
    feed.snapshot.disk.volumes = {
        {.name = "Debian GNU/Linux", .path = "/", .total = 500'000'000'000, .free = 40'000'000'000, .isBoot = true},
        {.name = "A stick with a name far longer than anyone would give it", .path = "/media/u/STICK",
         .total = 64'000'000'000, .free = 60'000'000'000, .isBoot = false}};
    feed.snapshot.disk.readPerSec = 1'200'000;
    feed.snapshot.network = {.interface = "wlan0", .localIP = "192.168.1.20", .downPerSec = 3'400'000, .upPerSec = 90'000};
    feed.label = QStringLiteral("Wi-Fi");
    feed.ssid = QStringLiteral("A café network whose name is as long as a network name may be");
    feed.latencyMs = 12.5;
    feed.traffic = {{.name = "an application with a very long name indeed, longer than the row", .downPerSec = 2'500'000,
                     .upPerSec = 40'000},
                    {.name = "Editor", .downPerSec = 900, .upPerSec = 12}};
    // The largest uint64_t has twenty digits, the extreme a month's total can hold. setMonths()
    // writes a history file and reloads the store from it, so these totals also pass through the
    // file format.
    feed.setMonths({{"2026-06", {std::numeric_limits<uint64_t>::max(), 40'000'000}}, {"2026-05", {3'000'000'000, 1}}});
    for (int i = 0; i < 60; ++i) {
        // Climbs from 0 to 8 million in nine steps and starts over, while the upload line stays
        // flat.
        feed.charts.down.push_back(1'000'000.0 * (i % 9));
        feed.charts.up.push_back(50'000);
    }
    feed.verdicts = {{.module = Module::memory, .level = Level::warn, .reasonKey = "why.memory.warn", .reasonArgs = {},
                      .actions = {HealthAction::openActivityMonitor}, .pid = {}}};
}

// Pages in a host that has its own palette and size, one module per test. The feed is filled in
// the constructor, before viewOf() builds a view on it.
class MonitorLooksTest : public ::testing::TestWithParam<Module> {
protected:
    MonitorLooksTest() { fill(bench.feed); }

    // The view in a host of the given palette and size, laid out and shown offscreen.
    std::unique_ptr<QWidget> viewOf(Module module, const QPalette& palette, QSize size)
    {
        // The host owns the view as its child, so `view` is valid only as long as the caller keeps
        // the returned pointer. Another call points `view` at the new host's view.
        auto host = std::make_unique<QWidget>();
        // Set on the host and not on the application: the view and its blocks have to get the
        // colours by inheritance from their parent.
        host->setPalette(palette);
        host->resize(size);
        nav.setSel(MonSection::of(module));
        view = new MonitorView(nav, bench.context(), host.get());
        view->resize(size);
        host->show();
        view->setLive(true);
        return host;
    }
    // Does nothing while the variable is unset or empty. The folder has to exist already, as it
    // isn't created here and a failed save doesn't fail the test.
    static void save(QWidget& widget, const QString& name)
    {
        const QString folder = qEnvironmentVariable("ORVANE_SHOT_DIR");
        if (!folder.isEmpty())
            widget.grab().save(QDir(folder).filePath(name + ".png"));
    }

    test::PageBench bench;
    MonitorNav nav;
    MonitorView* view = nullptr;
};

TEST_P(MonitorLooksTest, ADarkPaletteReachesTheCards)
{
    // In place before the view is built, so that the page's texts are made in this language.
    test::TextChoicesScope english(test::english());
    const QPalette dark = darkPalette();
    auto host = viewOf(GetParam(), dark, {820, 560});
    // The points below are widget coordinates used as pixel positions in this image, which holds
    // at a device pixel ratio of 1.
    const QImage image = host->grab().toImage();
    save(*host, QStringLiteral("dark-") + QString::fromLatin1(rawValue(GetParam()).data()));
    const Card* card = view->page()->findChild<Card*>();
    ASSERT_NE(card, nullptr);
    // Four pixels in from the right edge at half height, in the card's inner margin, where the
    // background shows and not a text or a chart.
    const QPoint inside = card->mapTo(host.get(), QPoint(card->width() - 4, card->height() / 2));
    EXPECT_EQ(image.pixelColor(inside), dark.color(QPalette::Base)) << "cards take the palette's base colour";
    // Six pixels past the card's right edge, so the page has to leave at least that much room
    // beside its cards.
    const QPoint around = card->mapTo(host.get(), QPoint(card->width() + 6, card->height() / 2));
    EXPECT_EQ(image.pixelColor(around), dark.color(QPalette::Window));
}

// Each kind of text has its own rule at this size: help wraps, keys and values have their full
// width, and elided labels may shorten what they show but have to stay inside the window.
TEST_P(MonitorLooksTest, AtTheSmallestSizeInRussianHelpWrapsAndKeysStayWhole)
{
    test::TextChoicesScope russian(test::russian());
    auto host = viewOf(GetParam(), QApplication::palette(), {680, 460});
    save(*host, QStringLiteral("ru-680-") + QString::fromLatin1(rawValue(GetParam()).data()));
    auto* help = view->page()->findChild<QLabel*>("help");
    ASSERT_NE(help, nullptr);
    // The point at x = width() lies just past the label's last column, so 680 itself is still
    // inside a host 680 wide.
    EXPECT_LE(help->mapTo(host.get(), QPoint(help->width(), 0)).x(), 680) << "the help text stays inside";
    EXPECT_TRUE(help->wordWrap());
    for (const KV* row : view->page()->findChildren<KV*>()) {
        // Hidden rows are skipped, since a layout gives them no room and their width says nothing.
        if (!row->isVisibleTo(view))
            continue;
        // The row's first QLabel is taken as its key, so the key has to come before any other
        // label in a KV.
        const auto* key = row->findChildren<QLabel*>().front();
        // horizontalAdvance() is the room the text needs in the label's own font; a narrower label
        // would cut the key.
        EXPECT_GE(key->width(), key->fontMetrics().horizontalAdvance(key->text())) << key->text().toStdString();
    }
    for (const ElidedLabel* outside : view->page()->findChildren<ElidedLabel*>()) {
        if (outside->isVisibleTo(view)) {
            EXPECT_LE(outside->mapTo(host.get(), QPoint(outside->width(), 0)).x(), 680) << outside->text().toStdString();
            // Measured on shownText(), the possibly shortened text that is drawn. The whole text()
            // may well be wider, and serves here to name the label in a failure.
            EXPECT_LE(outside->fontMetrics().horizontalAdvance(outside->shownText()), outside->width())
                << outside->text().toStdString();
        }
    }
    for (const auto* value : view->page()->findChildren<ValueLabel*>()) {
        if (value->isVisibleTo(view)) {
            // A value gets no allowance for shortening: its whole text has to fit its label.
            EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance(value->text())) << value->text().toStdString();
        }
    }
}

// Drawn in the Fusion style, in its light palette and in a desktop's dark one.
class MonitorInFusionTest : public ::testing::Test {
protected:
    MonitorInFusionTest() { fill(bench.feed); }

    // Takes a section and not a module, so that the history page can be opened too. As above, the
    // returned host owns the view and has to outlive the use of `view`.
    std::unique_ptr<QWidget> viewOf(MonSection section, const QPalette& palette)
    {
        auto host = std::make_unique<QWidget>();
        host->setPalette(palette);
        host->resize(820, 560);
        nav.setSel(section);
        view = new MonitorView(nav, bench.context(), host.get());
        view->resize(host->size());
        host->show();
        view->setLive(true);
        return host;
    }

    // Declared first, so the look is set before the other members are made and is taken back after
    // they are gone.
    test::DesktopLook look;
    test::TextChoicesScope english{test::english()};
    test::PageBench bench;
    MonitorNav nav;
    MonitorView* view = nullptr;
};

// The battery's charge (62 %) and the second volume's use (6 %) leave the bar's far end empty;
// that part stands apart from the card the bar sits on.
TEST_F(MonitorInFusionTest, TheEmptyPartOfABarShowsOnItsCard)
{
    // Both bars are read close to their right end, so each case needs a bar that is filled well
    // short of it.
    struct Case {
        Module module;
        const char* holder; // the bar's nearest named ancestor
    };
    const std::pair<const char*, QPalette> palettes[] = {{"light", test::DesktopLook::light()},
                                                         {"dark", test::desktopDark()}};
    for (const auto& [paletteName, palette] : palettes) {
        for (const Case& c : {Case{Module::battery, "chargeRow"}, Case{Module::disk, "volume1"}}) {
            const std::string what = std::string(rawValue(c.module)) + " in " + paletteName;
            auto host = viewOf(MonSection::of(c.module), palette);
            // Found through its holder because a page may have several bars. The holder's object
            // name has to exist on the page: its lookup is used at once, ahead of the null check
            // on the bar.
            const auto* bar = view->page()->findChild<QWidget*>(c.holder)->findChild<QProgressBar*>();
            ASSERT_NE(bar, nullptr) << what;
            const QImage image = host->grab().toImage();
            test::saveLooks(*host, QStringLiteral("bars-%1-%2").arg(QString::fromLatin1(rawValue(c.module).data()),
                                                                  QString::fromLatin1(paletteName)));
            // A point 95 % along the bar at half its height: in a bar 200 wide that is x = 190,
            // well past a fill of 62 %, which ends at 124, and short of the bar's outer edge.
            const QColor empty = image.pixelColor(bar->mapTo(host.get(), QPoint(bar->width() * 19 / 20, bar->height() / 2)));
            const QColor card = palette.color(QPalette::Base);
            EXPECT_GE(test::contrast(empty, card), 1.4)
                << what << ": " << empty.name().toStdString() << " on " << card.name().toStdString();
        }
    }
}

// Pages that scroll and pages that do not give their cards the same room, so nothing moves
// sideways from page to page.
TEST_F(MonitorInFusionTest, EveryPageHasTheSameWidth)
{
    // The widths are collected first and compared afterwards, so a failure names each page that
    // differs from the processor page.
    std::map<std::string, int> widths;
    for (const Module module : allModules) {
        // The host, and the page with it, is destroyed at the end of each round, so the width has
        // to be read inside the loop.
        auto host = viewOf(MonSection::of(module), QApplication::palette());
        QCoreApplication::processEvents(); // lays the scrolling area out
        widths[std::string(rawValue(module))] = view->page()->width();
    }
    // History isn't a Module, so the loop over allModules doesn't reach it.
    auto host = viewOf(MonSection::history(), QApplication::palette());
    QCoreApplication::processEvents();
    widths["history"] = view->page()->width();
    for (const auto& [page, width] : widths)
        EXPECT_EQ(width, widths.at("cpu")) << page;
}

// The module's raw value serves as the test's name, as it does in the names of the saved pictures.
INSTANTIATE_TEST_SUITE_P(Pages, MonitorLooksTest,
                         ::testing::Values(Module::cpu, Module::memory, Module::disk, Module::battery, Module::network,
                                           Module::sensors),
                         [](const auto& info) { return std::string(rawValue(info.param)); });

// Every page at the window's smallest size in a desktop's look, in both languages at the usual
// interface font and at a large one: each text shows whole or ends in "…" with the whole text as
// tool tip, so no value loses its start, and nothing reaches past the window's edge.
class PagesAtDesktopSizes : public ::testing::TestWithParam<std::tuple<MonSection, Lang, int>> {
protected:
    PagesAtDesktopSizes() { fill(bench.feed); }

    // The third parameter is the font's point size. GoogleTest sets the parameter before it
    // constructs the fixture, so GetParam() can be used in a member initialiser, and the look is
    // there before any widget.
    test::DesktopLook look{qreal(std::get<2>(GetParam()))};
    test::PageBench bench;
    MonitorNav nav;
};

// One page in one language at one font size. The checks go from the outside in: the view keeps the
// window's smallest size, the page fits its column, and then no single text is cut.
TEST_P(PagesAtDesktopSizes, NoTextIsCutAtTheSmallestSize)
{
    const auto [section, lang, points] = GetParam();
    test::TextChoicesScope texts(lang == Lang::ru ? test::russian() : test::english());
    QWidget host;
    host.resize(MonitorWindow::minimum);
    nav.setSel(section);
    auto* view = new MonitorView(nav, bench.context(), &host);
    view->resize(MonitorWindow::minimum);
    host.show();
    view->setLive(true);
    // The layouts have to finish before anything is measured; sizes read straight after show()
    // could still be the ones from before the figures came in.
    test::settle();
    // QWidget::resize() doesn't go below a widget's minimum size, so a view that demands more room
    // would end up larger than asked.
    EXPECT_EQ(view->size(), MonitorWindow::minimum) << "the window's smallest size holds the page";
    // The viewport is the room left for the page once a vertical scroll bar has taken its share,
    // which is why it is measured and not the scroll area.
    const QWidget* column = view->findChild<QScrollArea*>(QStringLiteral("detail"))->viewport();
    EXPECT_LE(view->page()->minimumSizeHint().width(), column->width()) << "the page never reaches past its column";
    // Collects the offending texts in place of a yes or no, so a failure lists them all at once.
    const QStringList cut = test::cutTexts(host);
    EXPECT_TRUE(cut.isEmpty()) << test::lines(cut);
    // Fixed when the tests are built, and made on demand, so these pictures are written on each
    // run, unlike those of save(), and failing to write one fails the test. A file is called, for
    // example, monitor-cpu-ru-14pt.png.
    const QString folder = QStringLiteral(ORVANE_TEST_SHOTS_DIR);
    QDir().mkpath(folder);
    const QString page = section.isHistory() ? QStringLiteral("history") : QString::fromLatin1(rawValue(section.module).data());
    const QString name = folder + QStringLiteral("/monitor-%1-%2-%3pt").arg(page, lang == Lang::ru ? "ru" : "en").arg(points);
    EXPECT_TRUE(host.grab().save(name + ".png"));
    // Grabs the page itself and not the host, which also draws the part that is scrolled out of
    // view.
    EXPECT_TRUE(view->page()->grab().save(name + "-whole-page.png")) << "below the fold too";
}

// Seven pages, two languages and two font sizes make 28 tests. The names join all three, as in
// "cpuRussian14pt", because GoogleTest needs each name in a suite to be unique.
INSTANTIATE_TEST_SUITE_P(
    PagesLanguagesAndSizes, PagesAtDesktopSizes,
    testing::Combine(testing::Values(MonSection::of(Module::cpu), MonSection::of(Module::memory), MonSection::of(Module::disk),
                                     MonSection::of(Module::battery), MonSection::of(Module::network),
                                     MonSection::of(Module::sensors), MonSection::history()),
                     testing::Values(Lang::en, Lang::ru), testing::Values(11, 14)),
    [](const auto& info) {
        const MonSection section = std::get<0>(info.param);
        const std::string page = section.isHistory() ? "history" : std::string(rawValue(section.module));
        return page + (std::get<1>(info.param) == Lang::ru ? "Russian" : "English") + std::to_string(std::get<2>(info.param)) + "pt";
    });

} // namespace
} // namespace orvane
