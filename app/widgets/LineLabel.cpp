/*
 * Paints one line of text and asks for a new layout only when more room is needed. setText records
 * the widest text so far, sizeHint reports it, and paintEvent draws what shownText returns, which
 * a subclass may override to cut differently.
 */
#include "app/widgets/LineLabel.h"

#include "app/text/OutsideText.h"
#include "app/widgets/TextStyle.h"

#include <QEvent>
#include <QPainter>

namespace orvane {

LineLabel::LineLabel(const QFont& font, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), alignment_(alignment)
{
    setFont(font);
}

void LineLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    setToolTip(toolTipOf(text));
    setAccessibleName(text);
    // Within one font the width only grows: after a text of 60 pixels, one of 40 leaves the hint
    // at 60 and needs no layout.
    if (const int width = fontMetrics().horizontalAdvance(text); width > widest_) {
        widest_ = width;
        updateGeometry();
    }
    update();
}

void LineLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

QString LineLabel::shownText() const { return fittedText(fontMetrics(), text_, width()); }

QSize LineLabel::sizeHint() const { return {widest_, fontMetrics().height()}; }

void LineLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), int(alignment_ | Qt::AlignVCenter) | Qt::TextSingleLine, shownText());
}

void LineLabel::changeEvent(QEvent* event)
{
    // Another font measures anew from the current text.
    if (event->type() == QEvent::FontChange) {
        widest_ = fontMetrics().horizontalAdvance(text_);
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace orvane
