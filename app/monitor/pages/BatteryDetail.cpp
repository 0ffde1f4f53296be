/*
 * Shows the battery reading as a charge bar, rows of keys and values, and a button that performs
 * the openBattery action. The constructor creates the widgets once, without texts; refresh fills
 * them from the feed's current snapshot and decides which are visible, so the page says nothing
 * until it has run. Without a battery the card is reduced to a message, and a row whose optional
 * value is missing is hidden rather than shown blank.
 */
#include "app/monitor/pages/BatteryDetail.h"

#include "app/desktop/HealthActions.h"
#include "app/monitor/MonitorFeed.h"
#include "app/monitor/MonitorTexts.h"
#include "app/monitor/blocks/Card.h"
#include "app/monitor/blocks/Header.h"
#include "app/monitor/blocks/MeterBar.h"
#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/widgets/KV.h"
#include "app/widgets/TextStyle.h"
#include "app/widgets/AccessibleTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

QFont chargeFont()
{
    QFont font = titleFont();
    font.setBold(true);
    return font;
}

// A hidden row is left with its old texts, which the next call that shows it replaces.
void setRow(KV& row, bool shown, const QString& key, const QString& value)
{
    row.setVisible(shown);
    if (!shown)
        return;
    row.setKey(key);
    row.setValue(value);
}

} // namespace

BatteryDetail::BatteryDetail(const PageContext& context, QWidget* parent) : MonitorPage(context, parent)
{
    header_ = new Header(Module::battery, context.settings, context.actions, this);
    card_ = new Card({}, this);
    none_ = plainLabel(bodyFont(), card_);
    none_->setObjectName(QStringLiteral("noBattery"));
    card_->add(none_);

    // The row has no member of its own: refresh reaches it as the parent of charge_, so the label
    // must stay its direct child.
    auto* chargeRow = new QWidget(card_);
    chargeRow->setObjectName(QStringLiteral("chargeRow"));
    bar_ = new MeterBar(chargeRow);
    charge_ = plainLabel(chargeFont(), chargeRow);
    charge_->setObjectName(QStringLiteral("charge"));
    auto* chargeLayout = new QHBoxLayout(chargeRow);
    chargeLayout->setContentsMargins(0, 0, 0, 0);
    chargeLayout->addWidget(bar_, 1);
    chargeLayout->addWidget(charge_);
    card_->add(chargeRow);

    // The loop writes through the members' addresses, so this list both creates the rows and sets
    // their order in the card.
    for (KV** row : {&state_, &time_, &cycles_, &health_, &adapter_, &temperature_}) {
        *row = new KV({}, {}, card_);
        card_->add(*row);
    }
    powerSaving_ = new QPushButton(this);
    powerSaving_->setObjectName(QStringLiteral("a.openBattery"));
    // The lambda needs this-> because the constructor's parameter hides the method of the same
    // name, and that reference may be gone by the time of a click.
    connect(powerSaving_, &QPushButton::clicked, this,
            [this] { this->context().actions.perform(HealthAction::openBattery, std::nullopt); });

    column().addWidget(header_);
    column().addWidget(card_);
    column().addWidget(powerSaving_, 0, Qt::AlignLeft);
}

void BatteryDetail::refresh()
{
    const BatteryReading& battery = context().feed.snap().battery;
    header_->refresh(context().feed.verdict(Module::battery));

    const bool present = battery.present;
    card_->setTitle(loc(present ? QStringLiteral("percent") : QStringLiteral("m.battery")));
    none_->setVisible(!present);
    none_->setText(loc(QStringLiteral("v.noBattery")));
    charge_->parentWidget()->setVisible(present);
    powerSaving_->setVisible(present);
    powerSaving_->setText(title(HealthAction::openBattery));

    const QString charge = percent(battery.percent);
    // Despite its name, percent holds a fraction. It is passed on even without a battery, when the
    // row around the bar is hidden.
    bar_->setFraction(battery.percent);
    setAccessibleNameIfNew(*bar_, loc(QStringLiteral("percent")) + QStringLiteral(" ") + charge);
    charge_->setText(charge);

    const auto minutes = battery.minutesLeft;
    setRow(*state_, present, loc(QStringLiteral("state")), batteryStateText(battery));
    setRow(*time_, present && minutes, loc(battery.charging ? QStringLiteral("toFull") : QStringLiteral("timeLeft")),
           minutes ? durationText(*minutes) : QString());
    // Presence is tested, not the number, so a battery reporting 0 cycles still gets its row. The
    // arguments are evaluated for a hidden row too, hence value_or: the 0 it supplies is never
    // shown.
    setRow(*cycles_, present && battery.cycles, loc(QStringLiteral("cycles")),
           QString::number(battery.cycles.value_or(0)));
    setRow(*health_, present && battery.health, loc(QStringLiteral("health")), percent(battery.health.value_or(0)));
    setRow(*adapter_, present && battery.adapterWatts, loc(QStringLiteral("adapter")),
           QString::number(battery.adapterWatts.value_or(0)) + QStringLiteral(" W"));
    setRow(*temperature_, present && battery.temperature, loc(QStringLiteral("temperature")),
           temperatureText(battery.temperature));
}

} // namespace orvane
