#pragma once

#include "app/monitor/MonitorPage.h"

class QLabel;

namespace orvane {

class Card;
class Header;
class KV;
class KVList;
class Spark;

// The sensors page: the thermal state and the summary temperatures with the last minute of
// the processor's, every fan, and every temperature sensor by name.
class SensorsDetail final : public MonitorPage {
    Q_OBJECT

public:
    explicit SensorsDetail(const PageContext& context, QWidget* parent = nullptr);
    void refresh() override;

private:
    void refreshTemperatures();
    void refreshFans();

    Header* header_;
    Card* tempCard_;
    KV* thermal_;
    QLabel* none_;
    KV* cpu_;
    KV* gpu_;
    KV* ssd_;
    Spark* spark_;
    Card* fanCard_;
    QLabel* noFans_;
    KVList* fans_;
    Card* allCard_;
    KVList* all_;
};

} // namespace orvane
