/*
 * A Link with a translated text and a fixed address, restyled as a faded, wrapping caption. The
 * text is looked up at construction, at each show and at a language change; clicks and keys go
 * through Link to the given opener or, without one, to openURL.
 */
#include "app/widgets/Signature.h"

#include "app/desktop/SystemActions.h"
#include "app/text/Localization.h"
#include "app/text/LocalizationTable.h"

#include <QApplication>
#include <QEvent>

namespace orvane {

namespace {

// The smallest caption against the body text.
constexpr qreal captionScale = 0.8;
constexpr float secondaryAlpha = 0.6f;

// An empty std::function tests as false, so the default nullptr argument selects the desktop
// opener.
Link::Opener openerOrDesktop(Link::Opener open)
{
    return open ? std::move(open) : Link::Opener([](const QString& url) { openURL(url); });
}

} // namespace

Signature::Signature(QWidget* parent, Opener open)
    : Link(loc(QStringLiteral("made")), QString::fromLatin1(makerSite), openerOrDesktop(std::move(open)), parent)
{
    setAlignment(Qt::AlignCenter);
    // The popover's fixed width and the sidebar are narrower than the line at a large font.
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * captionScale);
    setFont(caption);
    QPalette colours = palette();
    // Link has already put the link colour into this widget's WindowText, so the ordinary text
    // colour is fetched from the application's palette.
    QColor secondary = QApplication::palette(this).color(QPalette::WindowText);
    secondary.setAlphaF(secondaryAlpha);
    colours.setColor(QPalette::WindowText, secondary);
    setPalette(colours);
}

void Signature::showEvent(QShowEvent* event)
{
    setText(loc(QStringLiteral("made")));
    Link::showEvent(event);
}

void Signature::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        setText(loc(QStringLiteral("made")));
    Link::changeEvent(event);
}

} // namespace orvane
