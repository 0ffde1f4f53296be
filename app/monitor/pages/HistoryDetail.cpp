/*
 * Charts the recorded minute history over a day or a week and lets the user erase it. On each
 * refresh the texts are set again, and a key of history version, range, locale and rate unit
 * decides whether the charts are rebuilt; the points then go from the feed through historySeries
 * to one chart per quantity. Changing the range or erasing alters part of that key and calls
 * refresh, which does the rest. Cards with nothing to draw are hidden, and the value labels of the
 * others are given one common width.
 */
#include "app/monitor/pages/HistoryDetail.h"

#include "app/monitor/MonitorFeed.h"
#include "app/monitor/MonitorTexts.h"
#include "app/monitor/PageTable.h"
#include "app/monitor/blocks/Card.h"
#include "app/monitor/blocks/TitleRow.h"
#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/widgets/AccessibleTexts.h"
#include "app/widgets/SegmentedControl.h"
#include "app/widgets/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace orvane {

namespace {

constexpr int rangeWidth = 200;
constexpr double fractionTop = 1;

// Seconds since the epoch with the fraction kept: 1,500 ms after it gives 1.5.
double unixSeconds(std::chrono::system_clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

QPushButton* addButton(const char* key, QHBoxLayout& row, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(key));
    button->setAutoDefault(false);
    row.addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

} // namespace

// Three points of which one has a battery value give three entries each for cpu, mem and down and
// one for battery. Every entry carries its own time, so the shorter lists still fall in the right
// place on the time axis.
HistorySeries historySeries(const std::vector<HistoryPoint>& points)
{
    HistorySeries series;
    for (auto* list : {&series.cpu, &series.mem, &series.down})
        list->reserve(points.size());
    for (const HistoryPoint& point : points) {
        const double t = unixSeconds(point.t);
        series.cpu.push_back({t, point.cpu});
        series.mem.push_back({t, point.mem});
        series.down.push_back({t, point.down});
        if (point.battery)
            series.battery.push_back({t, *point.battery});
        if (point.temp)
            series.temp.push_back({t, *point.temp});
    }
    return series;
}

HistoryDetail::HistoryDetail(const PageContext& context, QWidget* parent) : MonitorPage(context, parent)
{
    title_ = new TitleRow(pageRow(MonSection::history()).symbol, context.settings, this);
    range_ = new SegmentedControl(2, title_);
    range_->setObjectName(QStringLiteral("range"));
    range_->setFixedWidth(rangeWidth);
    title_->addTrailing(range_);
    // Segment 0 is the day and 1 the week, the order in which showTexts sets the labels.
    connect(range_, &SegmentedControl::chosen, this, [this](int index) { setWeek(index == 1); });
    column().addWidget(title_);

    noHistory_ = plainLabel(bodyFont(), this);
    noHistory_->setObjectName(QStringLiteral("noHistory"));
    noHistory_->setWordWrap(true);
    setSecondary(*noHistory_);
    column().addWidget(noHistory_);

    const auto fraction = [](double value) { return percent(value); };
    cpu_ = addChart("cpu", fractionTop, fraction);
    mem_ = addChart("mem", fractionTop, fraction);
    battery_ = addChart("battery", fractionTop, fraction);
    // A rate has no natural top as a fraction has, so this axis follows the data.
    down_ = autoScaledChart("down", rateMark);
    temp_ = addChart("temp", chartTopCelsius, celsiusMark);

    auto* eraseRow = new QWidget(this);
    auto* row = new QHBoxLayout(eraseRow);
    row->setContentsMargins(0, 0, 0, 0);
    question_ = plainLabel(bodyFont(), eraseRow);
    question_->setObjectName(QStringLiteral("eraseQuestion"));
    row->addWidget(question_, 0, Qt::AlignVCenter);
    erase_ = addButton("eraseHistory", *row, eraseRow);
    cancel_ = addButton("a.cancel", *row, eraseRow);
    yes_ = addButton("a.yes", *row, eraseRow);
    row->addStretch(1);
    connect(erase_, &QPushButton::clicked, this, [this] { setConfirmErase(true); });
    connect(cancel_, &QPushButton::clicked, this, [this] { setConfirmErase(false); });
    connect(yes_, &QPushButton::clicked, this, &HistoryDetail::eraseHistory);
    column().addWidget(eraseRow);
    setConfirmErase(false);
}

HistoryDetail::ChartCard HistoryDetail::addChart(const char* name, std::optional<double> maxY,
                                                 HistoryChart::Labeller labeller)
{
    auto* card = new Card({}, this);
    card->setObjectName(QString::fromLatin1(name));
    auto* chart = new HistoryChart(maxY, palette().color(QPalette::Highlight), card);
    chart->setLabeller(std::move(labeller));
    card->add(chart);
    column().addWidget(card);
    return {card, chart};
}

HistoryDetail::ChartCard HistoryDetail::autoScaledChart(const char* name, HistoryChart::Labeller labeller)
{
    return addChart(name, std::nullopt, std::move(labeller));
}

std::array<const HistoryDetail::ChartCard*, 5> HistoryDetail::charts() const
{
    return {&cpu_, &mem_, &battery_, &down_, &temp_};
}

void HistoryDetail::refresh()
{
    showTexts();
    const Built now{.version = context().feed.historyVersion(),
                    .week = week_,
                    .locale = interfaceLocale().name(),
                    .bits = currentTextChoices().bits};
    // On the first refresh built_ is empty and so differs from any key, which makes the first
    // build certain. Later, a tick with version, range, locale and unit unchanged stops here.
    if (built_ != now) {
        built_ = now;
        showCharts();
    }
}

void HistoryDetail::showTexts()
{
    title_->setTitle(loc(QString::fromUtf8(pageRow(MonSection::history()).titleKey)));
    range_->setTexts({loc(QStringLiteral("h24")), loc(QStringLiteral("d7"))});
    noHistory_->setText(loc(QStringLiteral("noHistory")));
    cpu_.card->setTitle(loc(QStringLiteral("m.cpu")));
    mem_.card->setTitle(loc(QStringLiteral("m.memory")));
    battery_.card->setTitle(loc(QStringLiteral("m.battery")));
    down_.card->setTitle(loc(QStringLiteral("m.network")) + QStringLiteral(" ↓"));
    temp_.card->setTitle(loc(QStringLiteral("temperature")));
    question_->setText(loc(QStringLiteral("eraseHistory")) + u'?');
    erase_->setText(loc(QStringLiteral("eraseHistory")));
    cancel_->setText(loc(QStringLiteral("a.cancel")));
    yes_->setText(loc(QStringLiteral("a.yes")));
    for (const ChartCard* entry : charts()) {
        setAccessibleNameIfNew(*entry->chart, entry->card->title());
        entry->chart->setColor(palette().color(QPalette::Highlight));
    }
}

void HistoryDetail::showCharts()
{
    MonitorFeed& feed = context().feed;
    const std::vector<HistoryPoint> points = feed.history().points(span(), feed.now());
    // One point makes no line, so with fewer than two the text for no history appears and each
    // chart is emptied and hidden.
    const bool enough = points.size() >= 2;
    HistorySeries series = enough ? historySeries(points) : HistorySeries{};
    noHistory_->setVisible(!enough);
    const auto show = [enough](const ChartCard& entry, std::vector<ChartPoint>&& values) {
        // Worked out before the next line moves the values away; asked afterwards, empty() would
        // no longer tell anything reliable.
        const bool shown = enough && !values.empty();
        entry.chart->setPoints(std::move(values));
        entry.card->setVisible(shown);
    };
    show(cpu_, std::move(series.cpu));
    show(mem_, std::move(series.mem));
    show(battery_, std::move(series.battery));
    show(down_, std::move(series.down));
    show(temp_, std::move(series.temp));
    // Needs the new points and the new visibility, since only shown cards are measured.
    alignTimeAxes();
}

// The charts stand one above the other: with the same room for their value labels, their
// time axes line up.
void HistoryDetail::alignTimeAxes()
{
    qreal widest = 0;
    for (const ChartCard* entry : charts()) {
        // Last round's common width is taken off before measuring, so that it cannot hold the axes
        // wider than the present labels need. With own widths of 30, 42 and 36, all charts end up
        // at 42; hidden ones are not measured but get it too.
        entry->chart->setLeastLabelRoom(0);
        if (entry->card->isVisibleTo(this))
            widest = std::max(widest, entry->chart->labelRoom());
    }
    for (const ChartCard* entry : charts())
        entry->chart->setLeastLabelRoom(widest);
}

// Updates range_ as well, so a call from code and a click leave the control and week_ in step.
// Choosing the range already shown leaves the key equal, and refresh then sets only the texts.
void HistoryDetail::setWeek(bool week)
{
    week_ = week;
    range_->setCurrent(week ? 1 : 0);
    refresh();
}

void HistoryDetail::setConfirmErase(bool confirm)
{
    confirmErase_ = confirm;
    erase_->setVisible(!confirm);
    question_->setVisible(confirm);
    cancel_->setVisible(confirm);
    yes_->setVisible(confirm);
}

void HistoryDetail::eraseHistory()
{
    setConfirmErase(false);
    context().feed.history().erase();
    // Without a new version the key in refresh would compare equal and the erased points would
    // stay on the charts.
    context().feed.raiseHistoryVersion();
    refresh();
}

} // namespace orvane
