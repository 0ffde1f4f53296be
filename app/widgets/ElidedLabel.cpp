/*
 * Lets a line of text be squeezed to about one letter's width: LineLabel measures and paints, and
 * calls back into shownText, which cuts the text by the elide mode.
 */
#include "app/widgets/ElidedLabel.h"

#include "app/widgets/TextStyle.h"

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

QString ElidedLabel::shownText() const { return fittedText(fontMetrics(), text(), width(), mode_); }

QSize ElidedLabel::minimumSizeHint() const
{
    // Measured from a fixed sample, so the least width does not move with the text.
    return {fontMetrics().horizontalAdvance(QStringLiteral("M…")), fontMetrics().height()};
}

} // namespace orvane
