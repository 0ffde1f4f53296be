// The history page, headless, on recorded history files: which charts show, their axes, the
// range, erasing, and what is built again when.
#include "app/monitor/MonitorPage.h"
#include "app/monitor/blocks/Card.h"
#include "app/monitor/blocks/HistoryChart.h"
#include "app/monitor/pages/HistoryDetail.h"
#include "app/text/TextChoicesScope.h"
#include "app/widgets/SegmentedControl.h"
#include "core/history/HistoryTime.h"
#include "MonitorFakes.h"
#include "PageTest.h"
#include "support/Looks.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Times in the fixture files, in the file's seconds since 2001.
constexpr double trioStart = 787392000;               // history.json's points, desktop.json's first trio
constexpr double desktopDay3 = trioStart + 3 * 86400; // desktop.json's quiet second trio
constexpr double weekEnd = 788032800;            // week.json's last point

std::string fixture(const char* name) { return std::string(ORVANE_FIXTURES_DIR) + "/history/" + name; }

class HistoryPageTest : public test::PageTest {
protected:
    // Takes now in the fixture's own seconds and sets the clock by it. The page counts its range
    // back from that clock, so the choice of now decides which recorded points are charted.
    void load(const char* file, double now)
    {
        bench.feed.clock.wallTime = *timeFromHistorySeconds(now);
        bench.feed.loadHistory(fixture(file));
    }
    // Replaces any earlier page with a new one, as a visit from the menu would. References and
    // pointers into the old page's widgets are dead after this call.
    HistoryDetail& open()
    {
        page = makePage(MonSection::history(), bench.context());
        page->resize(590, 1200);
        page->show();
        page->refresh();
        return detail();
    }
    // The cast relies on open having made the page for the history section; before that there is
    // no page to cast.
    HistoryDetail& detail() const { return *static_cast<HistoryDetail*>(page.get()); }

    // Neither lookup is checked for null, so the card must be one that the page has built. Tests
    // check the titles first or load a file known to have the values.
    HistoryChart& chart(const char* card) const { return *page->findChild<Card*>(card)->findChild<HistoryChart*>(); }
    std::vector<double> values(const char* card) const
    {
        std::vector<double> list;
        for (const ChartPoint& point : chart(card).points())
            list.push_back(point.v);
        return list;
    }
};

TEST_F(HistoryPageTest, TooLittleHistoryShowsTheTextAndNoCharts)
{
    for (const auto& [choices, text] :
         {std::pair{test::english(), "History is collected once a minute — check back soon."},
          std::pair{test::russian(), "История собирается раз в минуту — загляните чуть позже."}}) {
        test::TextChoicesScope language(choices);
        open();
        EXPECT_EQ(shown<QLabel>("noHistory")->text(), text) << "an empty history";
        EXPECT_EQ(cardTitles(), QStringList{});

        // Only the last of the three points lies in the last 24 hours.
        load("history.json", trioStart + 120.5 + 86400 - 30);
        // Now is trioStart + 86490.5, so the 24 hours begin at trioStart + 90.5. The point at
        // 120.5 is inside and the earlier two are not, and a single point is too few for a chart.
        open();
        ASSERT_NE(shown<QLabel>("noHistory"), nullptr) << "one point";
        EXPECT_EQ(cardTitles(), QStringList{});
    }
}

