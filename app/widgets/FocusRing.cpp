#include "app/widgets/FocusRing.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace orvane {

namespace {

constexpr int ringWidth = 3;

} // namespace

FocusRing::FocusRing(QWidget& target) : QWidget(&target), target_(target)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target.installEventFilter(this);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &target_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            setGeometry(target_.rect());
            raise();
            show();
            break;
        case QEvent::FocusOut: hide(); break;
        case QEvent::Resize: setGeometry(target_.rect()); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QStyleOptionFocusRect option;
    option.initFrom(&target_); // the target's focus, and whether the keyboard moved it there
    option.rect = rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(QPalette::Window);
    QPainter painter(this);
    // Only the edge: some styles fill the frame, which here would tint everything inside.
    painter.setClipRegion(QRegion(rect()).subtracted(rect().adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth)));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

} // namespace orvane
