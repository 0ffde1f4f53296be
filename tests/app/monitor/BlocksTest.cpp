// The monitor's building blocks, headless: chart domains and pixels, the header's banner and
// buttons, the process table.
#include "app/monitor/blocks/Header.h"
#include "app/monitor/blocks/ProcTable.h"
#include "app/monitor/blocks/Spark.h"
#include "app/monitor/blocks/ValueAxis.h"
#include "app/monitor/blocks/TitleRow.h"
#include "app/text/TextChoicesScope.h"
#include "app/widgets/Dot.h"
#include "MonitorFakes.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

// Without maxY the top is the largest value, but at least 1, so rates of 0.2 and 0.1 give 1. With
// maxY the data no longer matters: 1.3 against 1.0 gives 1, and 45 against 110 gives 110. NaN has
// to be skipped, because comparisons with it are false and could make the result depend on the
// order of the values.
TEST(ValueAxisTest, TopFollowsMaxYOrTheLargestValueNeverBelowOne)
{
    struct Case {
        const char* what;
        std::vector<double> values;
        std::optional<double> maxY;
        double top;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases{
        {"empty, no maxY", {}, std::nullopt, 1},
        {"small rates", {0.2, 0.1}, std::nullopt, 1},
        {"large rate", {3, 5'000'000, 12}, std::nullopt, 5'000'000},
        {"fraction above its maxY", {0.5, 1.3}, 1.0, 1},
        {"temperature scale", {45}, 110.0, 110},
        {"not a number is no value", {nan, 0.5}, std::nullopt, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueAxis::topOf(c.values, c.maxY), c.top) << c.what;
}

// The step is a round number, so the last mark may lie below the top: 110 is marked at 0, 50 and
// 100, and 7 at 0, 2.5 and 5.
TEST(ValueAxisTest, MarksAreAboutThreeRoundValues)
{
    EXPECT_EQ(ValueAxis::marksUpTo(1), (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(ValueAxis::marksUpTo(110), (std::vector<double>{0, 50, 100}));
    EXPECT_EQ(ValueAxis::marksUpTo(5'000'000), (std::vector<double>{0, 2'500'000, 5'000'000}));
    EXPECT_EQ(ValueAxis::marksUpTo(7), (std::vector<double>{0, 2.5, 5}));
}

TEST(SparkTest, ValuesMapToPixelsInsideThePlot)
{
    // The axis ends at 1, so the last value, 2, lies above it. Four values make index 3 the right
    // edge of the plot.
    Spark spark({0, 0.5, 1, 2}, 1.0, Qt::blue);
    spark.resize(300, 90);
    const QRectF plot = spark.plotRect();
    EXPECT_EQ(spark.height(), 90);
    // Widget coordinates grow downwards, which is why 0 maps to bottom() and the axis top to
    // top().
    EXPECT_DOUBLE_EQ(spark.yFor(0), plot.bottom());
    EXPECT_DOUBLE_EQ(spark.yFor(1), plot.top());
    EXPECT_DOUBLE_EQ(spark.yFor(0.5), plot.top() + plot.height() / 2);
    EXPECT_DOUBLE_EQ(spark.yFor(2), plot.top()) << "a value above the axis stays at its top";
    EXPECT_DOUBLE_EQ(spark.pointAt(0).x(), plot.left());
    EXPECT_DOUBLE_EQ(spark.pointAt(3).x(), plot.right());
    EXPECT_LT(plot.right(), 300) << "the axis labels keep the trailing edge";
}

TEST(SparkTest, OneValueIsDrawnWithoutDividingByZero)
{
    // A single value has no gap to a neighbour, so spreading points over count minus one would
    // divide by zero.
    Spark spark({0.4}, 1.0, Qt::red);
    spark.resize(200, 90);
    const QPointF point = spark.pointAt(0);
    EXPECT_TRUE(std::isfinite(point.x()) && std::isfinite(point.y()));
    // The widget is painted into a white image without being shown. Any other colour at the
    // checked pixel means that something was drawn there.
    QImage image(spark.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    spark.render(&image);
    // The line runs across the plot at 40 %.
    const int y = int(std::round(spark.yFor(0.4)));
    // The pixel is taken at mid-width, so a dot at the left or right end would not pass for a
    // line.
    EXPECT_NE(image.pixelColor(int(spark.plotRect().center().x()), y), QColor(Qt::white));
}

class BlocksTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so desktop calls recorded in one test do not
    // show up in another.
    test::PageBench bench;
};

TEST_F(BlocksTest, HeaderWithoutVerdictShowsTitleAndHelpOnly)
{
    test::TextChoicesScope english(test::english());
    Header header(Module::cpu, *bench.settings, bench.actions);
    // A null verdict is valid input: title and help are still filled in, while dot and banner stay
    // hidden.
    header.refresh(nullptr);
    EXPECT_EQ(header.findChild<TitleRow*>()->title(), "Processor");
    // isVisibleTo tells whether the child would appear once the header is shown. isVisible would
    // be false throughout, since the header is never shown here.
    EXPECT_FALSE(header.findChild<Dot*>("headerDot")->isVisibleTo(&header));
    EXPECT_FALSE(header.findChild<QWidget*>("banner")->isVisibleTo(&header));
    EXPECT_TRUE(header.findChild<QLabel*>("help")->text().startsWith("How busy the processor is."));
}

TEST_F(BlocksTest, HeaderBannerFollowsTheVerdict)
{
    test::TextChoicesScope english(test::english());
    Header header(Module::cpu, *bench.settings, bench.actions);

    // An ok verdict has no reason to give, so it brings the dot but no banner.
    const ModuleHealth ok{.module = Module::cpu, .level = Level::ok, .reasonKey = {}, .reasonArgs = {}, .actions = {}, .pid = {}};
    header.refresh(&ok);
    EXPECT_TRUE(header.findChild<Dot*>("headerDot")->isVisibleTo(&header));
    EXPECT_FALSE(header.findChild<QWidget*>("banner")->isVisibleTo(&header));

    ModuleHealth warn{.module = Module::cpu,
                      .level = Level::warn,
                      .reasonKey = "why.cpu",
                      .reasonArgs = {"<b>Editor</b>", "93"},
                      .actions = {HealthAction::showProcess, HealthAction::quitProcess},
                      .pid = 4242};
    header.refresh(&warn);
    EXPECT_EQ(header.findChild<Dot*>("headerDot")->level(), Level::warn);
    auto* reason = header.findChild<QLabel*>("reason");
    EXPECT_EQ(reason->text(), "<b>Editor</b> is using 93 % of the processor");
    // Process names reach the label through reasonArgs. As plain text, tags in a name are
    // displayed literally and not taken as markup.
    EXPECT_EQ(reason->textFormat(), Qt::PlainText);
    // Two actions go in and one button comes out, because quitProcess is not offered here.
    auto buttons = header.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1) << "never a quit button";
    EXPECT_EQ(buttons[0]->text(), "Show");

    // The verdict is replaced before the click: the button acts on the pid it was made for.
    warn = ModuleHealth{};
    buttons[0]->click();
    EXPECT_EQ(bench.desktop.calls, QStringList{"activate 4242"});

    const ModuleHealth quitOnly{.module = Module::cpu, .level = Level::bad, .reasonKey = "why.cpu",
                                .reasonArgs = {"x", "99"}, .actions = {HealthAction::quitProcess}, .pid = 7};
    header.refresh(&quitOnly);
    // A widget released with deleteLater remains a child until its deferred delete event is
    // handled. No event loop runs in this test, so the events are delivered by hand before the
    // buttons are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(header.findChildren<QPushButton*>().isEmpty());
    // The banner does not depend on having a button, as it still has the reason to show.
    EXPECT_TRUE(header.findChild<QWidget*>("banner")->isVisibleTo(&header));
}

TEST_F(BlocksTest, HeaderSwitchesLanguageInPlace)
{
    const ModuleHealth low{.module = Module::disk, .level = Level::warn, .reasonKey = "why.disk",
                           .reasonArgs = {"20 GB"}, .actions = {HealthAction::openStorage}, .pid = {}};
    Header header(Module::disk, *bench.settings, bench.actions);
    {
        // This scope ends with the block, so the English texts are no longer in force when the
        // Russian scope begins.
        test::TextChoicesScope english(test::english());
        header.refresh(&low);
    }
    // The pointer is kept across the second refresh, so comparing it shows whether the button was
    // relabelled or built anew.
    auto* button = header.findChild<QPushButton*>("a.openStorage");
    test::TextChoicesScope russian(test::russian());
    header.refresh(&low);
    EXPECT_EQ(header.findChild<QPushButton*>("a.openStorage"), button) << "same remedies keep their buttons";
    EXPECT_EQ(header.findChild<TitleRow*>()->title(), "Диск");
    EXPECT_EQ(button->text(), "Освободить место…");
    // Only the sentence around the argument changes with the language. The argument is inserted as
    // given, so 20 GB stays as it is.
    EXPECT_EQ(header.findChild<QLabel*>("reason")->text(), "На диске осталось 20 GB");
}

TEST_F(BlocksTest, ProcTableRowsAndButtons)
{
    test::TextChoicesScope english(test::english());
    // The second argument picks the value column: true shows processor use, false shows memory.
    // Until rows are set, the table holds a single dash.
    ProcTable cpu("Top", true, bench.actions);
    EXPECT_EQ(cpu.shownRows(), QStringList{"—"});

    // cpu is a fraction, so 2.346 becomes 235 %, which means that values above 100 % are not cut
    // off, and 0.004 rounds down to 0 %.
    cpu.setRows({{.pid = 4242, .name = "<i>Editor</i>", .cpu = 2.346}, {.pid = 9, .name = "cc", .cpu = 0.004}});
    EXPECT_EQ(cpu.shownRows(), (QStringList{"<i>Editor</i>|235 %", "cc|0 %"}));
    // The buttons in all rows share the object name "show", so the row has to be found first.
    auto* show = cpu.findChild<QWidget*>("row1")->findChild<QToolButton*>("show");
    EXPECT_EQ(show->toolTip(), "Show");
    EXPECT_EQ(show->accessibleName(), "Show cc");
    // The second row is clicked first. Activating 9 does not succeed, so the system monitor is
    // opened after it, while activating 4242 needs no such second call.
    show->click();
    cpu.findChild<QWidget*>("row0")->findChild<QToolButton*>("show")->click();
    EXPECT_EQ(bench.desktop.calls, (QStringList{"activate 9", "systemMonitor", "activate 4242"}))
        << "a process without a window leads to the system monitor";

    // Clearing the rows must bring the dash back and leave nothing of the old rows.
    cpu.setRows({});
    EXPECT_EQ(cpu.shownRows(), QStringList{"—"});

    ProcTable memory("Top", false, bench.actions);
    // The largest unsigned value would be about 18.4 EB. The expected 9.22 EB is the largest
    // signed 64-bit value, so the size is capped there and does not turn negative.
    memory.setRows({{.pid = 1, .name = "big", .memory = std::numeric_limits<uint64_t>::max()},
                    {.pid = 2, .name = "small", .memory = 1'500'000}});
    EXPECT_EQ(memory.shownRows(), (QStringList{"big|9.22 EB", "small|1.5 MB"}));
}

} // namespace
} // namespace orvane
