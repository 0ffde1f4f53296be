#include "app/widgets/ValueLabel.h"

#include <QEvent>
#include <QPainter>

namespace orvane {

ValueLabel::ValueLabel(const QFont& font, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), alignment_(alignment)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ValueLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    const int width = fontMetrics().horizontalAdvance(text);
    if (width > widest_) {
        widest_ = width;
        updateGeometry();
    }
    update();
}

QSize ValueLabel::sizeHint() const { return {widest_, fontMetrics().height()}; }
QSize ValueLabel::minimumSizeHint() const { return sizeHint(); }

void ValueLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), int(alignment_ | Qt::AlignVCenter) | Qt::TextSingleLine, text_);
}

void ValueLabel::changeEvent(QEvent* event)
{
    // Another font measures anew from the current text.
    if (event->type() == QEvent::FontChange) {
        widest_ = fontMetrics().horizontalAdvance(text_);
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace orvane
