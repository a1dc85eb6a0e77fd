// What the metafile tests look for in a drawing.
#pragma once

#include <QImage>

// The pixels of row Y from X to X + Length that are neither white nor
// blue: a sharp edge of the samples' blue square has one, an edge drawn
// on fewer pixels and stretched has several.
inline int BlendedPixels(const QImage& Image, int X, int Y, int Length)
{
    int blended = 0;
    for (int x = X; x < X + Length; ++x) {
        const QRgb pixel = Image.pixel(x, Y);
        blended += pixel != qRgb(255, 255, 255) && pixel != qRgb(0, 0, 255) ? 1 : 0;
    }
    return blended;
}
