/*
 * Hands the live model's values to the monitor's pages. The getters forward to the model and store
 * nothing, so a page gets the newest values whenever it asks, and the model must outlive the feed.
 * The model's change signal is passed on as the feed's own, telling pages to read again.
 */
#include "app/monitor/MonitorFeed.h"

#include "app/model/TalvexModel.h"

namespace orvane {

// Uses the virtual health(), so it works for every kind of feed.
const ModuleHealth* MonitorFeed::verdict(Module module) const { return verdictFor(health(), module); }

ModelFeed::ModelFeed(TalvexModel& model, QObject* parent) : MonitorFeed(parent), model_(model)
{
    // Signal to signal; the link ends when either object is destroyed.
    connect(&model_, &TalvexModel::changed, this, &MonitorFeed::changed);
}

const Snapshot& ModelFeed::snap() const { return model_.snap(); }
const std::vector<ModuleHealth>& ModelFeed::health() const { return model_.health(); }
const std::vector<ProcInfo>& ModelFeed::apps() const { return model_.apps(); }
const Series& ModelFeed::series() const { return model_.series(); }
std::optional<double> ModelFeed::latency() const { return model_.latency(); }
std::optional<QString> ModelFeed::wifiSSID() const { return model_.wifiSSID(); }
std::optional<QString> ModelFeed::externalIP() const { return model_.externalIP(); }
QString ModelFeed::connectionLabel() const { return model_.connectionLabel(); }
const std::vector<AppTraffic>& ModelFeed::appTraffic() const { return model_.appTraffic(); }
bool ModelFeed::trafficAvailable() const { return model_.trafficAvailable(); }
void ModelFeed::fetchExternalIP() { model_.fetchExternalIP(); }
HistoryStore& ModelFeed::history() const { return model_.history(); }
int64_t ModelFeed::historyVersion() const { return model_.historyVersion(); }
void ModelFeed::raiseHistoryVersion() { model_.raiseHistoryVersion(); }
std::chrono::system_clock::time_point ModelFeed::now() const { return model_.clock().wall(); }

} // namespace orvane
