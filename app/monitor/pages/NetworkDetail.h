#pragma once

#include "app/monitor/MonitorPage.h"
#include "app/monitor/blocks/KVList.h"
#include "core/history/HistoryFile.h"

#include <map>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace orvane {

class AppTrafficList;
class BusySpinner;
class Card;
class ElidedLabel;
class Header;
class KV;
class Spark;

// Download plus upload at each sample, as many as the shorter series has.
std::vector<double> combinedRate(const std::vector<double>& down, const std::vector<double>& up);
// The newest six months, newest first: "2026-07" with "↓ 1.2 GB  ↑ 80 MB".
std::vector<KVList::Row> monthRows(const std::map<std::string, MonthTraffic>& monthly);

// The network page: the last minute of traffic, what the machine is connected through and
// its addresses, the latency, the applications using the network now and the traffic of the
// latest months. It keeps nothing of its own; the public address is the model's lookup.
class NetworkDetail final : public MonitorPage {
    Q_OBJECT

public:
    explicit NetworkDetail(const PageContext& context, QWidget* parent = nullptr);
    void refresh() override;

private:
    void buildSpeedCard();
    void buildConnectionCard();
    QWidget* buildConnectionRow();
    QWidget* buildExternalIPRow();
    void buildAppsCard();
    void buildMonthsCard();

    void refreshSpeed();
    void refreshConnection();
    void refreshApps();
    void refreshMonths();

    Header* header_;
    Card* speedCard_;
    Spark* spark_;
    KV* down_;
    KV* up_;
    Card* connectionCard_;
    QLabel* connectionKey_;
    ElidedLabel* connection_;
    KV* localIP_;
    QLabel* externalKey_;
    QLabel* externalIP_;
    QPushButton* showExternal_;
    KV* ping_;
    Card* appsCard_;
    QLabel* unavailable_;
    BusySpinner* waiting_;
    AppTrafficList* apps_;
    Card* monthsCard_;
    QLabel* noHistory_;
    KVList* months_;
};

} // namespace orvane
