// A white bitmap canvas for the drawing tests, with pixel helpers.
#pragma once

#include "Forms.h"
#include "ToolCtrlsQz.h"

#include <QImage>
#include <gtest/gtest.h>

#include <set>
#include <utility>

using PixelSet = std::set<std::pair<Integer, Integer>>;

inline PixelSet PixelsOfRects(std::initializer_list<TRect> Rects)
{
    PixelSet pixels;
    for (const TRect& r : Rects)
        for (Integer y = r.Top; y < r.Bottom; ++y)
            for (Integer x = r.Left; x < r.Right; ++x)
                pixels.insert({x, y});
    return pixels;
}

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application->Initialize();
        Reset(64, 48);
    }

    // A white surface of the given size; the canvas keeps its font.
    void Reset(Integer Width, Integer Height)
    {
        if (!Bitmap)
            Bitmap = std::make_unique<TBitmap>();
        Bitmap->SetSize(Width, Height);
        Canvas()->GetBrush()->SetColor(clWhite);
        Canvas()->FillRect(Rect(0, 0, Width, Height));
    }
    TCanvas* Canvas() const { return Bitmap->GetCanvas(); }
    QImage Image() const { return Bitmap->Image().copy(); }
    // Read from the image, whatever the canvas's clip.
    COLORREF Pixel(Integer X, Integer Y) const
    {
        const QColor c = Bitmap->Image().pixelColor(X, Y);
        return RGB(Byte(c.red()), Byte(c.green()), Byte(c.blue()));
    }

    // The pixels of Area whose colour is Color.
    PixelSet PixelsOf(TColor Color, const TRect& Area) const
    {
        const COLORREF rgb = COLORREF(ColorToRGB(Color));
        PixelSet pixels;
        for (Integer y = Area.Top; y < Area.Bottom; ++y)
            for (Integer x = Area.Left; x < Area.Right; ++x)
                if (Pixel(x, y) == rgb)
                    pixels.insert({x, y});
        return pixels;
    }
    // Bounds of the pixels of Area that are not white (empty: none).
    TRect InkBounds(const TRect& Area) const
    {
        TRect r{Area.Right, Area.Bottom, Area.Left, Area.Top};
        for (Integer y = Area.Top; y < Area.Bottom; ++y)
            for (Integer x = Area.Left; x < Area.Right; ++x)
                if (Pixel(x, y) != RGB(255, 255, 255))
                    r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
        return r.Left < r.Right ? r : TRect{};
    }
    TRect WholeArea() const { return Rect(0, 0, Bitmap->GetWidth(), Bitmap->GetHeight()); }

    std::unique_ptr<TBitmap> Bitmap;
};
