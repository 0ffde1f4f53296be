/*
 * Walks the visible widgets below a window and reports texts that do not show whole in the room
 * they get. For each widget, cutTexts first works out which part can be seen, then hands that
 * rectangle, in the widget's own coordinates, to the check for its class. The checks share one
 * list and append a line only on a misfit, so an empty result means nothing was found. Geometry is
 * read as it stands, so layouts must have settled before the call.
 */
#pragma once

#include "app/widgets/ElidedButton.h"
#include "app/widgets/LineLabel.h"
#include "support/Looks.h"
#include "support/ToolTips.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocument>

namespace orvane::test {

namespace fit {

// What of the widget can be seen in `window`: its rectangle cut by every ancestor up to the
// window. Nothing scrolls sideways, so that cut always counts; what lies in a scrolling area is
// cut above and below by nothing, since scrolling brings it into view.
inline QRect seenPart(const QWidget& widget, const QWidget& window)
{
    QRect seen = widget.rect();
    bool scrolled = false;
    // Each ancestor's area is mapped into the widget's coordinates before it cuts. Once a scroll
    // viewport is met, `scrolled` stays set for that viewport and all ancestors above it: a label
    // 900 px down in a 300 px viewport keeps its height but still loses whatever sticks out
    // sideways.
    for (const QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QRect area(widget.mapFrom(ancestor, QPoint(0, 0)), ancestor->size());
        const auto* scroller = qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget());
        scrolled = scrolled || (scroller && scroller->viewport() == ancestor);
        if (scrolled) {
            seen.setLeft(std::max(seen.left(), area.left()));
            seen.setRight(std::min(seen.right(), area.right()));
        } else {
            seen &= area;
        }
        // The window itself has cut by now; a parent it may have must not cut further.
        if (ancestor == &window)
            break;
    }
    return seen;
}

// A text shortened with "…" from `whole`, which its tool tip shows.
inline bool elidedWithTip(const QString& shown, const QString& toolTip, const QString& whole)
{
    // A caller that knows only the shortened text passes the tip itself as `whole`, which leaves
    // the parts below as the real test.
    if (!shown.contains(u'…') || shownToolTip(toolTip) != whole)
        return false;
    // Each part around the "…" must occur in the whole text, wherever the cut was made: "Mac…SSD"
    // passes for "Macintosh SSD", "Mac…HDD" does not. The order of the parts is not compared.
    for (const QString& part : shown.split(u'…', Qt::SkipEmptyParts))
        if (!whole.contains(part))
            return false;
    return true;
}

inline QString describe(const QWidget& widget, const QString& text, const QString& why)
{
    // One call with all four strings replaces them in a single pass, so a "%1" inside a widget's
    // text is not taken for a placeholder.
    return QStringLiteral("%1 '%2' «%3»: %4")
        .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName(), text, why);
}

inline QString plainTextOf(const QLabel& label)
{
    // Markup is measured by the text it yields: "<b>Disk</b>" counts as four characters, not
    // eleven.
    if (label.textFormat() == Qt::PlainText || (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text())))
        return label.text();
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

inline void checkLabel(const QLabel& label, const QRect& seen, QStringList& cut)
{
    const QString text = plainTextOf(label);
    if (text.isEmpty() || elidedWithTip(text, label.toolTip(), shownToolTip(label.toolTip())))
        return;
    const int margin = label.margin();
    // contentsRect leaves out the frame but not the label's own margin, so that is taken off here.
    const QRect room = label.contentsRect().adjusted(margin, margin, -margin, -margin) & seen;
    const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    // The height is left open so that wrapped text can grow downwards; a single word wider than
    // the room still gives a width above it and is reported below.
    const QRect needed = label.fontMetrics().boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX), flags, text);
    // A wrapped label's height is the label's own business: Qt draws it as it measures it.
    const bool tallEnough = !label.wordWrap() || label.height() >= label.heightForWidth(label.width());
    if (needed.width() > room.width() || !tallEnough)
        cut << describe(label, text, QStringLiteral("needs %1 × %2, has %3 × %4").arg(needed.width()).arg(label.wordWrap() ? label.heightForWidth(label.width()) : needed.height()).arg(room.width()).arg(room.height()));
}

