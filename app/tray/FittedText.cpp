/*
 * Fits a text by trying smaller fonts until its measured width is enough, then by narrowing the
 * letters. fitText looks in a cache first and calls measuredFit only for a new combination of
 * text, font and width.
 */
#include "app/tray/FittedText.h"

#include <QCache>
#include <QFontMetricsF>

#include <algorithm>
#include <memory>

namespace orvane {

namespace {

constexpr qreal smallestText = 6;
constexpr int rememberedFits = 256;

// The nominal font stands for the maker: its key changes with the application's font too.
struct FitKey {
    QString text;
    QString nominalFont;
    qreal width = 0;

    bool operator==(const FitKey&) const = default;
};

size_t qHash(const FitKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.nominalFont, key.width);
}

FittedText measuredFit(const QString& text, qreal nominalSize, qreal width, FontMaker makeFont)
{
    for (qreal size = nominalSize;; size -= 1) {
        QFont font = makeFont(size);
        const QFontMetricsF metrics(font);
        const qreal advance = metrics.horizontalAdvance(text);
        if (advance <= width)
            return {text, font, advance, metrics.capHeight()};
        if (size <= smallestText) {
            // The stretch is a percentage: an advance of 50 in a width of 40 gives 80. Truncation
            // errs towards narrower, and 1 is the least stretch QFont accepts.
            font.setStretch(std::max(1, int(100 * width / advance)));
            return {text, font, QFontMetricsF(font).horizontalAdvance(text), metrics.capHeight()};
        }
    }
}

} // namespace

FittedText fitText(const QString& text, qreal nominalSize, qreal width, FontMaker makeFont)
{
    // One cache per thread, so no lock is needed.
    thread_local QCache<FitKey, FittedText> fits(rememberedFits);
    const FitKey key{text, makeFont(nominalSize).key(), width};
    if (const FittedText* kept = fits.object(key))
        return *kept;
    auto made = std::make_unique<FittedText>(measuredFit(text, nominalSize, width, makeFont));
    // Copied before the insert, since the cache then owns the object and may delete it.
    const FittedText fit = *made;
    fits.insert(key, made.release());
    return fit;
}

} // namespace orvane