TEST_F(HistoryPageTest, ChartsShowInOrderAndOnlyWithValues)
{
    struct Case {
        const char* what;
        const char* file;
        double now;
        QStringList english;
        QStringList russian;
    };
    // The desktop case puts now at desktopDay3 + 60 + 86400, so its 24 hours begin exactly at
    // desktopDay3 + 60. That drops the first point of the second trio and keeps two, enough for
    // charts.
    const std::vector<Case> cases{
        {"three points, one with battery and temperature", "history.json", trioStart + 120.5,
         {"Processor", "Memory", "Battery", "Network ↓", "Temperature"},
         {"Процессор", "Память", "Батарея", "Сеть ↓", "Температура"}},
        {"two points of a desktop", "desktop.json", desktopDay3 + 60 + 86400,
         {"Processor", "Memory", "Network ↓"},
         {"Процессор", "Память", "Сеть ↓"}},
    };
    for (const Case& c : cases) {
        load(c.file, c.now);
        for (const auto& [choices, titles] : {std::pair{test::english(), c.english}, std::pair{test::russian(), c.russian}}) {
            test::TextChoicesScope language(choices);
            // Opened again inside the language scope, so that the titles are made in that
            // language.
            open();
            EXPECT_EQ(shown<QLabel>("noHistory"), nullptr) << c.what;
            EXPECT_EQ(cardTitles(), titles) << c.what;
        }
    }
    // The loop ended on desktop.json, so the first file is loaded again for the checks of values.
    load("history.json", trioStart + 120.5);
    open();
    EXPECT_EQ(values("battery"), std::vector<double>{0.92}) << "only the points with a charge";
    EXPECT_EQ(values("temp"), std::vector<double>{48.5});
    // The 1.75 stays in the points as recorded; only the axis is held at 1.
    EXPECT_EQ(values("cpu"), (std::vector<double>{0.125, 0.25, 1.75}));
    EXPECT_EQ(chart("cpu").top(), 1) << "a fraction's axis stays 0 … 1 past 100 %";
    EXPECT_EQ(chart("down").top(), 12'000'000);
}

TEST_F(HistoryPageTest, DownloadAxisFollowsItsLargestValueAndUploadAndDiskAreNeverCharted)
{
    struct Case {
        const char* what;
        double now;
        bool week;
        std::vector<double> down;
        double top;
        QStringList labels; // bottom to top
    };
    // In the first case the largest value is 0.9 and the axis still reaches 1; its middle mark has
    // no text, as half a byte can't be written whole. In the second the top is the largest value
    // itself, 250, and the marks stop at 200, the last round step below it.
    const std::vector<Case> cases{
        // Bytes are written whole: 0.5 B/s would read "1 B/s" like the top mark.
        {"all below 1 byte per second", desktopDay3 + 120, false, {0.2, 0.9, 0.5}, 1, {"0 B/s", "", "1 B/s"}},
        {"the week, largest 250", desktopDay3 + 120, true, {10, 250, 40, 0.2, 0.9, 0.5}, 250,
         {"0 B/s", "100 B/s", "200 B/s"}},
    };
    test::TextChoicesScope english(test::english());
    load("desktop.json", trioStart);
    for (const Case& c : cases) {
        // Only the clock moves between the cases; the history loaded above serves both. At
        // desktopDay3 + 120 a day holds the second trio alone, while a week also reaches the first
        // trio, three days earlier, with its 10, 250 and 40.
        bench.feed.clock.wallTime = *timeFromHistorySeconds(c.now);
        open();
        if (c.week)
            page->findChild<SegmentedControl*>("range")->option(1).click();
        EXPECT_EQ(values("down"), c.down) << c.what;
        EXPECT_EQ(chart("down").top(), c.top) << c.what;
        QStringList labels;
        for (const double mark : chart("down").axis().marks())
            labels << chart("down").axis().label(mark);
        EXPECT_EQ(labels, c.labels) << c.what;
        EXPECT_EQ(cardTitles(), (QStringList{"Processor", "Memory", "Network ↓"})) << c.what;
        // Looks through every chart on the page, not just the expected ones. The limits tell the
        // fixture's upload rates and disk fractions from the values that may be charted, so new
        // fixture values must keep clear of them.
        for (const HistoryChart* each : page->findChildren<HistoryChart*>())
            for (const ChartPoint& point : each->points())
                EXPECT_TRUE(point.v < 1e6 && point.v != 0.97 && point.v != 0.98)
                    << c.what << ": an upload rate or disk fraction charted: " << point.v;
    }
}

TEST_F(HistoryPageTest, TemperatureAxisStaysAt110AboveItsValues)
{
    load("week.json", weekEnd);
    open();
    const HistoryChart& temp = chart("temp");
    const std::vector<double> celsius = values("temp");
    EXPECT_EQ(*std::max_element(celsius.begin(), celsius.end()), 112.4);
    EXPECT_EQ(temp.top(), 110);
    // The highest reading, 112.4, lies above the axis top of 110. yFor holds it at the plot's
    // upper edge instead of placing it outside.
    EXPECT_EQ(temp.yFor(112.4), temp.plotRect().top()) << "the spike stays inside the chart";
}

