/*
 * Calls the Qz wrappers for drawing and bitmap loading on the fixture's canvas and checks what
 * comes back. Results are judged by returned rectangles and metrics, by the ink left on the
 * canvas, or by the size of a loaded image.
 */
#include "DrawFixtures.h"

namespace {

class WrapperTest : public DrawTest {};

TEST_F(WrapperTest, LPtoDPRectMapsBothCorners)
{
    const HDC dc = Canvas()->GetHandle();
    SetWindowOrgEx(dc, 5, -3);
    // With the origin at (5, -3), the corner (10, 10) maps to (5, 13) and (20, 30) to (15, 33).
    TRect r = Rect(10, 10, 20, 30);
    EXPECT_TRUE(LPtoDPRectQz(dc, r));
    EXPECT_EQ(r, Rect(5, 13, 15, 33));
    SetWindowOrgEx(dc, 0, 0);
}

TEST_F(WrapperTest, DrawTextExLeavesTheCallersParameters)
{
    const HDC dc = Canvas()->GetHandle();
    DRAWTEXTPARAMS params;
    params.iLeftMargin = 4;
    // A marker value: the call must not write its drawn length into the caller's structure. The
    // margin of 4 must still take effect, as the width comparison shows.
    params.uiLengthDrawn = 77;
    TRect r = Rect(0, 0, 1, 0);
    DrawTextExQz(dc, QStringLiteral("abc"), -1, r, DT_CALCRECT | DT_SINGLELINE, params);
    EXPECT_EQ(params.uiLengthDrawn, 77u);
    TRect plain = Rect(0, 0, 1, 0);
    DrawTextQz(dc, QStringLiteral("abc"), -1, plain, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), plain.Width() + 4);
}

TEST_F(WrapperTest, ExtTextOutClipsToItsRectangle)
{
    const HDC dc = Canvas()->GetHandle();
    const TRect clip = Rect(10, 0, 14, 20);
    // The text starts at 8, left of the clip, and runs past 14, so both edges are tested.
    EXPECT_TRUE(ExtTextOutQz(dc, 8, 0, ETO_CLIPPED, &clip, QStringLiteral("WWWW"), -1));
    const TRect ink = InkBounds(WholeArea());
    EXPECT_GE(ink.Left, 10);
    EXPECT_LE(ink.Right, 14);
}

TEST_F(WrapperTest, ItalicSlopeFromOutlineMetrics)
{
    Canvas()->GetFont()->SetStyle(TFontStyles{fsItalic});
    const HDC dc = Canvas()->GetHandle();
    // Outline metrics describe the font selected into the device context, so the italic one is
    // selected first.
    SelectObject(dc, Canvas()->GetFont()->GetHandle());
    OUTLINETEXTMETRIC otm;
    EXPECT_EQ(GetOutlineTextMetricsQz(dc, sizeof otm, &otm), UINT(sizeof otm));
    EXPECT_GT(otm.otmsCharSlopeRun, 0);
}

TEST_F(WrapperTest, BitmapLoaders)
{
    const HBITMAP sheet = LoadBitmapQz(0, OBM_CHECKBOXES);
    ASSERT_NE(BitmapImage(sheet), nullptr);
    EXPECT_EQ(BitmapImage(sheet)->width(), 4 * ClassicCheckBoxSize);
    EXPECT_EQ(BitmapImage(sheet)->height(), 3 * ClassicCheckBoxSize);
    DeleteObject(sheet);
    TBitmap bitmap;
    EXPECT_THROW(LoadBitmapFromResourceNameQz(&bitmap, 0, QStringLiteral("NOSUCHBITMAPQZ")), EResNotFound);
}

} // namespace
