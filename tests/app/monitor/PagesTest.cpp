// The processor, memory, battery and sensors pages, headless, from fixed readings.
#include "app/monitor/MonitorPage.h"
#include "app/monitor/blocks/BarValue.h"
#include "app/monitor/blocks/Card.h"
#include "app/monitor/blocks/CoreBars.h"
#include "app/monitor/blocks/KVList.h"
#include "app/monitor/blocks/ProcTable.h"
#include "app/monitor/blocks/Spark.h"
#include "app/monitor/blocks/TitleRow.h"
#include "app/monitor/pages/BatteryDetail.h"
#include "app/text/TextChoicesScope.h"
#include "app/widgets/KV.h"
#include "MonitorFakes.h"
#include "PageTest.h"
#include "support/EventLoop.h"
#include "support/ToolTips.h"

#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Compares what the processor, memory, battery, sensors and history pages show with fixed
// readings. Each page test writes readings into bench.feed, opens a page or republishes the open
// one, and reads the result through row(), cardTitles() and shown() or from the blocks themselves.
// Local references such as cpu, memory and sensors point into the feed's snapshot, so a write
// through them is what the next refresh shows. CoreBarsTest needs no page and checks the bar
// arithmetic alone. Two later tests cut across pages, one for tool tips and one for the spacing of
// rows.
class PagesTest : public test::PageTest {};

TEST_F(PagesTest, ProcessorPageInEnglish)
{
    test::TextChoicesScope english(test::english());
    auto& cpu = bench.feed.snapshot.cpu;
    // The "Cores" row has no count of its own here and takes 4 from the length of this list.
    cpu = {.total = 0.42, .user = 0.3, .system = 0.12, .cores = {0, 0.5, 1, 0.25}, .loadAvg = {1.52, 1.87, 2.03}};
    bench.feed.charts.cpu = {0.1, 0.42};
    // A process's share is counted in cores, so 2.346 reads "235 %". The list is out of order on
    // purpose: the table must put the largest first, and it keeps a process that rounds to 0 %.
    bench.feed.processes = {{.pid = 1, .name = "idle", .cpu = 0.001},
                            {.pid = 2, .name = "Editor", .cpu = 2.346},
                            {.pid = 3, .name = "kernel", .cpu = 0.05}};
    open(std::nullopt);
    EXPECT_EQ(page->findChild<TitleRow*>()->title(), "Processor");
    EXPECT_EQ(cardTitles(), (QStringList{"Last minute", "Total", "Per core", "Top processes by CPU"}));
    EXPECT_EQ(row("Total"), "42 %");
    EXPECT_EQ(row("User"), "30 %");
    EXPECT_EQ(row("System"), "12 %");
    EXPECT_EQ(row("Load average"), "1.52 · 1.87 · 2.03");
    EXPECT_EQ(row("Cores"), "4");
    EXPECT_EQ(page->findChild<Spark*>()->values(), bench.feed.charts.cpu);
    // Load is drawn against a fixed full scale of 1, though the largest sample is 0.42; the
    // network chart follows its largest value instead.
    EXPECT_EQ(page->findChild<Spark*>()->top(), 1);
    EXPECT_EQ(page->findChild<ProcTable*>()->shownRows(), (QStringList{"Editor|235 %", "kernel|5 %", "idle|0 %"}));

    auto* bars = page->findChild<CoreBars*>();
    // A height of 60 makes the results easy to follow: a share of 0.5 gives 30 and a full core
    // gives 60. The size is set by hand because the page is never shown, so the test doesn't
    // depend on its layout.
    bars->resize(300, 60);
    EXPECT_EQ(bars->barRect(0).height(), 2) << "an idle core keeps a 2-point bar";
    EXPECT_EQ(bars->barRect(1).height(), 30);
    EXPECT_EQ(bars->barRect(2).height(), 60);
    // A bar from 0 with height 60 ends at 60 only in a floating-point rectangle; an integer QRect
    // would report 59.
    EXPECT_EQ(bars->barRect(2).bottom(), 60) << "bars stand on the bottom";
}

