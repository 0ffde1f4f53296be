#pragma once

#include "app/tray/RimmedPainting.h"

#include <QCache>
#include <QColor>
#include <QFont>
#include <QHashFunctions>
#include <QPointF>
#include <QString>
#include <QTransform>

class QPainter;

namespace orvane {

// Texts over their rims, each drawn once as an image and then copied: the tray draws its
// labels and values every second, and laying out, stroking and filling glyph outlines costs
// far more than copying their pixels. The least recently drawn go first beyond the capacity.
class RimmedTextSprites {
public:
    explicit RimmedTextSprites(int capacity);

    // Draws `text` with its baseline starting at `baseline`, rounded to whole device pixels so
    // that a copy lands exactly where the outline would.
    void draw(QPainter& painter, const QString& text, const QFont& font, QPointF baseline, const QColor& color);

    int size() const { return int(sprites_.size()); }

private:
    // Everything that changes a sprite's pixels: the rim follows from the colour, and the shape
    // is the painter's transform to device pixels without its translation.
    struct Key {
        QString text;
        QString font;
        quint64 color = 0;
        QTransform shape;

        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed = 0)
    {
        return qHashMulti(seed, key.text, key.font, key.color, key.shape);
    }

    RimmedStamp spriteFor(const Key& key, const QFont& font, const QColor& color);

    QCache<Key, RimmedStamp> sprites_;
};

} // namespace orvane