TEST_F(HistoryPageTest, RangeAsksForSevenDaysAndStartsAt24HoursOnEveryVisit)
{
    test::TextChoicesScope english(test::english());
    load("week.json", weekEnd);
    open();
    // This reference belongs to the current page. After the second open it is no longer valid,
    // which is why the control is looked up afresh there.
    auto& range = *page->findChild<SegmentedControl*>("range");
    EXPECT_EQ(range.width(), 200);
    EXPECT_EQ(range.option(0).text(), "24 hours");
    EXPECT_EQ(range.option(1).text(), "7 days");
    EXPECT_EQ(range.current(), 0);
    // 86400 / 60 is 1440 steps of a minute, and counting both ends makes 1441 points.
    EXPECT_EQ(chart("cpu").points().size(), 1441u) << "every minute of the last 86,400 s, both ends included";

    range.option(1).click();
    EXPECT_TRUE(detail().week());
    EXPECT_EQ(detail().span(), 604800);
    EXPECT_EQ(chart("cpu").points().size(), 10080u) << "the whole week";
    EXPECT_EQ(chart("mem").points().size(), 10080u);

    open(); // another page and back: a new page
    EXPECT_FALSE(detail().week());
    EXPECT_EQ(page->findChild<SegmentedControl*>("range")->current(), 0);
    EXPECT_EQ(chart("cpu").points().size(), 1441u);
}

TEST_F(HistoryPageTest, EraseAsksFirstThenForgetsEverythingAndRaisesTheVersion)
{
    for (const auto& [choices, eraseText, question, cancelText, yesText] :
         {std::tuple{test::english(), "Erase history", "Erase history?", "Cancel", "Yes"},
          std::tuple{test::russian(), "Стереть историю", "Стереть историю?", "Отмена", "Да"}}) {
        test::TextChoicesScope language(choices);
        // Loaded in each pass, because the pass before it ended with an erased history.
        load("week.json", weekEnd);
        open();
        const int64_t version = bench.feed.version;
        auto* erase = shown<QPushButton>("eraseHistory");
        ASSERT_NE(erase, nullptr);
        EXPECT_EQ(erase->text(), eraseText);
        EXPECT_EQ(shown<QLabel>("eraseQuestion"), nullptr);

        // The first click only asks. The erase button gives way to the question with its two
        // answers, and the history is untouched until the yes button is clicked.
        erase->click();
        EXPECT_TRUE(detail().confirmErase());
        EXPECT_EQ(shown<QPushButton>("eraseHistory"), nullptr);
        EXPECT_EQ(shown<QLabel>("eraseQuestion")->text(), question);
        EXPECT_EQ(shown<QPushButton>("a.cancel")->text(), cancelText);
        EXPECT_EQ(shown<QPushButton>("a.yes")->text(), yesText);

        shown<QPushButton>("a.cancel")->click();
        EXPECT_FALSE(detail().confirmErase());
        EXPECT_NE(shown<QPushButton>("eraseHistory"), nullptr);
        EXPECT_EQ(shown<QPushButton>("a.yes"), nullptr);
        EXPECT_EQ(bench.feed.version, version) << "cancel changes nothing";
        // Counted in the history itself over seven days, as the page shows only the last 24 hours
        // and could not prove that the older points survived.
        EXPECT_EQ(bench.feed.history().points(HistoryDetail::weekSpan, bench.feed.now()).size(), 10080u);

        shown<QPushButton>("eraseHistory")->click();
        shown<QPushButton>("a.yes")->click();
        EXPECT_FALSE(detail().confirmErase());
        EXPECT_NE(shown<QPushButton>("eraseHistory"), nullptr);
        // The version must go up with the erasing: the page builds its charts again when the
        // version changes, so without the step it would go on showing erased data.
        EXPECT_EQ(bench.feed.version, version + 1);
        EXPECT_TRUE(bench.feed.history().points(HistoryDetail::weekSpan, bench.feed.now()).empty());
        EXPECT_TRUE(bench.feed.history().monthly().empty());
        // The file is looked for only after the flush, so that the check does not depend on when
        // the history writes its changes to disk.
        bench.feed.history().flush();
        EXPECT_FALSE(std::filesystem::exists(bench.feed.history().url())) << "the file is gone";
        // No refresh is called between the click and this check; the page has to follow the
        // erasing by itself.
        EXPECT_NE(shown<QLabel>("noHistory"), nullptr) << "at once";
        EXPECT_EQ(cardTitles(), QStringList{});
    }
}

