/*
 * Shows memory use as a header, a chart of the recent memory series, a card of figures and a table
 * of applications. The constructor only builds and orders the blocks, leaving titles and keys
 * empty; refresh fills them from the feed's latest state, so a change of language or palette is
 * picked up there as well.
 */
#include "app/monitor/pages/MemoryDetail.h"

#include "app/monitor/MonitorFeed.h"
#include "app/monitor/blocks/Card.h"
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

MemoryDetail::MemoryDetail(const PageContext& context, QWidget* parent) : MonitorPage(context, parent)
{
    header_ = new Header(Module::memory, context.settings, context.actions, this);
    chartCard_ = new Card({}, this);
    // The axis is fixed at 1.0 because the values are fractions of the whole, which the labeller
    // below prints as percentages.
    spark_ = new Spark({}, 1.0, palette().color(QPalette::Highlight), chartCard_);
    spark_->setLabeller([](double value) { return percent(value); });
    chartCard_->add(spark_);

    usedCard_ = new Card({}, this);
    usedCard_->setObjectName(QStringLiteral("used"));
    // Goes through the addresses of the members, so that one loop both creates each row and stores
    // its pointer; the order here is the order on the card.
    for (KV** row : {&pressure_, &app_, &wired_, &compressed_, &cached_, &free_, &swap_}) {
        *row = new KV({}, {}, usedCard_);
        usedCard_->add(*row);
    }
    top_ = new ProcTable({}, false, context.actions, this);
    // The element type has to be spelled out, as the pointers are of different classes and none
    // could be deduced from a bare list.
    for (QWidget* block : std::initializer_list<QWidget*>{header_, chartCard_, usedCard_, top_})
        column().addWidget(block);
}

void MemoryDetail::refresh()
{
    const MonitorFeed& feed = context().feed;
    const MemoryReading& memory = feed.snap().memory;
    header_->refresh(feed.verdict(Module::memory));

    chartCard_->setTitle(loc(QStringLiteral("last60")));
    setAccessibleNameIfNew(*spark_, loc(QStringLiteral("m.memory")) + QStringLiteral(", ") + loc(QStringLiteral("last60")));
    spark_->setColor(palette().color(QPalette::Highlight));
    spark_->setValues(feed.series().mem);

    usedCard_->setTitle(loc(QStringLiteral("v.mem"), {bytesText(memory.used), bytesText(memory.total)}));
    const auto row = [](KV* kv, const char* key, const QString& value) {
        kv->setKey(loc(QString::fromLatin1(key)));
        kv->setValue(value);
    };
    row(pressure_, "pressure", pressureText(memory.pressure));
    row(app_, "app", bytesText(memory.app));
    row(wired_, "wired", bytesText(memory.wired));
    row(compressed_, "compressed", bytesText(memory.compressed));
    row(cached_, "cached", bytesText(memory.cached));
    row(free_, "freeMem", bytesText(memory.free));
    row(swap_, "swap", bytesText(memory.swapUsed) + QStringLiteral(" / ") + bytesText(memory.swapTotal));

    top_->setTitle(loc(QStringLiteral("topMem")));
    top_->setRows(topMemory(feed.apps(), topCount));
}

} // namespace orvane
