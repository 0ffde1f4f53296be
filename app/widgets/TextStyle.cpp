/*
 * Fonts are derived from the application font at the moment of each call, so one fetched earlier
 * keeps its old size if that font changes later. The colour likewise comes from the widget's
 * palette at the call, while the label helper applies its settings to a new label.
 */
#include "app/widgets/TextStyle.h"

#include <QApplication>
#include <QLabel>

namespace orvane {

namespace {

QFont sized(int delta, bool bold = false)
{
    QFont font = QApplication::font();
    // With a 7-point application font, a delta of -2 would give 5, so the floor raises it to 6.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() + delta));
    font.setBold(bold);
    return font;
}

} // namespace

QFont titleFont() { return sized(8); }
QFont title2Font() { return sized(4); }
QFont headlineFont() { return sized(1, true); }
QFont bodyFont() { return sized(0); }
QFont calloutFont() { return sized(-1); }
QFont captionFont() { return sized(-2); }

QColor secondaryColor(const QWidget& widget)
{
    return widget.palette().color(QPalette::PlaceholderText);
}

QString fittedText(const QFontMetrics& metrics, const QString& text, int width, Qt::TextElideMode mode)
{
    return metrics.horizontalAdvance(text) <= width ? text : metrics.elidedText(text, mode, width);
}

QLabel* plainLabel(const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// A role rather than a colour: the label follows a change between light and dark palettes.
void setSecondary(QWidget& widget) { widget.setForegroundRole(QPalette::PlaceholderText); }

} // namespace orvane
