// A white image with a device context on it, for drawing tests.
#pragma once

#include "Forms.h"
#include "WinGdi.h"

#include <QImage>
#include <gtest/gtest.h>

class GdiImageTest : public ::testing::Test {
protected:
    static constexpr Integer Width = 64;
    static constexpr Integer Height = 48;

    void SetUp() override
    {
        Application->Initialize();
        Image = QImage(Width, Height, QImage::Format_RGB32);
        Image.fill(Qt::white);
        DC = CreateImageDC(&Image);
    }
    void TearDown() override { DeleteDC(DC); }

    COLORREF Pixel(Integer x, Integer y) const
    {
        QColor c = Image.pixelColor(x, y);
        return RGB(Byte(c.red()), Byte(c.green()), Byte(c.blue()));
    }
    // Bounds of the pixels that differ from the background (empty when
    // there are none).
    TRect InkBounds(QRgb background = 0xFFFFFFFF) const
    {
        TRect r{Width, Height, 0, 0};
        for (Integer y = 0; y < Height; ++y)
            for (Integer x = 0; x < Width; ++x)
                if (Image.pixel(x, y) != background)
                    r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
        return IsRectEmpty(r) ? TRect{} : r;
    }

    QImage Image;
    HDC DC = 0;
};
