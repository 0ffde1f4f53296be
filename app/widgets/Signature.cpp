#include "app/widgets/Signature.h"

#include "app/desktop/SystemActions.h"
#include "app/text/Localization.h"
#include "app/text/LocalizationTable.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace orvane {

namespace {

// The smallest caption against the body text.
constexpr qreal captionScale = 0.8;
constexpr float secondaryAlpha = 0.6f;

} // namespace

Signature::Signature(QWidget* parent, Opener open)
    : QLabel(parent), open_(open ? std::move(open) : Opener([](const QString& url) { openURL(url); }))
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * captionScale);
    setFont(caption);
    QPalette colours = palette();
    QColor secondary = colours.color(QPalette::WindowText);
    secondary.setAlphaF(secondaryAlpha);
    colours.setColor(QPalette::WindowText, secondary);
    setPalette(colours);
    setText(loc(QStringLiteral("made")));
}

void Signature::showEvent(QShowEvent* event)
{
    setText(loc(QStringLiteral("made")));
    QLabel::showEvent(event);
}

void Signature::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openSite();
    QLabel::mouseReleaseEvent(event);
}

void Signature::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        openSite();
        return;
    }
    QLabel::keyPressEvent(event);
}

void Signature::openSite() { open_(QString::fromLatin1(makerSite)); }

} // namespace orvane
