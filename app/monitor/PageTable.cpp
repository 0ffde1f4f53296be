/*
 * Ties each section of the monitor window to its symbol, title key and page factory. The rows live
 * in one static table, which pageTable hands out as a span and pageRow searches by section. A row
 * holds a plain function pointer instead of a page, so reading the table builds no widgets; a page
 * comes into being when a caller runs the row's make.
 */
#include "app/monitor/PageTable.h"

#include "app/monitor/pages/BatteryDetail.h"
#include "app/monitor/pages/CPUDetail.h"
#include "app/monitor/pages/DiskDetail.h"
#include "app/monitor/pages/HistoryDetail.h"
#include "app/monitor/pages/MemoryDetail.h"
#include "app/monitor/pages/NetworkDetail.h"
#include "app/monitor/pages/SensorsDetail.h"
#include "app/widgets/Symbols.h"

namespace orvane {

namespace {

// Each page starts afresh with its default state.
template <class Page>
std::unique_ptr<MonitorPage> makeDetail(const PageContext& context, QWidget* parent)
{
    return std::make_unique<Page>(context, parent);
}

// The disk page runs its folder scans and SMART reads with the program's own jobs.
std::unique_ptr<MonitorPage> makeDiskDetail(const PageContext& context, QWidget* parent)
{
    return std::make_unique<DiskDetail>(context, DiskPageJobs{}, parent);
}

} // namespace

std::span<const PageRow> pageTable()
{
    // Built on the first call and kept until the program ends, so spans and row references handed
    // out earlier stay valid.
    static const PageRow rows[] = {
        {MonSection::of(Module::cpu), moduleSymbol(Module::cpu), "m.cpu", makeDetail<CPUDetail>},
        {MonSection::of(Module::memory), moduleSymbol(Module::memory), "m.memory", makeDetail<MemoryDetail>},
        {MonSection::of(Module::disk), moduleSymbol(Module::disk), "m.disk", makeDiskDetail},
        {MonSection::of(Module::battery), moduleSymbol(Module::battery), "m.battery", makeDetail<BatteryDetail>},
        {MonSection::of(Module::network), moduleSymbol(Module::network), "m.network", makeDetail<NetworkDetail>},
        {MonSection::of(Module::sensors), moduleSymbol(Module::sensors), "m.sensors", makeDetail<SensorsDetail>},
        {MonSection::history(), "clock.arrow.circlepath", "m.history", makeDetail<HistoryDetail>},
    };
    return rows;
}

const PageRow& pageRow(MonSection section)
{
    for (const PageRow& row : pageTable())
        if (row.section == section)
            return row;
    // The fallback is whichever row stands first, so reordering the table can change it.
    return pageTable().front();
}

} // namespace orvane
