#pragma once

#include <QString>
#include <QTextDocument>

namespace orvane::test {

// The text a tool tip shows: Qt reads a tip as markup when it looks like markup, and otherwise
// shows it as it is.
inline QString shownToolTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace orvane::test