TEST_F(PagesTest, ProcessorPageBeforeTheFirstSampleInRussian)
{
    test::TextChoicesScope russian(test::russian());
    open(MonSection::of(Module::cpu));
    EXPECT_EQ(shown<Card>("perCore"), nullptr) << "no cores yet, no per-core card";
    EXPECT_EQ(row("Ядра"), "0");
    EXPECT_EQ(row("Средняя нагрузка"), "0.00 · 0.00 · 0.00");
    // An empty process list still shows one row, a dash.
    EXPECT_EQ(page->findChild<ProcTable*>()->shownRows(), QStringList{"—"});

    // Two measured cores against a split of 8 + 4: once the split is known, the row shows it and
    // no longer counts the list.
    bench.feed.snapshot.cpu.cores = {0.5, 0.5};
    bench.feed.snapshot.cpu.perfCores = 8;
    bench.feed.snapshot.cpu.effCores = 4;
    republish();
    EXPECT_NE(shown<Card>("perCore"), nullptr);
    EXPECT_EQ(row("Ядра"), "8 производительных + 4 энергоэффективных");
}

TEST(CoreBarsTest, ManyCoresKeepAPixelEach)
{
    struct Case {
        int count;
        qreal width;
        qreal gap;
    };
    // The gap is 3 while bars stay at least 1 wide: 4 cores in 300 leave (300 - 9) / 4 = 72.75
    // each. For 128 cores in 400 that would leave bars of 0.15, so bars become 1 and the remaining
    // 272 is shared by 127 gaps. At 300 cores in 300 nothing is left for gaps, and a single core
    // has none.
    for (const Case& c : {Case{4, 300, 3}, Case{128, 400, 272.0 / 127}, Case{256, 300, 44.0 / 255},
                          Case{300, 300, 0}, Case{1, 50, 0}}) {
        const CoreColumns columns = coreColumns(c.count, c.width);
        EXPECT_NEAR(columns.gap, c.gap, 1e-9) << c.count;
        EXPECT_GE(columns.bar, 1) << c.count;
        // Bars and gaps together fill the width exactly, with one gap fewer than bars.
        EXPECT_NEAR(columns.bar * c.count + columns.gap * (c.count - 1), c.width, 1e-9) << c.count;
    }
    EXPECT_EQ(coreBarHeight(0), 2);
    EXPECT_EQ(coreBarHeight(0.5), 30);
    EXPECT_EQ(coreBarHeight(1.3), 60) << "a share above one core does not leave the column";
}

TEST_F(PagesTest, MemoryPageFollowsEachTick)
{
    test::TextChoicesScope english(test::english());
    auto& memory = bench.feed.snapshot.memory;
    // Used is the sum of apps, wired and compressed: 5 + 2 + 1 = 8 GB. Cached and free don't bring
    // the sum up to the total, so those rows can only pass by showing their own readings.
    memory = {.total = 16'000'000'000, .used = 8'000'000'000, .app = 5'000'000'000, .wired = 2'000'000'000,
              .compressed = 1'000'000'000, .cached = 3'000'000'000, .free = 1'500'000'000, .swapUsed = 0,
              .swapTotal = 0, .pressure = MemoryPressure::warning};
    bench.feed.processes = {{.pid = 1, .name = "a", .memory = 10}, {.pid = 2, .name = "b", .memory = 2'000'000}};
    open(MonSection::of(Module::memory));
    EXPECT_EQ(cardTitles(), (QStringList{"Last minute", "8 GB / 16 GB", "Top processes by memory"}));
    // The word for the warning level is itself "pressure", so key and value read alike.
    EXPECT_EQ(row("Pressure"), "pressure");
    EXPECT_EQ(row("Apps"), "5 GB");
    EXPECT_EQ(row("Wired"), "2 GB");
    EXPECT_EQ(row("Compressed"), "1 GB");
    EXPECT_EQ(row("Cached"), "3 GB");
    EXPECT_EQ(row("Free"), "1.5 GB");
    EXPECT_EQ(row("Swap"), "0 bytes / 0 bytes");
    EXPECT_EQ(page->findChild<ProcTable*>()->shownRows(), (QStringList{"b|2 MB", "a|10 bytes"}));

    // The card is remembered before the second reading, so the same pointer afterwards shows that
    // the refresh kept the widget and changed only its title.
    auto* title = page->findChild<Card*>("used");
    memory.used = 9'000'000'000;
    republish();
    EXPECT_EQ(page->findChild<Card*>("used"), title) << "updated in place";
    EXPECT_EQ(title->title(), "9 GB / 16 GB");
}