inline void checkLineLabel(const LineLabel& label, const QRect& seen, QStringList& cut)
{
    const QString shown = label.shownText();
    if (label.text().isEmpty())
        return;
    // What is drawn is measured first; only when that fits does a shortened text have to prove
    // itself by its tool tip.
    const int needs = label.fontMetrics().horizontalAdvance(shown);
    if (needs > (label.rect() & seen).width())
        cut << describe(label, shown, QStringLiteral("drawn %1 px wide in %2").arg(needs).arg((label.rect() & seen).width()));
    else if (shown != label.text() && !elidedWithTip(shown, label.toolTip(), label.text()))
        cut << describe(label, label.text(), QStringLiteral("shown as «%1» without the whole text as tool tip").arg(shown));
}

inline void checkButton(const QAbstractButton& button, const QRect& seen, QStringList& cut)
{
    const QString text = button.text();
    if (text.isEmpty())
        return;
    const auto* elided = qobject_cast<const ElidedButton*>(&button);
    const QString shown = elided ? elided->shownText() : text;
    // An ElidedButton still knows its full text, so the tip must match it; another button holds
    // only what it shows and is held against its own tip.
    if (elidedWithTip(shown, button.toolTip(), elided ? text : shownToolTip(button.toolTip())))
        return;
    // An elided button that gets here fails if it shows less than its text. Others need their size
    // hint's width, or, where height depends on width, the minimum width and the height for the
    // width they have.
    if (seen != button.rect())
        cut << describe(button, text, QStringLiteral("partly outside its window"));
    else if (elided ? shown != text
                    : button.hasHeightForWidth() ? button.width() < button.minimumSizeHint().width()
                                                       || button.height() < button.heightForWidth(button.width())
                                                 : button.width() < button.sizeHint().width())
        cut << describe(button, text, QStringLiteral("%1 × %2 is too small").arg(button.width()).arg(button.height()));
}

inline void checkPicker(const QComboBox& box, const QRect& seen, QStringList& cut)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.currentText = box.currentText();
    // The style tells what is left for the text beside the arrow. Only the current entry is
    // measured, not the rest of the list.
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    if (box.fontMetrics().horizontalAdvance(box.currentText()) > (field & seen).width())
        cut << describe(box, box.currentText(), QStringLiteral("does not fit its field of %1 px").arg((field & seen).width()));
}

inline void checkTabs(const QTabBar& bar, const QRect& seen, QStringList& cut)
{
    for (int i = 0; i < bar.count(); ++i) {
        const QRect tab = bar.tabRect(i) & seen;
        const int needs = bar.fontMetrics().horizontalAdvance(bar.tabText(i));
        // A text exactly as wide as its tab already counts as cut, unlike in the other checks: 60
        // px in a 60 px tab is reported unless the tip repeats the text.
        if (needs >= tab.width() && bar.tabToolTip(i) != bar.tabText(i))
            cut << describe(bar, bar.tabText(i), QStringLiteral("needs %1 px in a tab of %2").arg(needs).arg(tab.width()));
    }
}

inline void checkGroupTitle(const QGroupBox& box, const QRect& seen, QStringList& cut)
{
    const int needs = box.fontMetrics().horizontalAdvance(box.title());
    if (needs > seen.width() && !elidedWithTip(box.title(), box.toolTip(), shownToolTip(box.toolTip())))
        cut << describe(box, box.title(), QStringLiteral("needs %1 px, has %2").arg(needs).arg(seen.width()));
}

} // namespace fit

// Every text a person can see in `window` (labels, one-line labels, buttons, pickers, tabs,
// section titles) that does not show whole in the room it gets, unless it ends in "…" with the
// whole text as its tool tip: one line each, naming the widget, the text and the room.
inline QStringList cutTexts(const QWidget& window)
{
    QStringList cut;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Asks whether the widget would show if the window did, so the window need not be on
        // screen, while explicitly hidden pages are skipped.
        if (!widget->isVisibleTo(&window))
            continue;
        const QRect seen = fit::seenPart(*widget, window);
        // The first matching cast decides, so a LineLabel is judged by the text it draws and never
        // reaches checkLabel.
        if (const auto* line = qobject_cast<const LineLabel*>(widget))
            fit::checkLineLabel(*line, seen, cut);
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            fit::checkLabel(*label, seen, cut);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            fit::checkButton(*button, seen, cut);
        else if (const auto* box = qobject_cast<const QComboBox*>(widget))
            fit::checkPicker(*box, seen, cut);
        else if (const auto* bar = qobject_cast<const QTabBar*>(widget))
            fit::checkTabs(*bar, seen, cut);
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            fit::checkGroupTitle(*group, seen, cut);
    }
    return cut;
}

// The lines of `cutTexts` for a failure message.
inline std::string lines(const QStringList& cut) { return cut.join(u'\n').toStdString(); }

} // namespace orvane::test
