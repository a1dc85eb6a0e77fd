// Small helpers shared by the drawing and text sources of ToolCtrlsQz.
#pragma once

#include "ToolCtrlsQz.h"

namespace drawqz {

// A system colour as the style layer maps it.
TColor SysColor(TColor Color);
// The RGB value a colour paints with (system colours through the style).
COLORREF PaintRGB(TColor Color);
// Fill and one-pixel frame with a solid brush, the canvas's brush untouched.
void FillSolid(HDC DC, const TRect& Rect, TColor Color);
void FrameSolid(HDC DC, const TRect& Rect, TColor Color);
TRect Inflated(TRect Rect, Integer DX, Integer DY);
// The device-context form of IntersectCanvasClip / RestoreCanvasClip.
HRGN IntersectDCClip(HDC DC, const TRect& Rect);
void RestoreDCClip(HDC DC, HRGN Saved);
// The off-screen bitmap the text routines draw dithered colours on.
TBitmap* SharedBitmap();

} // namespace drawqz