TEST_F(PagesTest, BatteryPageCases)
{
    struct Case {
        const char* what;
        BatteryReading battery;
        std::vector<std::pair<QString, QString>> rows;
        QString charge;
        int bar;
    };
    // An optional reading that is empty hides its row, while a known zero is shown: cycles = 0
    // reads "0". Minutes left go to "Until full" when charging and to "Time left" when
    // discharging, with 95 written as 1 h 35 min. A charge of 1.01 keeps its text of "101 %" but
    // the bar stops at 1000.
    const std::vector<Case> cases{
        {"charging with 42 minutes to full",
         {.present = true, .percent = 0.85, .charging = true, .onAC = true, .minutesLeft = 42, .cycles = 0,
          .health = 0.91, .adapterWatts = 96, .temperature = 31.4},
         {{"State", "charging"}, {"Until full", "42 min"}, {"Time left", "<none>"}, {"Cycles", "0"},
          {"Health", "91 %"}, {"Adapter", "96 W"}, {"Temperature", "31 °C"}},
         "85 %", 850},
        {"discharging",
         {.present = true, .percent = 0.5, .charging = false, .onAC = false, .minutesLeft = 95, .cycles = {},
          .health = {}, .adapterWatts = {}, .temperature = {}},
         {{"State", "—"}, {"Time left", "1 h 35 min"}, {"Until full", "<none>"}},
         "50 %", 500},
        {"held full on power, firmware says 101 %",
         {.present = true, .percent = 1.01, .charging = false, .onAC = true, .minutesLeft = {}, .cycles = {},
          .health = {}, .adapterWatts = {}, .temperature = {}},
         {{"State", "on power"}, {"Time left", "<none>"}, {"Until full", "<none>"}, {"Cycles", "<none>"},
          {"Health", "<none>"}, {"Adapter", "<none>"}, {"Temperature", "<none>"}},
         "101 %", 1000},
    };
    test::TextChoicesScope english(test::english());
    for (const Case& c : cases) {
        bench.feed.snapshot.battery = c.battery;
        // Each case opens a new page, so no row can be left visible by the case before.
        open(MonSection::of(Module::battery));
        EXPECT_EQ(cardTitles(), QStringList{"Charge"}) << c.what;
        for (const auto& [key, value] : c.rows)
            EXPECT_EQ(row(key), value) << c.what << " " << key.toStdString();
        EXPECT_EQ(page->findChild<QLabel*>("charge")->text(), c.charge) << c.what;
        EXPECT_EQ(page->findChild<QProgressBar*>()->value(), c.bar) << c.what;
        ASSERT_NE(shown<QPushButton>("a.openBattery"), nullptr) << c.what;
    }
    EXPECT_EQ(shown<QPushButton>("a.openBattery")->text(), "Power saving…");
    shown<QPushButton>("a.openBattery")->click();
    // The list must hold exactly this one call, so opening the three pages asked nothing of the
    // desktop.
    EXPECT_EQ(bench.desktop.calls, QStringList{"url x-apple.systempreferences:com.apple.preference.battery"});
    // The lower end is held too: a negative share gives an empty bar.
    EXPECT_EQ(barValue(-0.2), 0);
}

