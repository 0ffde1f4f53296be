/*
 * Presents the CPU readings as a chart of recent load, a card of totals, per-core bars and a table
 * of processes. The constructor builds these blocks once, with empty titles and keys. Each refresh
 * then writes the feed's snapshot, series and process list into them, along with the texts loc
 * returns at that moment.
 */
#include "app/monitor/pages/CPUDetail.h"

#include "app/monitor/MonitorFeed.h"
#include "app/monitor/MonitorTexts.h"
#include "app/monitor/blocks/Card.h"
#include "app/monitor/blocks/CoreBars.h"
#include "app/monitor/blocks/Header.h"
#include "app/monitor/blocks/ProcTable.h"
#include "app/monitor/blocks/Spark.h"
#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/widgets/KV.h"
#include "app/widgets/AccessibleTexts.h"
#include "core/sampling/ProcessSampler.h"

#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int topCount = 8;

} // namespace

CPUDetail::CPUDetail(const PageContext& context, QWidget* parent) : MonitorPage(context, parent)
{
    header_ = new Header(Module::cpu, context.settings, context.actions, this);
    chartCard_ = new Card({}, this);
    // The fixed top of 1.0 keeps the scale still from one refresh to the next: the axis marks 0,
    // 0.5 and 1, which the labeller writes as percentages, and a load of 0.25 sits a quarter of
    // the way up.
    spark_ = new Spark({}, 1.0, palette().color(QPalette::Highlight), chartCard_);
    spark_->setLabeller([](double value) { return percent(value); });
    chartCard_->add(spark_);

    totalCard_ = new Card({}, this);
    for (KV** row : {&total_, &user_, &system_, &load_, &cores_}) {
        *row = new KV({}, {}, totalCard_);
        totalCard_->add(*row);
    }

    coresCard_ = new Card({}, this);
    coresCard_->setObjectName(QStringLiteral("perCore"));
    bars_ = new CoreBars(coresCard_);
    coresCard_->add(bars_);

    top_ = new ProcTable({}, true, context.actions, this);
    // The list's type is spelled out because the pointers are of different classes, from which no
    // common type is deduced. Its order is the order on the page.
    for (QWidget* block : std::initializer_list<QWidget*>{header_, chartCard_, totalCard_, coresCard_, top_})
        column().addWidget(block);
}

void CPUDetail::refresh()
{
    const MonitorFeed& feed = context().feed;
    const CPUReading& cpu = feed.snap().cpu;
    header_->refresh(feed.verdict(Module::cpu));

    chartCard_->setTitle(loc(QStringLiteral("last60")));
    setAccessibleNameIfNew(*spark_, loc(QStringLiteral("m.cpu")) + QStringLiteral(", ") + loc(QStringLiteral("last60")));
    // Read again each time, so a changed palette reaches the chart with the next refresh.
    spark_->setColor(palette().color(QPalette::Highlight));
    spark_->setValues(feed.series().cpu);

    totalCard_->setTitle(loc(QStringLiteral("total")));
    total_->setKey(loc(QStringLiteral("total")));
    total_->setValue(percent(cpu.total));
    user_->setKey(loc(QStringLiteral("user")));
    user_->setValue(percent(cpu.user));
    system_->setKey(loc(QStringLiteral("system")));
    system_->setValue(percent(cpu.system));
    load_->setKey(loc(QStringLiteral("load")));
    load_->setValue(loadText(cpu.loadAvg));
    cores_->setKey(loc(QStringLiteral("cores")));
    cores_->setValue(coresText(cpu));

    // Without per-core readings the whole card goes, title included, rather than standing empty.
    coresCard_->setVisible(!cpu.cores.empty());
    coresCard_->setTitle(loc(QStringLiteral("perCore")));
    setAccessibleNameIfNew(*bars_, loc(QStringLiteral("perCore")));
    bars_->setCores(cpu.cores);

    top_->setTitle(loc(QStringLiteral("topCPU")));
    // The table keeps the order it is given, so the ranking rests on topCPU.
    top_->setRows(topCPU(feed.apps(), topCount));
}

} // namespace orvane
