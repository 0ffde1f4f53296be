#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>

class QLabel;
class QWidget;

namespace orvane {

// The interface's text styles, on the application font: the same steps the tray's popover
// and both windows use.
QFont titleFont();
QFont title2Font();
QFont headlineFont();
QFont bodyFont();
QFont calloutFont();
QFont captionFont();
QColor secondaryColor(const QWidget& widget);
// The fixed orange of the monitor's temperature chart and of a nearly full volume's bar.
inline const QColor orange(255, 149, 0);

// The text as one line in `width`: whole when its advance fits, else shortened with "…". Qt's
// eliding alone also counts the last glyph's overhang, and would cut a text sized to fit.
QString fittedText(const QFontMetrics& metrics, const QString& text, int width, Qt::TextElideMode mode = Qt::ElideRight);

// A label that shows its text as it is: texts from outside must never be read as markup.
QLabel* plainLabel(const QFont& font, QWidget* parent);
// Secondary text on any widget that paints in its foreground role (labels, elided and value labels).
void setSecondary(QWidget& widget);

} // namespace orvane
