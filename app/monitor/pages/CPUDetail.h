#pragma once

#include "app/monitor/MonitorPage.h"

namespace orvane {

class Card;
class CoreBars;
class Header;
class KV;
class ProcTable;
class Spark;

// The processor page: the last minute, the figures of the latest reading, the load of each
// core, and the eight applications using the most processor time.
class CPUDetail final : public MonitorPage {
    Q_OBJECT

public:
    explicit CPUDetail(const PageContext& context, QWidget* parent = nullptr);
    void refresh() override;

private:
    Header* header_;
    Card* chartCard_;
    Spark* spark_;
    Card* totalCard_;
    KV* total_;
    KV* user_;
    KV* system_;
    KV* load_;
    KV* cores_;
    Card* coresCard_;
    CoreBars* bars_;
    ProcTable* top_;
};

} // namespace orvane
