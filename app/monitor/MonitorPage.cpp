#include "app/monitor/MonitorPage.h"

#include "app/monitor/pages/BatteryDetail.h"
#include "app/monitor/pages/CPUDetail.h"
#include "app/monitor/pages/DiskDetail.h"
#include "app/monitor/pages/HistoryDetail.h"
#include "app/monitor/pages/MemoryDetail.h"
#include "app/monitor/pages/NetworkDetail.h"
#include "app/monitor/pages/SensorsDetail.h"

#include <QVBoxLayout>

namespace orvane {

MonitorPage::MonitorPage(const PageContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(20, 20, 20, 20);
    column_->setSpacing(16);
}

std::unique_ptr<MonitorPage> makePage(std::optional<MonSection> section, const PageContext& context, QWidget* parent)
{
    const MonSection shown = section.value_or(MonSection::of(Module::cpu));
    if (shown.isHistory())
        return std::make_unique<HistoryDetail>(context, parent);
    switch (shown.module) {
    case Module::cpu: return std::make_unique<CPUDetail>(context, parent);
    case Module::memory: return std::make_unique<MemoryDetail>(context, parent);
    case Module::battery: return std::make_unique<BatteryDetail>(context, parent);
    case Module::sensors: return std::make_unique<SensorsDetail>(context, parent);
    case Module::network: return std::make_unique<NetworkDetail>(context, parent);
    case Module::disk: return std::make_unique<DiskDetail>(context, DiskPageJobs{}, parent);
    }
    return std::make_unique<CPUDetail>(context, parent);
}

} // namespace orvane