TEST_F(HistoryPageTest, ChartsAreBuiltAgainOnlyForANewVersionRangeOrLanguage)
{
    test::TextChoicesScope english(test::english());
    load("week.json", weekEnd);
    open();
    // Kept as a number rather than a reference, since the chart's points are replaced later in the
    // test.
    const double last = chart("cpu").points().back().t;

    // The model makes a point a minute after the last one, then ticks without raising the version.
    const auto later = *timeFromHistorySeconds(weekEnd + 60);
    Snapshot snapshot(later);
    snapshot.cpu.total = 0.5;
    // Adds the point straight to the history, which leaves the version alone. The clock moves
    // along with it, so the new point is within the range and only the unchanged version keeps it
    // off the chart.
    bench.feed.history().add(snapshot, 1);
    bench.feed.clock.wallTime = later;
    page->refresh();
    EXPECT_EQ(chart("cpu").points().back().t, last) << "a tick alone builds nothing";

    // The same refresh as before now picks the point up, with nothing changed but the version.
    bench.feed.raiseHistoryVersion();
    page->refresh();
    EXPECT_EQ(chart("cpu").points().back().t, last + 60);
    EXPECT_EQ(chart("cpu").points().back().v, 0.5);

    // A language change builds the charts again, with the time labels in the new language.
    const QStringList before = [&] {
        QStringList labels;
        for (const TimeMark& mark : chart("cpu").marks())
            labels << mark.label;
        return labels;
    }();
    EXPECT_FALSE(before.isEmpty());
    // Nested inside the English scope and destroyed before it, so the two are undone in reverse
    // order.
    test::TextChoicesScope russian(test::russian());
    page->refresh();
    EXPECT_EQ(page->findChild<Card*>("cpu")->title(), "Процессор");
    // The pattern leaves no room for AM or PM, so labels left over from an American English clock
    // would fail it.
    for (const TimeMark& mark : chart("cpu").marks())
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(mark.label).hasMatch())
            << mark.label.toStdString();
}

TEST_F(HistoryPageTest, TimeLabelsFollowTheLanguageAndItsRegion)
{
    struct Case {
        TextChoices choices;
        QStringList languages;
        bool week;
        const char* pattern;
    };
    // Language and region both count: English has AM and PM for en-US but a 24-hour clock for
    // en-GB, and Russian keeps its 24-hour clock even when the system's list says en-US. Over a
    // week the labels change from hours to a weekday and a day of the month.
    const std::vector<Case> cases{
        {test::english(), {"en-US"}, false, "^\\d{1,2}:00 (AM|PM)$"},
        {test::english(), {"en-GB"}, false, "^\\d\\d:00$"},
        {test::russian(), {"en-US"}, false, "^\\d\\d:00$"},
        {test::english(), {"en-US"}, true, "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) \\d{1,2}$"},
        {test::russian(), {"ru-RU"}, true, "^(пн|вт|ср|чт|пт|сб|вс) \\d{1,2}$"},
    };
    load("week.json", weekEnd);
    for (const Case& c : cases) {
        test::TextChoicesScope language(c.choices, c.languages);
        open();
        if (c.week)
            page->findChild<SegmentedControl*>("range")->option(1).click();
        const std::vector<TimeMark> marks = chart("cpu").marks();
        // Without a least number of marks the loop below could pass on an empty list.
        EXPECT_GE(marks.size(), 3u) << c.pattern;
        for (const TimeMark& mark : marks)
            EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.pattern)).match(mark.label).hasMatch())
                << c.pattern << ": " << mark.label.toStdString();
    }
}

