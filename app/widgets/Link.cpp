/*
 * Makes a label act as a link that hands its address to a callback given at construction. The
 * mouse and the keyboard both end in open(), while QLabel still draws the text and paintEvent adds
 * the focus frame over it.
 */
#include "app/widgets/Link.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace orvane {

Link::Link(const QString& text, QString url, Opener open, QWidget* parent)
    : QLabel(parent), url_(std::move(url)), open_(std::move(open))
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Link));
    setPalette(colours);
    setText(text);
}

void Link::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the label and released outside it opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    QLabel::mouseReleaseEvent(event);
}

void Link::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        // Without the base call the key event stays accepted and does not go on to the parent
        // widget.
        return;
    }
    QLabel::keyPressEvent(event);
}

void Link::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    const QRect text = fontMetrics().boundingRect(contentsRect(), flags, this->text());
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // A little air around the text, cut to the widget because it cannot paint outside itself.
    option.rect = text.adjusted(-3, -1, 3, 1) & rect();
    option.backgroundColor = palette().color(QPalette::Window);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void Link::open()
{
    // Calling an empty std::function throws, so a link without an opener does nothing.
    if (open_)
        open_(url_);
}

} // namespace orvane
