#pragma once

#include "app/monitor/MonitorPage.h"

class QLabel;
class QPushButton;

namespace orvane {

class Card;
class Header;
class KV;
class MeterBar;

// The battery page: the charge, the charging state and whatever the battery reports of
// itself; on a machine without a battery just "no battery".
class BatteryDetail final : public MonitorPage {
    Q_OBJECT

public:
    explicit BatteryDetail(const PageContext& context, QWidget* parent = nullptr);
    void refresh() override;

private:
    Header* header_;
    Card* card_;
    QLabel* none_;
    MeterBar* bar_;
    QLabel* charge_;
    KV* state_;
    KV* time_;
    KV* cycles_;
    KV* health_;
    KV* adapter_;
    KV* temperature_;
    QPushButton* powerSaving_;
};

} // namespace orvane
