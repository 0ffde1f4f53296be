/*
 * Pixel probes for tests that paint into a QImage: one counts the pixels showing a colour, the
 * other tells whether an area was left unpainted.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace orvane::test {

// Pixels of `image` (in device pixels) within `rect` that show `color` nearly opaque.
inline int pixelsOf(const QImage& image, const QColor& color, QRect rect = {}, int tolerance = 12)
{
    // A default QRect is null, so leaving the argument out searches the whole image.
    if (rect.isNull())
        rect = image.rect();
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 240 && qAbs(pixel.red() - color.red()) <= tolerance
                && qAbs(pixel.green() - color.green()) <= tolerance && qAbs(pixel.blue() - color.blue()) <= tolerance)
                ++count;
        }
    return count;
}

// An empty rect counts as blank here; it does not stand for the whole image.
inline bool isBlank(const QImage& image, QRect rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                return false;
    return true;
}

} // namespace orvane::test
