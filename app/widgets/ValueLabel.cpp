/*
 * The minimum size follows the size hint, so a layout cannot squeeze the value below it.
 */
#include "app/widgets/ValueLabel.h"

namespace orvane {

ValueLabel::ValueLabel(const QFont& font, Qt::Alignment alignment, QWidget* parent)
    : LineLabel(font, alignment, parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ValueLabel::minimumSizeHint() const { return sizeHint(); }

} // namespace orvane
