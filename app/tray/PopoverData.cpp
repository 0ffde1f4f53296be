/*
 * Copies the model's published values into one struct and adds the uptime, which is read afresh
 * under the given root.
 */
#include "app/tray/PopoverData.h"

#include "app/model/TalvexModel.h"
#include "core/sampling/SystemInfo.h"

namespace orvane {

PopoverData currentPopoverData(const TalvexModel& model, const sys::SysRoot& root)
{
    PopoverData data;
    data.snap = model.snap();
    data.health = model.health();
    data.wifiSSID = model.wifiSSID();
    data.connectionLabel = model.connectionLabel();
    data.uptimeSeconds = uptime(root);
    return data;
}

} // namespace orvane
