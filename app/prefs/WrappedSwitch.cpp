/*
 * Sizes and paints a check box whose label may take several lines. Heights come from the style,
 * asked for its size around the wrapped text; in painting, the style draws the box and the label
 * is drawn separately. Both paths wrap with the same flags, so the height reserved matches the
 * lines drawn.
 */
#include "app/prefs/WrappedSwitch.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>

namespace orvane {

namespace {

constexpr int textFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

} // namespace

WrappedSwitch::WrappedSwitch(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize WrappedSwitch::sizeAround(const QSize& text) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_CheckBox, &option, text, this);
}

int WrappedSwitch::boxWidth() const
{
    // The style is asked for its size around the text on one line, and the text is taken off
    // again: 122 wide for a text of 100 leaves 22.
    const QSize oneLine = fontMetrics().size(Qt::TextShowMnemonic, text());
    return sizeAround(oneLine).width() - oneLine.width();
}

int WrappedSwitch::textWidthIn(int width) const { return std::max(1, width - boxWidth()); }

QRect WrappedSwitch::textBounds(const QRect& room) const { return fontMetrics().boundingRect(room, textFlags, text()); }

int WrappedSwitch::heightForWidth(int width) const
{
    const QRect text = textBounds(QRect(0, 0, textWidthIn(width), QWIDGETSIZE_MAX));
    return sizeAround(text.size()).height();
}

// As narrow as its longest word.
QSize WrappedSwitch::minimumSizeHint() const
{
    int longest = 0;
    for (const QString& word : text().split(u' ', Qt::SkipEmptyParts))
        longest = std::max(longest, fontMetrics().horizontalAdvance(word));
    const int width = longest + boxWidth();
    return {width, heightForWidth(width)};
}

void WrappedSwitch::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Remembered and then removed from the option, so that the style draws no frame of its own;
    // the frame is drawn below, around the wrapped text.
    const bool focused = option.state & QStyle::State_HasFocus;
    option.state &= ~QStyle::State_HasFocus;
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);

    // Put back before the style is asked for the room, as its answer may depend on the label.
    option.text = text();
    const QRect room = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    painter.drawItemText(room, textFlags, option.palette, isEnabled(), text(), foregroundRole());
    if (focused) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = textBounds(room).adjusted(-2, -1, 2, 1) & rect();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
    }
}

} // namespace orvane
