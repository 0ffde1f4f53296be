/*
 * Keeps the selected section and announces it only when it differs.
 */
#include "app/monitor/MonitorNav.h"

namespace orvane {

void MonitorNav::setSel(std::optional<MonSection> sel)
{
    if (sel == sel_)
        return;
    sel_ = sel;
    emit selChanged();
}

} // namespace orvane
