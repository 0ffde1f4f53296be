#pragma once

#include "app/monitor/MonitorPage.h"

namespace orvane {

class Card;
class Header;
class KV;
class ProcTable;
class Spark;

// The memory page: the last minute, where the memory goes, and the eight applications with
// the largest footprint.
class MemoryDetail final : public MonitorPage {
    Q_OBJECT

public:
    explicit MemoryDetail(const PageContext& context, QWidget* parent = nullptr);
    void refresh() override;

private:
    Header* header_;
    Card* chartCard_;
    Spark* spark_;
    Card* usedCard_;
    KV* pressure_;
    KV* app_;
    KV* wired_;
    KV* compressed_;
    KV* cached_;
    KV* free_;
    KV* swap_;
    ProcTable* top_;
};

} // namespace orvane