TEST_F(PagesTest, NoBatteryShowsOneCardAndNoButton)
{
    for (const auto& [choices, title, none] : {std::tuple{test::english(), "Battery", "no battery"},
                                                std::tuple{test::russian(), "Батарея", "нет батареи"}}) {
        test::TextChoicesScope language(choices);
        bench.feed.snapshot.battery = {};
        open(MonSection::of(Module::battery));
        EXPECT_EQ(cardTitles(), QStringList{title});
        EXPECT_EQ(shown<QLabel>("noBattery")->text(), none);
        EXPECT_EQ(shown<QLabel>("charge"), nullptr);
        EXPECT_TRUE(page->findChildren<KV*>().size() > 0);
        EXPECT_EQ(row(choices.language == Lang::en ? "State" : "Состояние"), "<none>");
        EXPECT_EQ(shown<QPushButton>("a.openBattery"), nullptr);
    }
}

TEST_F(PagesTest, SensorsPageCases)
{
    test::TextChoicesScope english(test::english());
    auto& sensors = bench.feed.snapshot.sensors;

    // A machine that reports only its thermal state.
    sensors = {};
    // The thermal state is not a temperature: it has its row, while the note about missing sensors
    // still shows.
    sensors.thermal = ThermalLevel::serious;
    open(MonSection::of(Module::sensors));
    EXPECT_EQ(row("Thermal state"), "hot");
    EXPECT_NE(shown<QLabel>("noSensors"), nullptr);
    EXPECT_EQ(row("CPU"), "<none>");
    EXPECT_EQ(shown<Spark>(), nullptr) << "no chart before the model's first publication";
    EXPECT_EQ(shown<QLabel>("noFans")->text(), "No fans (fanless computer)");
    EXPECT_EQ(cardTitles(), (QStringList{"Temperature", "Fans"}));

    // Five fans, two of them standing, and a list of sensors without a summary.
    sensors = {.cpuTemp = {}, .gpuTemp = {}, .ssdTemp = {},
               .temps = {{"<b>Ambient</b>", 24.4}, {"Package", 51.6}},
               .fans = {{"Fan 1", 1799.6}, {"Fan 2", 0}, {"Fan 3", 2400}, {"Fan 4", 0}, {"Fan 5", 1e300}},
               .thermal = ThermalLevel::nominal};
    // The chart appears once it has samples. The same page is republished, so the notes shown
    // above must also disappear again.
    bench.feed.charts.temp = {50, 51};
    republish();
    EXPECT_EQ(shown<QLabel>("noSensors"), nullptr);
    // A sensor called "Package" in the list does not stand in for the missing CPU summary.
    EXPECT_EQ(row("CPU"), "<none>");
    EXPECT_EQ(shown<QLabel>("noFans"), nullptr);
    // The page has a list in each of two cards, so each is looked up inside its own card. Fan
    // speeds are cut, not rounded, so 1799.6 gives 1799, and 1e300, too large for a whole number,
    // gives a dash. A standing fan keeps its row with 0.
    EXPECT_EQ(page->findChild<Card*>("fans")->findChild<KVList*>()->shownRows(),
              (QStringList{"Fan 1|1799 rpm", "Fan 2|0 rpm", "Fan 3|2400 rpm", "Fan 4|0 rpm", "Fan 5|—"}));
    // Temperatures are rounded, unlike fan speeds: 51.6 gives 52. A name that looks like markup
    // stays as it is.
    EXPECT_EQ(page->findChild<Card*>("allSensors")->findChild<KVList*>()->shownRows(),
              (QStringList{"<b>Ambient</b>|24 °C", "Package|52 °C"}));
    auto* spark = shown<Spark>();
    ASSERT_NE(spark, nullptr);
    // The scale is fixed at 110 and does not follow the samples of 50 and 51.
    EXPECT_EQ(spark->top(), 110);

    // Summaries in Fahrenheit; the chart keeps its Celsius scale.
    sensors = {.cpuTemp = 50, .gpuTemp = 45, .ssdTemp = 38, .temps = {}, .fans = {}, .thermal = ThermalLevel::nominal};
    // This scope lies inside the English one and ends before it, as scopes that restore earlier
    // choices must.
    test::TextChoicesScope fahrenheit({.language = Lang::en, .bits = false, .tempF = true});
    bench.settings->setTempF(true);
    republish();
    EXPECT_EQ(row("CPU"), "122 °F");
    EXPECT_EQ(row("GPU"), "113 °F");
    EXPECT_EQ(row("SSD"), "100 °F");
    EXPECT_EQ(shown<QLabel>("noSensors"), nullptr);
    EXPECT_EQ(shown<Card>("allSensors"), nullptr);
    EXPECT_EQ(shown<Spark>()->top(), 110);
    EXPECT_EQ(shown<Spark>()->axis().label(50), "50 °C");
}

