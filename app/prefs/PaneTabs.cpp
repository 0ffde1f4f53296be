#include "app/prefs/PaneTabs.h"

#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>

namespace orvane {

namespace {

constexpr int symbolSize = 20;
constexpr int sidePadding = 10;
constexpr int endPadding = 6;
constexpr int symbolGap = 3;

} // namespace

PaneTabBar::PaneTabBar(QWidget* parent) : QTabBar(parent)
{
    setIconSize(QSize(symbolSize, symbolSize));
    setExpanding(true);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setDrawBase(true);
}

QSize PaneTabBar::tabSizeHint(int index) const
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(tabText(index));
    return {std::max(textWidth, iconSize().width()) + 2 * sidePadding,
            iconSize().height() + symbolGap + metrics.height() + 2 * endPadding};
}

void PaneTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const QFontMetrics metrics(font());
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        const QIcon icon = option.icon;
        const QString text = option.text;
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
