#pragma once

#include <QFont>
#include <QString>

namespace orvane {

// A line of text that fits a width: the font shrinks a pixel at a time, not below the smallest
// size, and past that its letters narrow rather than get lost.
struct FittedText {
    QString text;
    QFont font;
    qreal width = 0;
    qreal capHeight = 0;
};

// The font of a kind of text at a pixel size.
using FontMaker = QFont (*)(qreal pixelSize);

// `text` fitted to `width`, starting from the font `makeFont` gives at `nominalSize`. The tray
// fits the same texts every second, and measuring costs a shaping at each size step, so the
// last few hundred fits are remembered.
FittedText fitText(const QString& text, qreal nominalSize, qreal width, FontMaker makeFont);

} // namespace orvane
