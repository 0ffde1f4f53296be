#include "app/widgets/KV.h"

#include "app/widgets/TextStyle.h"
#include "app/widgets/ValueLabel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace orvane {

KV::KV(const QString& k, const QString& v, QWidget* parent) : QWidget(parent)
{
    key_ = plainLabel(bodyFont(), this);
    setSecondary(*key_);
    value_ = new ValueLabel(bodyFont(), Qt::AlignRight, this);
    // The key keeps its whole width; a long value gives way first.
    key_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    value_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    value_->setMinimumWidth(value_->fontMetrics().horizontalAdvance(QStringLiteral("0000")));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The value takes all the width the key leaves, right-aligned; a stretch beside it would
    // take half of that width and clip long values with room to spare.
    layout->addWidget(key_);
    layout->addWidget(value_, 1);
    setKey(k);
    setValue(v);
}

void KV::setKey(const QString& k)
{
    if (key_->text() == k)
        return;
    key_->setText(k);
    setAccessibleName(k);
}

void KV::setValue(const QString& v)
{
    if (value_->text() == v)
        return;
    value_->setText(v);
    setAccessibleDescription(v);
}

QString KV::key() const { return key_->text(); }
QString KV::value() const { return value_->text(); }

} // namespace orvane
