#include "app/widgets/ElidedButton.h"

#include "app/text/OutsideText.h"
#include "app/widgets/TextStyle.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace orvane {

ElidedButton::ElidedButton(QWidget* parent) : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

int ElidedButton::widthAround(int textWidth) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear(); // without text a style sets no least width of its own
    const QSize text(textWidth, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, text, this).width();
}

QString ElidedButton::shownText() const
{
    return fittedText(fontMetrics(), text(), width() - (widthAround(100) - 100));
}

// Down to one letter and "…".
QSize ElidedButton::minimumSizeHint() const
{
    const int least = fontMetrics().horizontalAdvance(text().left(1) + u'…');
    return {std::min(widthAround(least), sizeHint().width()), sizeHint().height()};
}

// A new text arrives without an event of its own, so the tip is settled where the text is drawn
// as well as when the room changes.
void ElidedButton::tipWholeTextWhenCut()
{
    setToolTip(shownText() == text() ? QString() : toolTipOf(text()));
}

void ElidedButton::paintEvent(QPaintEvent*)
{
    tipWholeTextWhenCut();
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawControl(QStyle::CE_PushButton, option);
}

void ElidedButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    tipWholeTextWhenCut();
}

} // namespace orvane
