/*
 * Sizes and paints tabs with the symbol above the name. The size hints give `QTabBar` a wanted and
 * a least width for each tab; once it has laid the tabs out, `tabLayoutChange` sets the tool tips
 * and `paintEvent` draws. Both take the name from `shownText`, so a tool tip appears just when the
 * drawn name differs from the full one.
 */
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
constexpr qreal markRadius = 4;

// Saving and restoring keeps the brush, the missing pen and the smoothing from reaching the symbol
// and name drawn next with the same painter.
void paintChosenMark(QPainter& painter, const QRect& around, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::Highlight));
    painter.drawRoundedRect(QRectF(around), markRadius, markRadius);
    painter.restore();
}

} // namespace

PaneTabBar::PaneTabBar(QWidget* parent) : QTabBar(parent)
{
    setIconSize(QSize(symbolSize, symbolSize));
    setExpanding(true);
    // With no buttons to scroll to a hidden tab, names have to shorten instead, at most down to
    // `minimumTabSizeHint`.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
}

// The wider of name and symbol sets the width: a name of 48 gives 54, a name of 10 gives 26 from
// the symbol's 20. With a font height of 15, the height is 20 + 3 + 15 + 12 = 50.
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

// Takes off the same side padding as `paintEvent` does, so the text is fitted to the width it is
// drawn in.
QString PaneTabBar::shownText(int index) const
{
    return fittedText(QFontMetrics(font()), tabText(index), tabRect(index).width() - 2 * sidePadding, elideMode());
}

void PaneTabBar::tabLayoutChange()
{
    // Runs again at each new layout, so the empty string also clears the tool tip of a tab that
    // has become wide enough.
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
        // Symbol and name are copied out first and then cleared, so the style draws the bare tab
        // and both can be placed by hand below.
        option.icon = QIcon();
        option.text.clear();
        painter.drawControl(QStyle::CE_TabBarTabShape, option);

        // For a tab of 54 by 50, `inner` is 48 by 38. Integer halves of the paddings, 1 and 3,
        // widen it to 50 by 44 for `around`, which stays inside the tab.
        const QRect inner = option.rect.adjusted(sidePadding, endPadding, -sidePadding, -endPadding);
        const QRect around = inner.adjusted(-sidePadding / 2, -endPadding / 2, sidePadding / 2, endPadding / 2);
        const bool chosen = i == currentIndex();
        // Styles tell the chosen tab by a shade, which a dark theme all but hides.
        if (chosen)
            paintChosenMark(painter, around, option.palette);
        const QRect symbol(QPoint(inner.center().x() - iconSize().width() / 2, inner.top()), iconSize());
        const bool enabled = option.state & QStyle::State_Enabled;
        icon.paint(&painter, symbol, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled,
                   chosen ? QIcon::On : QIcon::Off);
        // `QRect::bottom()` is the last row inside the rectangle, hence the 1. A symbol starting
        // at 6 ends at 25, so the name starts at 29.
        const QRect label(inner.left(), symbol.bottom() + 1 + symbolGap, inner.width(), metrics.height());
        painter.drawItemText(label, Qt::AlignHCenter | Qt::AlignTop, option.palette, enabled, text,
                             chosen ? QPalette::HighlightedText : QPalette::WindowText);

        if (hasFocus() && chosen) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = around;
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
}

// Qt requires the tab bar to be set before the first tab is added, so it is done in the
// constructor.
PaneTabs::PaneTabs(QWidget* parent) : QTabWidget(parent) { setTabBar(new PaneTabBar(this)); }

} // namespace orvane
