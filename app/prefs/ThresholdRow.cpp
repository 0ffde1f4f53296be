#include "app/prefs/ThresholdRow.h"

#include "app/text/Formatters.h"
#include "app/text/Localization.h"
#include "app/widgets/KV.h"

#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace orvane {

int steppedPercent(double fraction, int direction, const ThresholdLimit& limit)
{
    if (!std::isfinite(fraction))
        return limit.lowest;
    const auto current = std::lround(fraction * 100);
    return int(std::clamp<long>(current + direction * limit.step, limit.lowest, limit.highest));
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
    const bool known = std::isfinite(fraction);
    const auto current = known ? std::lround(fraction * 100) : 0;
    down_->setEnabled(!known || current > limit_.lowest);
    up_->setEnabled(!known || current < limit_.highest);
}

void ThresholdRow::step(int direction)
{
    store_(steppedPercent(fraction_, direction, limit_) / 100.0);
}

} // namespace orvane