// Every text of the page fits its widget in both languages at the window's opening width.
TEST_F(HistoryPageTest, NothingIsCutAndTheWeekIsPhotographed)
{
    load("week.json", weekEnd);
    // Saving a picture does not create missing folders, so the folder is made first.
    QDir().mkpath(QStringLiteral(ORVANE_TEST_SHOTS_DIR));
    struct Shot {
        TextChoices choices;
        bool week;
        const char* name;
    };
    for (const Shot& shot : {Shot{test::english(), true, "history-en"}, Shot{test::russian(), true, "history-ru"},
                             Shot{test::english(), false, "history-en-24h"}}) {
        test::TextChoicesScope language(shot.choices);
        open();
        if (shot.week)
            page->findChild<SegmentedControl*>("range")->option(1).click();
        QCoreApplication::processEvents(); // lays the new texts out
        page->resize(590, page->sizeHint().height()); // as tall as in the window's scrolling column
        // The new height takes effect in the layout only once events have run; the widths below
        // are read after that.
        QCoreApplication::processEvents();
        for (QPushButton* button : page->findChildren<QPushButton*>()) {
            if (!button->isVisibleTo(page.get()))
                continue;
            // Asks for the width of the text plus 8 pixels, so that the letters do not touch the
            // button's edges.
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
                << shot.name << ": " << button->text().toStdString();
        }
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // Hidden labels have no meaningful size, and a wrapping label may be narrower than its
            // hint because it grows in height instead.
            if (!label->isVisibleTo(page.get()) || label->wordWrap())
                continue;
            EXPECT_GE(label->width(), label->sizeHint().width()) << shot.name << ": " << label->text().toStdString();
        }
        page->grab().save(QStringLiteral(ORVANE_TEST_SHOTS_DIR "/%1.png").arg(QString::fromLatin1(shot.name)));
    }
}

// Percentages, rates and temperatures take different room beside their charts; the plots end
// at one line all the same, so a moment stands at the same place in every chart.
TEST_F(HistoryPageTest, TheStackedChartsTimeAxesLineUp)
{
    test::DesktopLook look;
    const QPalette dark = test::desktopDark();
    load("week.json", weekEnd);
    for (const bool week : {false, true}) {
        open();
        page->setPalette(dark);
        if (week)
            page->findChild<SegmentedControl*>("range")->option(1).click();
        page->resize(590, page->sizeHint().height());
        QCoreApplication::processEvents();
        std::vector<int> ends;
        for (const HistoryChart* chart : page->findChildren<HistoryChart*>()) {
            // Each chart sits in its own card, so the right ends of the plots are compared in the
            // page's coordinates.
            if (chart->isVisibleTo(page.get()))
                ends.push_back(chart->mapTo(page.get(), chart->plotRect().topRight().toPoint()).x());
        }
        // Stops the test if a chart is missing, and also guards the call to front below, which
        // needs a list that is not empty.
        ASSERT_EQ(ends.size(), 5u);
        for (const int end : ends)
            EXPECT_EQ(end, ends.front()) << (week ? "7 days" : "24 hours");
        test::saveLooks(*page, week ? QStringLiteral("history-dark-7d") : QStringLiteral("history-dark-24h"));
    }
}

TEST(TimeAxisTest, TakesTheSmallestRoundStepWhoseLabelsFit)
{
    struct Case {
        double span;
        double width;
        double step;
    };
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // A fixed width makes the chosen step independent of the fonts on the machine.
    const auto fifty = [](const QString&) { return 50.0; }; // every label 50 pixels wide
    const double first = 1766253600; // a December afternoon: no clock change within a week
    // A day in 500 pixels gives 62.5 pixels to three hours but under 42 to two, too few for a
    // label of 50. A week in 250 gives about 36 to a day, so it takes two days. In the last case
    // one minute gets exactly 50 pixels and is still passed over for two, as labels need some room
    // between them.
    for (const Case& c : {Case{86400, 500, 3 * 3600}, Case{86400, 2000, 3600}, Case{604800, 500, 86400},
                          Case{604800, 250, 2 * 86400}, Case{600, 500, 120}}) {
        const std::vector<TimeMark> marks = timeMarks(first, first + c.span, c.width, locale, fifty);
        // With fewer than two marks there would be no distance between neighbours to compare with
        // the step.
        ASSERT_GE(marks.size(), 2u) << c.span << " in " << c.width;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_TRUE(marks[i].t >= first && marks[i].t <= first + c.span) << c.span;
            if (i > 0) {
                EXPECT_EQ(marks[i].t - marks[i - 1].t, c.step) << c.span << " in " << c.width;
            }
        }
    }
    EXPECT_LE(timeMarks(first, first + 86400, 20, locale, fifty).size(), 1u) << "a day in 20 pixels";
    // An axis that ends before it starts has no marks.
    EXPECT_TRUE(timeMarks(first, first - 60, 500, locale, fifty).empty());
}

