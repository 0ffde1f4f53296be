#include "app/prefs/PaneTabs.h"

#include "app/widgets/TextStyle.h"

#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>

namespace orvane {

namespace {

constexpr int symbolSize = 20;
// The least room beside a name; the bar shares out what it has to spare.
constexpr int sidePadding = 3;
constexpr int endPadding = 6;
constexpr int symbolGap = 3;

} // namespace

PaneTabBar::PaneTabBar(QWidget* parent) : QTabBar(parent)
{
    setIconSize(QSize(symbolSize, symbolSize));
    setExpanding(true);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
    setDrawBase(true);
}

QSize PaneTabBar::tabSizeFor(int nameWidth) const
{
    const QFontMetrics metrics(font());
    return {std::max(nameWidth, iconSize().width()) + 2 * sidePadding,
            iconSize().height() + symbolGap + metrics.height() + 2 * endPadding};
}

QSize PaneTabBar::tabSizeHint(int index) const { return tabSizeFor(QFontMetrics(font()).horizontalAdvance(tabText(index))); }

// Down to one letter and "…", or the symbol where that is wider.
QSize PaneTabBar::minimumTabSizeHint(int index) const
{
    return tabSizeFor(QFontMetrics(font()).horizontalAdvance(tabText(index).left(1) + u'…'));
}

QString PaneTabBar::shownText(int index) const
{
    return fittedText(QFontMetrics(font()), tabText(index), tabRect(index).width() - 2 * sidePadding, elideMode());
}

void PaneTabBar::tabLayoutChange()
{
    for (int i = 0; i < count(); ++i)
        setTabToolTip(i, shownText(i) == tabText(i) ? QString() : tabText(i));
    QTabBar::tabLayoutChange();
}

void PaneTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const QFontMetrics metrics(font());
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        const QIcon icon = option.icon;
        const QString text = shownText(i);
        option.icon = QIcon();
        option.text.clear();
        painter.drawControl(QStyle::CE_TabBarTabShape, option);

        const QRect inner = option.rect.adjusted(sidePadding, endPadding, -sidePadding, -endPadding);
        const QRect symbol(QPoint(inner.center().x() - iconSize().width() / 2, inner.top()), iconSize());
        const bool enabled = option.state & QStyle::State_Enabled;
        icon.paint(&painter, symbol, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        const QRect label(inner.left(), symbol.bottom() + 1 + symbolGap, inner.width(), metrics.height());
        painter.drawItemText(label, Qt::AlignHCenter | Qt::AlignTop, option.palette, enabled, text, QPalette::WindowText);

        if (hasFocus() && i == currentIndex()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = inner.adjusted(-sidePadding / 2, -endPadding / 2, sidePadding / 2, endPadding / 2);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
}

PaneTabs::PaneTabs(QWidget* parent) : QTabWidget(parent) { setTabBar(new PaneTabBar(this)); }

} // namespace orvane
