#include "app/widgets/ElidedLabel.h"

#include "app/text/OutsideText.h"

namespace orvane {

ElidedLabel::ElidedLabel(const QFont& font, QWidget* parent) : LineLabel(font, Qt::AlignLeft, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    mode_ = mode;
    update();
}

QString ElidedLabel::shownText() const { return fontMetrics().elidedText(text(), mode_, width()); }

QSize ElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("M…")), fontMetrics().height()};
}

void ElidedLabel::textChanged()
{
    setToolTip(toolTipOf(text()));
    setAccessibleName(text());
}

} // namespace orvane
