// Blending a source context onto a destination with one constant alpha
// (the system's AlphaBlend with SourceConstantAlpha and no per-pixel alpha).
#pragma once

#include "WinGdi.h"

constexpr Byte AC_SRC_OVER = 0;

struct BLENDFUNCTION {
    Byte BlendOp = AC_SRC_OVER;
    Byte BlendFlags = 0;
    Byte SourceConstantAlpha = 255;
    Byte AlphaFormat = 0;
};

// Every destination pixel becomes source x alpha / 255 + destination x
// (255 - alpha) / 255, the source (in its device coordinates) scaled to
// the destination rectangle.
bool AlphaBlend(HDC dest, Integer x, Integer y, Integer width, Integer height, HDC src, Integer srcX, Integer srcY,
                Integer srcWidth, Integer srcHeight, BLENDFUNCTION blend);
