#include "app/prefs/ThresholdRow.h"

#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/widgets/KV.h"

#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// The stored fraction in whole percents, held within one step outside the range: a step from
// there comes back inside it as a step from the value itself would, and a value too large for
// an integer is never rounded. Not for a value that is no number.
int currentPercent(double fraction, const ThresholdLimit& limit)
{
    const double held = std::clamp(fraction * 100, double(limit.lowest - limit.step), double(limit.highest + limit.step));
    return int(std::lround(held));
}

} // namespace

int steppedPercent(double fraction, int direction, const ThresholdLimit& limit)
{
    if (std::isnan(fraction))
        return limit.lowest;
    return std::clamp(currentPercent(fraction, limit) + direction * limit.step, limit.lowest, limit.highest);
}

ThresholdRow::ThresholdRow(const ThresholdLimit& limit, std::function<void(double)> store, QWidget* parent)
    : QWidget(parent), limit_(limit), store_(std::move(store))
{
    const QString key = loc(QString::fromLatin1(limit.key));
    setObjectName(QString::fromLatin1(limit.key));
    kv_ = new KV(key, {}, this);
    down_ = new QToolButton(this);
    down_->setText(QStringLiteral("−"));
    down_->setAccessibleName(loc("s.stepDown", {key}));
    up_ = new QToolButton(this);
    up_->setText(QStringLiteral("+"));
    up_->setAccessibleName(loc("s.stepUp", {key}));
    for (QToolButton* button : {down_, up_}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAutoRepeat(true);
    }
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(kv_, 1);
    layout->addWidget(down_);
    layout->addWidget(up_);
}

void ThresholdRow::showFraction(double fraction)
{
    fraction_ = fraction;
    kv_->setValue(percent(fraction));
    const bool known = !std::isnan(fraction);
    const int current = known ? currentPercent(fraction, limit_) : 0;
    down_->setEnabled(!known || current > limit_.lowest);
    up_->setEnabled(!known || current < limit_.highest);
}

void ThresholdRow::step(int direction)
{
    store_(steppedPercent(fraction_, direction, limit_) / 100.0);
}

} // namespace orvane
