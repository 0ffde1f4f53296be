#include "app/widgets/ElidedLabel.h"

#include "app/text/OutsideText.h"

#include <QPainter>

namespace orvane {

ElidedLabel::ElidedLabel(const QFont& font, QWidget* parent) : QWidget(parent)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidedLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    setToolTip(toolTipOf(text));
    setAccessibleName(text);
    // The layout is asked again only when the text wants more room than any before it.
    if (const int width = fontMetrics().horizontalAdvance(text); width > widest_) {
        widest_ = width;
        updateGeometry();
    }
    update();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    mode_ = mode;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

QString ElidedLabel::shownText() const { return fontMetrics().elidedText(text_, mode_, width()); }

QSize ElidedLabel::sizeHint() const { return {widest_, fontMetrics().height()}; }

QSize ElidedLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QStringLiteral("M…")), fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), alignment_ | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace orvane