// The first minutes of a history: the round minutes may fall at or near the ends of the axis,
// yet a time is written under it, inside the plot's width. Read from the drawn pixels.
TEST(HistoryChartTest, AFewMinutesShowTheirTimes)
{
    struct Case {
        int points;    // a minute apart
        double offset; // seconds past a round minute of the first point
        int width;
    };
    const double minute = 1766253600; // a round minute in every time zone
    // The offsets place the round minute at awkward spots. Two points from 0 s have one at each
    // end of the axis, from 2 s it comes 2 s before the end, and from 58 s it comes 2 s after the
    // start. The narrow charts leave less room for the text.
    for (const Case& c : {Case{2, 0, 540}, Case{2, 2, 540}, Case{2, 58, 540}, Case{3, 0, 540}, Case{2, 30, 300},
                          Case{4, 55, 300}}) {
        std::vector<ChartPoint> points;
        for (int i = 0; i < c.points; ++i)
            points.push_back({minute + c.offset + 60.0 * i, 0.5});
        HistoryChart chart(1.0, Qt::blue);
        // Sets the colours here rather than taking them from the desktop; the background that the
        // pixels are compared with is read back from the same palette.
        chart.setPalette(QPalette(Qt::white));
        chart.resize(c.width, chart.sizeHint().height());
        chart.setPoints(points);
        const QImage image = chart.grab().toImage();
        const QRectF plot = chart.plotRect();
        const QColor background = chart.palette().color(QPalette::Window);
        // Counts the pixels below the plot that differ from the background. Those right of the
        // plot count as beyond and must be none; all others, including any left of the plot, count
        // as inside.
        int inside = 0, beyond = 0;
        for (int y = int(plot.bottom()) + 5; y < image.height(); ++y) // below the ticks
            for (int x = 0; x < image.width(); ++x)
                (x <= plot.right() ? inside : beyond) += image.pixelColor(x, y) != background;
        // More than 20 pixels, so that a stray dot does not pass for a written time.
        EXPECT_GT(inside, 20) << c.points << " points from " << c.offset << " s in " << c.width;
        EXPECT_EQ(beyond, 0) << c.points << " points from " << c.offset << " s in " << c.width;
    }
}

TEST(HistoryChartTest, AWeekIsDrawnThroughAtMostFourCornersAColumnKeepingItsPeaks)
{
    std::vector<ChartPoint> points;
    // The peak and the dip are one point wide among 10080. At about 25 points to a pixel column,
    // averaging or skipping points would lose them.
    for (int minute = 0; minute < 10080; ++minute)
        points.push_back({1.7e9 + minute * 60.0, minute == 5000 ? 0.99 : (minute == 7000 ? 0.01 : 0.5)});
    HistoryChart chart(1.0, Qt::blue);
    chart.resize(400, 110);
    chart.setPoints(points);
    const QPolygonF& line = chart.line();
    EXPECT_LE(line.size(), 4 * 400);
    // Screen y grows downwards, so the highest corner is the one with the smallest y.
    const auto highest = std::min_element(line.begin(), line.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    const auto lowest = std::max_element(line.begin(), line.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    EXPECT_EQ(highest->y(), chart.yFor(0.99));
    EXPECT_EQ(lowest->y(), chart.yFor(0.01));
    // The line must still begin at the first point and end at the plot's right edge, however many
    // points were merged between them.
    EXPECT_EQ(line.first(), QPointF(chart.xFor(points.front().t), chart.yFor(0.5)));
    EXPECT_EQ(line.last(), QPointF(chart.plotRect().right(), chart.yFor(0.5)));

    chart.resize(200, 110);
    EXPECT_LE(chart.line().size(), 4 * 200) << "worked out again for the new width";

    // Both points have the same time, so the axis has no length. xFor then answers with the left
    // edge, and at most one mark is left.
    chart.setPoints({{5, 0.5}, {5, 0.7}});
    EXPECT_EQ(chart.xFor(5), chart.plotRect().left()) << "points at one time do not divide by zero";
    EXPECT_TRUE(chart.marks().size() <= 1);
}

} // namespace
} // namespace orvane