TEST_F(PagesTest, SensorsPageInRussian)
{
    test::TextChoicesScope russian(test::russian());
    bench.feed.snapshot.sensors.fans = {{"Fan 1", 1200}};
    bench.feed.snapshot.sensors.thermal = ThermalLevel::critical;
    open(MonSection::of(Module::sensors));
    EXPECT_EQ(row("Тепловое состояние"), "перегрев");
    // Only the unit is translated; the fan's name comes from the reading and stays.
    EXPECT_EQ(page->findChild<Card*>("fans")->findChild<KVList*>()->shownRows(), QStringList{"Fan 1|1200 об/мин"});
}

// Names from outside the program may hold "&" or look like markup; a row too narrow for one
// tells it whole in its tool tip, as it is.
TEST_F(PagesTest, OutsideNamesShowInToolTipsAsTheyAre)
{
    test::TextChoicesScope english(test::english());
    // fill puts the name into the one reading under test, and module says which page shows that
    // reading.
    struct Case {
        const char* what;
        Module module;
        std::function<void(test::FixedFeed&, const QString&)> fill;
        const char* shown; // the tip, with "%1" for the name
    };
    const auto bytes = [](const QString& name) { return name.toStdString(); };
    // The first name would lose its "&" if taken for a keyboard shortcut marker, the second its
    // tags if taken for rich text.
    for (const QString& name : {QStringLiteral("AT&T Updater"), QStringLiteral("<b>Updater</b>")}) {
        for (const Case& c : {
                 Case{"process", Module::cpu,
                      [&](auto& feed, const QString& n) { feed.processes = {{.pid = 1, .name = bytes(n), .cpu = 0.5}}; },
                      "%1"},
                 Case{"application", Module::network,
                      [&](auto& feed, const QString& n) {
                          feed.traffic = {{.name = bytes(n), .downPerSec = 1, .upPerSec = 1}};
                      },
                      "%1"},
                 Case{"Wi-Fi network", Module::network,
                      [](auto& feed, const QString& n) {
                          feed.snapshot.network.interface = "wlan0";
                          feed.label = QStringLiteral("Wi-Fi");
                          feed.ssid = n;
                      },
                      "Wi-Fi «%1»"},
                 Case{"volume", Module::disk,
                      [&](auto& feed, const QString& n) {
                          feed.snapshot.disk.volumes = {{.name = bytes(n), .path = "/", .total = 2, .free = 1}};
                      },
                      "%1"},
                 Case{"sensor", Module::sensors,
                      [&](auto& feed, const QString& n) { feed.snapshot.sensors.temps = {{bytes(n), 40}}; }, "%1"},
                 Case{"fan", Module::sensors,
                      [&](auto& feed, const QString& n) { feed.snapshot.sensors.fans = {{bytes(n), 1200}}; }, "%1"},
             }) {
            // The feed is shared by all cases. Without this reset a name left by an earlier case
            // could supply the expected tip and hide a failure.
            bench.feed.snapshot = {};
            bench.feed.processes.clear();
            bench.feed.traffic.clear();
            bench.feed.ssid.reset();
            c.fill(bench.feed, name);
            open(MonSection::of(c.module));
            QStringList tips;
            for (const QWidget* widget : page->findChildren<QWidget*>())
                if (!widget->toolTip().isEmpty())
                    tips << test::shownToolTip(widget->toolTip());
            // contains() compares whole entries, so a shortened name or one with extra text does
            // not pass. The Wi-Fi tip must carry the label and the quotes as well.
            EXPECT_TRUE(tips.contains(QString::fromUtf8(c.shown).arg(name)))
                << c.what << ": " << tips.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

// Rows of a name and a value stand one distance apart, whether they are a card's own rows or
// the rows of a list whose length follows the readings (fans, sensors, months, applications).
TEST_F(PagesTest, RowsOfNameAndValueStandOneSpacingApart)
{
    test::TextChoicesScope english(test::english());
    // Each list gets at least two entries, since a distance needs two neighbouring rows.
    bench.feed.snapshot.sensors = {.cpuTemp = 50,
                                   .gpuTemp = 45,
                                   .ssdTemp = 40,
                                   .temps = {{"Core 0", 50}, {"Core 1", 51}},
                                   .fans = {{"Fan 1", 1200}, {"Fan 2", 1300}},
                                   .thermal = ThermalLevel::fair};
    bench.feed.snapshot.network = {.interface = "eth0", .localIP = "10.0.0.2", .downPerSec = 10, .upPerSec = 20};
    bench.feed.traffic = {{.name = "Editor", .downPerSec = 1, .upPerSec = 1}, {.name = "Player", .downPerSec = 1, .upPerSec = 1}};
    bench.feed.setMonths({{"2026-05", {1, 2}}, {"2026-06", {3, 4}}});
    // A row is a KV, a direct child of a KVList, or a widget whose object name starts with "app",
    // as the application rows do.
    const auto isRow = [](const QWidget* widget) {
        return qobject_cast<const KV*>(widget) || qobject_cast<const KVList*>(widget->parent()) ||
               widget->objectName().startsWith(QStringLiteral("app"));
    };
    for (const Module module : {Module::sensors, Module::network}) {
        open(MonSection::of(module));
        page->show();
        // Layouts place their widgets when events are handled, so positions mean something only
        // after settling, and again after the resize below.
        test::settle();
        // At its preferred height the page has no spare space that a layout could spread between
        // rows and so change the distances.
        page->resize(page->width(), page->sizeHint().height()); // as in the scrolling column
        test::settle();
        // From each row to the next shown row in the same layout.
        std::map<int, int> pitches; // pitch → how often
        // Rows are compared only within one layout, because y() is relative to the parent widget
        // and means nothing across containers.
        for (const QWidget* container : page->findChildren<QWidget*>()) {
            const QLayout* layout = container->layout();
            const QWidget* previous = nullptr;
            for (int i = 0; layout && i < layout->count(); ++i) {
                const QWidget* widget = layout->itemAt(i)->widget();
                if (!widget || !widget->isVisibleTo(page.get()))
                    continue;
                // previous moves on over every shown widget, row or not. A label between two rows
                // therefore separates them, and their larger distance is not counted.
                if (previous && isRow(previous) && isRow(widget))
                    ++pitches[widget->y() - previous->y()];
                previous = widget;
            }
        }
        EXPECT_GE(pitches.size(), 1u);
        // A pitch runs from top to top, so it is row height plus spacing: a single value requires
        // equal heights as well as equal gaps on the whole page.
        EXPECT_EQ(pitches.size(), 1u) << rawValue(module) << ": from " << pitches.begin()->first << " to "
                                      << pitches.rbegin()->first << " points";
    }
}

TEST_F(PagesTest, HistoryShowsItsTitle)
{
    test::TextChoicesScope english(test::english());
    // The feed keeps its default readings here, so the title must not depend on any history being
    // present.
    open(MonSection::history());
    EXPECT_EQ(page->findChild<TitleRow*>()->title(), "History");
}

} // namespace
} // namespace orvane
