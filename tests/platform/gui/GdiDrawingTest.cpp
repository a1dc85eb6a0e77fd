/*
 * Checks a GDI-style drawing layer that renders into a QImage, by drawing through device contexts
 * and comparing the pixels left behind. Apart from the plain rectangle arithmetic, the tests run
 * on a fixture whose DC draws on its Image, which starts white; Pixel reads back one colour and
 * InkBounds the box around what was drawn. State set on a context (pen, brush, mix mode, mapping,
 * clip) stays in force for later calls, so tests that loop or draw twice put it back or save and
 * restore it. Right and bottom edges are exclusive throughout, so a rectangle ending at 12 has its
 * last pixel at 11.
 */
#include "GdiFixtures.h"
#include "WinGdiBlend.h"

#include <QPainter>

#include <limits>
#include <vector>

namespace {

constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Black = RGB(0, 0, 0);

// Rectangle sums saturate instead of wrapping around. A wrapped edge would change sign and turn a
// huge rectangle into an empty or inverted one.
TEST(GdiRectangles, ArithmeticStopsAtTheIntegerRange)
{
    constexpr Integer Max = std::numeric_limits<Integer>::max();
    constexpr Integer Min = std::numeric_limits<Integer>::min();
    // Max - 10 + 100 passes the top of the range and stays at Max; Min + 10 - 100 passes the
    // bottom and stays at Min.
    EXPECT_EQ(Bounds(Max - 10, Min + 10, 100, -100), Rect(Max - 10, Min + 10, Max, Min));
    // The true width, Max - Min, needs 33 bits signed, so it is held at Max; the reversed
    // rectangle in the next check is held at Min the same way.
    EXPECT_EQ(Rect(Min, Min, Max, Max).Width(), Max);
    EXPECT_EQ(Rect(Max, Max, Min, Min).Height(), Min);
    TRect r = Rect(-10, -10, 10, 10);
    InflateRect(r, Max, Max);
    EXPECT_EQ(r, Rect(Min, Min, Max, Max));
    // Each edge is clamped by itself: Min + Max is -1 and fits, Min + Min stops at Min, Max + Max
    // stops at Max. The rectangle therefore does not keep its size when an offset runs out of
    // range.
    OffsetRect(r, Max, Min);
    EXPECT_EQ(r, Rect(-1, Min, Max, -1));
}

// Coordinates near the integer limits must neither wrap back onto the image in the visibility test
// nor do so in the drawing itself.
TEST_F(GdiImageTest, FarRectanglesAreNotVisibleAndDrawNothing)
{
    constexpr Integer Max = std::numeric_limits<Integer>::max();
    EXPECT_FALSE(RectVisible(DC, Rect(Max - 5, 0, Max, 10)));
    EXPECT_TRUE(RectVisible(DC, Rect(-Max, -Max, Max, Max)));
    SetMapMode(DC, MM_ANISOTROPIC);
    SetWindowExtEx(DC, 1, 1, nullptr);
    // One logical unit becomes 1000 device pixels, so Max / 2 maps to about 1.07e12, far beyond 32
    // bits. A mapping that cut this down to an Integer could land on the surface and report or
    // draw something there.
    SetViewportExtEx(DC, 1000, 1000, nullptr);
    EXPECT_FALSE(RectVisible(DC, Rect(Max / 2, Max / 2, Max, Max)));
    Rectangle(DC, Max / 2, Max / 2, Max, Max);
    EXPECT_EQ(InkBounds(), TRect{});
}

// A line covers its start but not its end: from x = 2 to 8 it sets pixels 2 to 7. The ink box ends
// at 8 because its right edge is exclusive, so the two agree.
TEST_F(GdiImageTest, LineLeavesOutItsEndPoint)
{
    MoveToEx(DC, 2, 5);
    LineTo(DC, 8, 5);
    EXPECT_EQ(Pixel(2, 5), Black);
    EXPECT_EQ(Pixel(7, 5), Black);
    EXPECT_EQ(Pixel(8, 5), White);
    EXPECT_EQ(InkBounds(), Rect(2, 5, 8, 6));
}

// XOR is its own inverse, so a second identical pass must bring back each pixel. This holds only
// if both passes touch exactly the same pixels, the slanted line included.
TEST_F(GdiImageTest, XorLineDrawnTwiceRestoresTheImage)
{
    FillRect(DC, Rect(0, 0, 20, Height), GetSysColorBrush(COLOR_BTNFACE));
    const QImage before = Image.copy();
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOW));
    SelectObject(DC, pen);
    SetROP2(DC, R2_XORPEN);
    for (int pass = 0; pass < 2; ++pass) {
        MoveToEx(DC, 10, 0);
        LineTo(DC, 10, Height);
        MoveToEx(DC, 0, 3);
        LineTo(DC, 40, 30);
        // Without this check the test would also pass if the XOR lines drew nothing at all.
        if (pass == 0)
            EXPECT_NE(Image, before);
    }
    EXPECT_EQ(Image, before);
    DeleteObject(pen);
}

// Outline, fill, focus frame, pattern blit and inversion overlap here. XOR does not depend on
// order, so the second pass need not run backwards to undo the first, but each figure must cover
// the same pixels both times.
TEST_F(GdiImageTest, XorFiguresDrawnTwiceRestoreTheImage)
{
    FillRect(DC, Rect(5, 5, 30, 30), GetSysColorBrush(COLOR_HIGHLIGHT));
    const QImage before = Image.copy();
    SetROP2(DC, R2_XORPEN);
    SelectObject(DC, GetStockObject(WHITE_PEN));
    SelectObject(DC, GetStockObject(GRAY_BRUSH));
    for (int pass = 0; pass < 2; ++pass) {
        Rectangle(DC, 2, 2, 40, 20);
        DrawFocusRect(DC, Rect(8, 8, 50, 40));
        PatBlt(DC, 0, 0, 10, 10, PATINVERT);
        InvertRect(DC, Rect(30, 30, 60, 44));
    }
    EXPECT_EQ(Image, before);
}

// Rectangles inverted in one call take the operation each in turn, as one
// call for each does: where an even number overlap the image is as before.
TEST_F(GdiImageTest, PolyPatBltInvertsEachRectangleInTurn)
{
    FillRect(DC, Rect(0, 0, 40, 40), GetSysColorBrush(COLOR_HIGHLIGHT));
    const QImage before = Image.copy();
    // PATINVERT XORs with the brush, and the white brush selected below has all colour bits set,
    // so one inversion flips all 24 bits and a second one restores them.
    const COLORREF face = Pixel(1, 1), inverted = face ^ 0xFFFFFF;
    SelectObject(DC, GetStockObject(WHITE_BRUSH));
    // Pixel (1, 1) lies in the first square only, (6, 6) in the two equal ones, (3, 3) in those
    // and the first, and (4, 4) in the first four. The last rectangle has no width and must change
    // nothing.
    const TRect squares[] = {Rect(0, 0, 5, 5), Rect(3, 3, 8, 8), Rect(3, 3, 8, 8), Rect(4, 0, 9, 5),
                             Rect(20, 20, 20, 30)};
    ASSERT_TRUE(PolyPatBlt(DC, squares, PATINVERT));
    EXPECT_EQ(Pixel(1, 1), inverted) << "once";
    EXPECT_EQ(Pixel(6, 6), face) << "twice";
    EXPECT_EQ(Pixel(3, 3), inverted) << "three times";
    EXPECT_EQ(Pixel(4, 4), face) << "four times";
    // Repeating the same set with single calls gives each pixel an even number of inversions in
    // total, so the image returns only if both ways cover the same pixels equally often.
    for (const TRect& r : squares)
        PatBlt(DC, r.Left, r.Top, r.Width(), r.Height(), PATINVERT);
    EXPECT_EQ(Image, before);
}

// The outline takes the last column and row inside the bounds, 11 and 8 for edges 12 and 9, and
// the brush fills what lies within. An outline drawn on the edges themselves would widen the ink
// box by one.
TEST_F(GdiImageTest, RectangleOutlineLiesInsideItsBounds)
{
    SelectObject(DC, GetStockObject(BLACK_PEN));
    SelectObject(DC, GetSysColorBrush(COLOR_HIGHLIGHT));
    Rectangle(DC, 2, 3, 12, 9);
    EXPECT_EQ(InkBounds(), Rect(2, 3, 12, 9));
    EXPECT_EQ(Pixel(11, 8), Black);
    EXPECT_EQ(Pixel(5, 5), GetSysColor(COLOR_HIGHLIGHT));
}

// One context draws rectangle after rectangle: each takes the pen selected
// and the mix mode set at its own call, also after the pen was deleted.
TEST_F(GdiImageTest, EachRectangleTakesThePenOfItsCall)
{
    SelectObject(DC, GetStockObject(NULL_BRUSH));
    const HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    const HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    SelectObject(DC, red);
    Rectangle(DC, 0, 0, 10, 10);
    SelectObject(DC, blue);
    Rectangle(DC, 10, 0, 20, 10);
    // R2_BLACK ignores the pen colour, so the third rectangle is black although the blue pen is
    // still selected. Copy mode has to be set again before the pen's colour counts.
    SetROP2(DC, R2_BLACK);
    Rectangle(DC, 20, 0, 30, 10);
    SetROP2(DC, R2_COPYPEN);
    SelectObject(DC, red);
    Rectangle(DC, 30, 0, 40, 10);
    // Red is still selected when it is deleted. A context that kept the pen prepared for the
    // previous rectangle would go on drawing red at (40, 0).
    DeleteObject(red);
    Rectangle(DC, 40, 0, 50, 10);
    EXPECT_EQ(Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(10, 0), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(20, 0), Black);
    EXPECT_EQ(Pixel(30, 0), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(40, 0), Black) << "a deleted pen draws as the black stock pen";
    DeleteObject(blue);
}

TEST_F(GdiImageTest, DrawingOutsidePaintReportsItsRectangle)
{
    std::vector<TRect> dirty;
    SetDCDirtyCallback(DC, [&](const TRect& r) { dirty.push_back(r); });
    FillRect(DC, Rect(4, 5, 14, 9), GetStockObject(BLACK_BRUSH));
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0], Rect(4, 5, 14, 9));

    dirty.clear();
    SetPixel(DC, 100, 100, Black); // off the image: nothing changes
    EXPECT_TRUE(dirty.empty());
}

// A batch keeps one painter open on the image: reading the pixels, a second
// context on the same image and a blit from it must all see (and keep) what
// was drawn, and the changes are reported once, at the end of the batch.
TEST_F(GdiImageTest, BatchedDrawingSharesItsImageSafely)
{
    std::vector<TRect> dirty;
    SetDCDirtyCallback(DC, [&](const TRect& r) { dirty.push_back(r); });
    const COLORREF red = RGB(255, 0, 0);
    HBRUSH redBrush = CreateSolidBrush(red);
    // Batches nest by count: the first End below only leaves the inner one, and the second one
    // delivers the report.
    BeginBatchedDrawing(DC);
    BeginBatchedDrawing(DC);
    FillRect(DC, Rect(2, 2, 10, 10), redBrush);
    EXPECT_EQ(GetPixel(DC, 5, 5), red);
    FillRect(DC, Rect(20, 2, 30, 10), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(GetPixel(DC, 25, 5), Black);

    // Qt lets only one painter be active on an image at a time, so the batch's open painter has to
    // give way to this context. The next fill on DC then has to find its way back into the batch.
    HDC second = CreateImageDC(&Image);
    EXPECT_TRUE(FillRect(second, Rect(40, 2, 44, 6), redBrush));
    DeleteDC(second);
    FillRect(DC, Rect(2, 20, 6, 24), GetStockObject(BLACK_BRUSH));

    HDC mem = CreateCompatibleDC(DC);
    HBITMAP bitmap = CreateCompatibleBitmap(DC, 8, 8);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // The 8 by 8 source starts at (2, 2) and is exactly the red square, so bitmap pixel (3, 3) is
    // pixel (5, 5) of the image. The copy back to (50, 30) puts it at (53, 33).
    BitBlt(mem, 0, 0, 8, 8, DC, 2, 2, SRCCOPY);
    EXPECT_EQ(BitmapImage(bitmap)->pixelColor(3, 3), QColor(Qt::red));
    BitBlt(DC, 50, 30, 8, 8, mem, 0, 0, SRCCOPY);
    // The old bitmap goes back into the memory context first, so that the new one is no longer
    // selected anywhere when it is deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bitmap);
    EndBatchedDrawing(DC);
    EXPECT_TRUE(dirty.empty()) << "reported inside the outer batch";

    EndBatchedDrawing(DC);
    ASSERT_EQ(dirty.size(), 1u);
    // The report is the union of the batch's changes: left and top come from the first fill at (2,
    // 2), right and bottom from the 8 by 8 blit at (50, 30). The fill through the second context
    // lies inside that box, so this says nothing about whether it was reported.
    EXPECT_EQ(dirty[0], Rect(2, 2, 58, 38));
    EXPECT_EQ(Pixel(5, 5), red);
    EXPECT_EQ(Pixel(25, 5), Black);
    EXPECT_EQ(Pixel(41, 3), red);
    EXPECT_EQ(Pixel(3, 21), Black);
    EXPECT_EQ(Pixel(53, 33), red);
    // The image is free again: a painter of its own can begin on it.
    QPainter painter;
    EXPECT_TRUE(painter.begin(&Image));
    painter.end();
    DeleteObject(redBrush);
}

// With the window origin at Width and a negative window extent, device x is Width - x, so logical
// x grows to the left from the right edge of the image.
TEST_F(GdiImageTest, MirroredMappingFlipsHorizontally)
{
    SetMapMode(DC, MM_ANISOTROPIC);
    SetWindowOrgEx(DC, Width, 0);
    SetViewportExtEx(DC, Width, Height);
    SetWindowExtEx(DC, -Width, Height);

    TPoint points[] = {{0, 0}, {10, 7}};
    LPtoDP(DC, points, 2);
    EXPECT_EQ(points[0], Point(Width, 0));
    EXPECT_EQ(points[1], Point(Width - 10, 7));

    FillRect(DC, Rect(0, 0, 10, 4), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(InkBounds(), Rect(Width - 10, 0, Width, 4));
    // As a point, logical 0 maps to Width, one past the last column. As a pixel it is the cell
    // from 0 to 1, which is device column Width - 1, so reading must agree with filling and not
    // with the bare point mapping.
    EXPECT_EQ(GetPixel(DC, 0, 0), Black);
    EXPECT_EQ(GetPixel(DC, 10, 0), White);
}

// Lines along an axis are filled rather than stroked: the pixels must be
// the stroked pen's, in every direction, plain and mirrored, and clipped.
TEST_F(GdiImageTest, AxisLinesShowTheStrokedPensPixels)
{
    // Pairs of points, one line each: right, left, down, up, a line of no length, a slanted one
    // that does not run along an axis, and one on row 47, below the clip that ends at 40.
    const TPoint points[] = {{3, 5}, {20, 5},  {20, 9}, {3, 9},  {7, 2},   {7, 30}, {12, 30},
                             {12, 2}, {30, 4}, {30, 4}, {40, 6}, {52, 20}, {0, 47}, {63, 47}};
    const DWORD counts[] = {2, 2, 2, 2, 2, 2, 2};
    for (bool mirrored : {false, true}) {
        Image.fill(Qt::white);
        SetMapMode(DC, mirrored ? MM_ANISOTROPIC : MM_TEXT);
        SetWindowOrgEx(DC, mirrored ? Width : 0, 0);
        SetViewportExtEx(DC, Width, Height);
        SetWindowExtEx(DC, mirrored ? -Width : Width, Height);
        // The clip is given in logical coordinates. It spans the full width, so it is the same
        // device area with and without mirroring, and the painter below can use one clip for both.
        IntersectClipRect(DC, 0, 0, Width, 40);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
        SelectObject(DC, pen);
        PolyPolyline(DC, points, counts, 7);

        QImage expected(Width, Height, QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.setClipRect(QRect(0, 0, Width, 40));
        if (mirrored)
            painter.setTransform(QTransform(-1, 0, 0, 1, Width, 0));
        QPen qpen(QColor(200, 0, 0));
        qpen.setCosmetic(true);
        // A flat cap does not cover the end point, in keeping with a GDI line that leaves its end
        // out. The cosmetic pen stays one pixel wide under the mirroring transform.
        qpen.setCapStyle(Qt::FlatCap);
        painter.setPen(qpen);
        for (int i = 0; i < 7; ++i)
            painter.drawPolyline(QPolygon{QPoint(points[2 * i].X, points[2 * i].Y),
                                          QPoint(points[2 * i + 1].X, points[2 * i + 1].Y)});
        painter.end();
        EXPECT_EQ(Image, expected) << (mirrored ? "mirrored" : "plain");
        // IntersectClipRect can only narrow a clip, so it is removed before the next pass. The
        // stock pen is selected so that the pen is out of use when deleted.
        SelectClipRgn(DC, 0);
        SelectObject(DC, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
}

// Successive clips intersect: 10 to 20 in both directions, cut by x from 15 on, leaves (15, 10,
// 20, 20). Restoring the saved state drops them both, back to no clip at all.
TEST_F(GdiImageTest, ClipRectanglesPushAndPop)
{
    // An empty region to receive the answer of GetClipRgn, whose result tells the cases apart: 0
    // when the context has no clip, 1 when it has one.
    HRGN none = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(DC, none), 0);

    Integer saved = SaveDC(DC);
    IntersectClipRect(DC, 10, 10, 20, 20);
    IntersectClipRect(DC, 15, 0, Width, Height);
    FillRect(DC, Rect(0, 0, Width, Height), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(InkBounds(), Rect(15, 10, 20, 20));
    EXPECT_EQ(GetClipRgn(DC, none), 1);

    RestoreDC(DC, saved);
    EXPECT_EQ(GetClipRgn(DC, none), 0);
    FillRect(DC, Rect(0, 0, Width, Height), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(InkBounds(), Rect(0, 0, Width, Height));
    DeleteObject(none);
}

TEST_F(GdiImageTest, PolygonRegionClipsToTheTriangle)
{
    // The long side runs along x + y = 40, so (2, 2) lies inside. (35, 35) lies outside the
    // triangle but within its bounding box, which a clip to the box alone would have painted.
    const TPoint triangle[] = {{0, 0}, {40, 0}, {0, 40}};
    HRGN rgn = CreatePolygonRgn(triangle, 3, ALTERNATE);
    SelectClipRgn(DC, rgn);
    DeleteObject(rgn); // the context keeps its own copy
    FillRect(DC, Rect(0, 0, Width, Height), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(Pixel(2, 2), Black);
    EXPECT_EQ(Pixel(35, 35), White);
    SelectClipRgn(DC, 0);
    FillRect(DC, Rect(0, 0, Width, Height), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(Pixel(35, 35), Black);
}

// A rectangle is visible when it meets the clip region itself, not merely
// its bounding box, and lies on the surface; logical coordinates are mapped.
TEST_F(GdiImageTest, RectVisibleFollowsTheClipRegion)
{
    EXPECT_TRUE(RectVisible(DC, Rect(0, 0, 5, 5)));
    EXPECT_FALSE(RectVisible(DC, Rect(Width, 0, Width + 5, 5)));
    HRGN left = CreateRectRgn(0, 0, 10, Height);
    HRGN right = CreateRectRgn(40, 0, Width, Height);
    // left is a source and the destination at once. It then holds two parts, 0 to 10 and 40 to
    // Width, with a gap that its bounding box hides.
    CombineRgn(left, left, right, RGN_OR);
    SelectClipRgn(DC, left);
    DeleteObject(left);
    DeleteObject(right);
    struct Case {
        TRect Rect;
        bool Visible;
    };
    const Case cases[] = {
        {Rect(12, 5, 38, 20), false}, // in the gap, inside the clip box
        {Rect(9, 5, 38, 20), true},   // touching the left part
        {Rect(12, 5, 41, 20), true},  // touching the right part
        {Rect(10, 5, 40, 20), false}, // right and bottom edges lie outside
        {Rect(20, 5, 20, 20), false}, // empty
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectVisible(DC, c.Rect), c.Visible) << c.Rect.Left << ".." << c.Rect.Right;
    // The clip region stays where it is on the device while logical coordinates move by 30, so 12
    // to 14, in the gap before, now falls in the right part.
    SetViewportOrgEx(DC, 30, 0);
    EXPECT_TRUE(RectVisible(DC, Rect(12, 5, 14, 20))); // at 42 on the device
    SetViewportOrgEx(DC, 0, 0);
    SelectClipRgn(DC, 0);
    EXPECT_TRUE(RectVisible(DC, Rect(12, 5, 38, 20)));
}

// Each raster operation works bit by bit on the whole colour. For source 0F F0 33 and destination
// 55 55 FF, AND gives 05 50 33, OR 5F F5 FF and XOR 5A A5 CC.
TEST_F(GdiImageTest, BlitsCombineSourceAndDestination)
{
    struct Case {
        DWORD Rop;
        COLORREF Expected;
    };
    const COLORREF source = RGB(0x0F, 0xF0, 0x33);
    const COLORREF dest = RGB(0x55, 0x55, 0xFF);
    const Case cases[] = {
        {SRCCOPY, source},
        {SRCAND, source & dest},
        {SRCPAINT, source | dest},
        {SRCINVERT, source ^ dest},
    };
    HDC mem = CreateCompatibleDC(DC);
    HBITMAP bitmap = CreateCompatibleBitmap(DC, 4, 4);
    HGDIOBJ old = SelectObject(mem, bitmap);
    HBRUSH srcBrush = CreateSolidBrush(source);
    HBRUSH destBrush = CreateSolidBrush(dest);
    FillRect(mem, Rect(0, 0, 4, 4), srcBrush);
    for (const Case& c : cases) {
        // The destination is refilled for each operation, since the previous result would
        // otherwise be the operand of the next.
        FillRect(DC, Rect(0, 0, 8, 8), destBrush);
        BitBlt(DC, 2, 2, 4, 4, mem, 0, 0, c.Rop);
        EXPECT_EQ(Pixel(3, 3), c.Expected) << std::hex << c.Rop;
        EXPECT_EQ(Pixel(1, 1), dest);
    }
    StretchBlt(DC, 0, 20, 16, 8, mem, 0, 0, 4, 4, SRCCOPY);
    EXPECT_EQ(InkBounds().Bottom, 28);
    EXPECT_EQ(Pixel(15, 27), source);
    // Only the source rectangle is drawn, stretched over the target.
    FillRect(mem, Rect(2, 0, 4, 4), destBrush);
    // Only columns 2 and 3 of the bitmap have the new colour. Reading from column 0 would show the
    // old source colour at the left end, (0, 30).
    StretchBlt(DC, 0, 30, 8, 4, mem, 2, 0, 2, 4, SRCCOPY);
    EXPECT_EQ(Pixel(0, 30), dest);
    EXPECT_EQ(Pixel(7, 33), dest);
    // Within one image, the source is read as it was before the draw.
    StretchBlt(DC, 1, 20, 16, 8, DC, 0, 20, 16, 8, SRCCOPY);
    // Column 16 was white before the shift by one and now holds what column 15 held.
    EXPECT_EQ(Pixel(16, 27), source);
    SelectObject(mem, old);
    DeleteDC(mem);
    for (HGDIOBJ obj : {bitmap, srcBrush, destBrush})
        DeleteObject(obj);
}

// A handle that has been deleted must make later calls fail by their return value: false, 0 or
// CLR_INVALID. No object is created between the first delete and the brush checks, so its value
// cannot have been given out again.
TEST_F(GdiImageTest, FreedHandlesAreRefused)
{
    HBRUSH brush = CreateSolidBrush(Black);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(DC, brush), 0u);
    EXPECT_FALSE(FillRect(DC, Rect(0, 0, 4, 4), brush));
    DeleteObject(GetStockObject(BLACK_BRUSH)); // stock objects stay
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);

    HDC dead = CreateCompatibleDC(0);
    DeleteDC(dead);
    EXPECT_FALSE(FillRect(dead, Rect(0, 0, 4, 4), GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetPixel(dead, 0, 0), CLR_INVALID);
}

// A context answers the resolution of its surface: a 600 dpi page image
// 600, an image without one and the screen 96.
TEST_F(GdiImageTest, ResolutionIsTheSurfaces)
{
    EXPECT_EQ(GetDeviceCaps(DC, LOGPIXELSX), 96);
    QImage page(8, 8, QImage::Format_RGB32);
    // Qt stores whole dots per metre: 600 dpi becomes 23622, which converts back to 599.9988. The
    // context has to round, as cutting off would answer 599. The two axes differ so that mixing
    // them up shows.
    page.setDotsPerMeterX(qRound(600 / 0.0254));
    page.setDotsPerMeterY(qRound(300 / 0.0254));
    HDC pageDC = CreateImageDC(&page);
    EXPECT_EQ(GetDeviceCaps(pageDC, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(pageDC, LOGPIXELSY), 300);
    DeleteDC(pageDC);
}

// The recorder sees lines and rectangles in logical coordinates with their
// colours, while they are still drawn.
TEST_F(GdiImageTest, RecorderListsLinesAndRectangles)
{
    TGdiCallRecorder recorder;
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(DC, pen);
    MoveToEx(DC, 2, 3);
    LineTo(DC, 20, 3);
    Rectangle(DC, 4, 5, 10, 12);
    FillRect(DC, Rect(30, 30, 40, 40), GetStockObject(BLACK_BRUSH));
    // MoveToEx adds no entry of its own; its position appears as the From of the line. FillRect is
    // listed as a rectangle like Rectangle, with the brush colour, which makes two of that kind.
    ASSERT_EQ(recorder.Calls.size(), 3u);
    EXPECT_EQ(recorder.Calls[0].Kind, TGdiCall::LineCall);
    EXPECT_EQ(recorder.Calls[0].From, Point(2, 3));
    EXPECT_EQ(recorder.Calls[0].To, Point(20, 3));
    EXPECT_EQ(recorder.Calls[0].Color, RGB(255, 0, 0));
    EXPECT_EQ(recorder.Of(TGdiCall::RectCall).size(), 2u);
    EXPECT_EQ(recorder.Calls[1].To, Point(10, 12));
    EXPECT_EQ(recorder.Calls[2].Color, RGB(0, 0, 0));
    EXPECT_EQ(Pixel(10, 3), RGB(255, 0, 0));
    SelectObject(DC, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// The screen context answers questions about fonts, resolution and colours, but refuses to draw,
// and FillRect says so by returning false.
TEST_F(GdiImageTest, ScreenContextMeasuresWithoutDrawing)
{
    HDC screen = GetDC(0);
    TEXTMETRIC tm;
    EXPECT_TRUE(GetTextMetrics(screen, tm));
    EXPECT_GT(tm.tmHeight, 0);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetNearestColor(screen, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_FALSE(FillRect(screen, Rect(0, 0, 4, 4), GetStockObject(BLACK_BRUSH)));
    ReleaseDC(0, screen);
}

} // namespace

namespace {

// The mirrored size grip is the normal one turned left to right, and a
// negative extent in StretchBlt flips the copy.
TEST_F(GdiImageTest, MirroredSizeGripAndFlippedStretch)
{
    QImage normal(16, 16, QImage::Format_RGB32);
    normal.fill(Qt::white);
    HDC normalDC = CreateImageDC(&normal);
    TRect r = Rect(0, 0, 16, 16);
    DrawFrameControl(normalDC, r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    DrawFrameControl(DC, r, DFC_SCROLL, DFCS_SCROLLSIZEGRIPRIGHT);
    EXPECT_EQ(Image.copy(0, 0, 16, 16), normal.mirrored(true, false));

    Image.fill(Qt::white);
    // A height of -16 from y = 16 covers rows 15 up to 0, so source row 0 lands on row 15 and the
    // copy is upside down within the same square.
    StretchBlt(DC, 0, 16, 16, -16, normalDC, 0, 0, 16, 16, SRCCOPY);
    EXPECT_EQ(Image.copy(0, 0, 16, 16), normal.mirrored(false, true));
    DeleteDC(normalDC);
}

} // namespace

// Text and lines that reach the clip by a single pixel still draw there;
// those wholly outside it leave the image alone, also under a mirrored
// mapping.
TEST_F(GdiImageTest, DrawingThatTouchesTheClipShowsThere)
{
    // The opaque background fills the whole rectangle in the background colour, black here, so a
    // single visible column shows ink even where the letter itself has none.
    const auto ClippedText = [&](const TRect& r) {
        ExtTextOut(DC, r.Left, r.Top, ETO_CLIPPED | ETO_OPAQUE, &r, "W", 1, nullptr);
    };
    struct Case {
        const char* Name;
        std::function<void()> Draw;
        bool Shows;
    };
    // The clip is 20 to 30 by 10 to 20. Text from 29 shares one column with it, text from 30 none.
    // The line to 21 ends on pixel 20, the first clipped column, and the touching polyline runs
    // along row 19, the last row.
    const std::vector<Case> cases = {
        {"clipped text touching", [&] { ClippedText(Rect(29, 10, 40, 20)); }, true},
        {"clipped text outside", [&] { ClippedText(Rect(30, 10, 40, 20)); }, false},
        {"line touching", [&] { MoveToEx(DC, 5, 12, nullptr); LineTo(DC, 21, 12); }, true},
        {"line outside", [&] { MoveToEx(DC, 31, 12, nullptr); LineTo(DC, 50, 12); }, false},
        {"polylines, one touching", [&] {
             const TPoint points[] = {{0, 0}, {0, 40}, {22, 19}, {40, 19}};
             const DWORD counts[] = {2, 2};
             PolyPolyline(DC, points, counts, 2);
         }, true},
        {"polylines outside", [&] {
             const TPoint points[] = {{0, 0}, {0, 40}, {40, 0}, {40, 40}};
             const DWORD counts[] = {2, 2};
             PolyPolyline(DC, points, counts, 2);
         }, false},
    };
    for (bool mirrored : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (mirrored ? ", mirrored" : ""));
            Image.fill(Qt::white);
            // Mapping, clip, colour and pen are all set after this and undone together by
            // RestoreDC. Otherwise the mirrored clip would be intersected with the plain one left
            // from an earlier case.
            const Integer saved = SaveDC(DC);
            if (mirrored) {
                SetMapMode(DC, MM_ANISOTROPIC);
                SetWindowOrgEx(DC, Width, 0);
                SetViewportExtEx(DC, Width, Height);
                SetWindowExtEx(DC, -Width, Height);
            }
            IntersectClipRect(DC, 20, 10, 30, 20);
            SetBkColor(DC, Black);
            SelectObject(DC, GetStockObject(BLACK_PEN));
            c.Draw();
            RestoreDC(DC, saved);
            EXPECT_EQ(!IsRectEmpty(InkBounds()), c.Shows);
        }
}

// A constant alpha mixes the source into the destination in proportion; 0
// leaves the destination, 255 copies the source.
TEST_F(GdiImageTest, AlphaBlendMixesByConstantAlpha)
{
    QImage source(4, 4, QImage::Format_RGB32);
    source.fill(Qt::red);
    HDC src = CreateImageDC(&source);
    const struct {
        Byte Alpha;
        Integer Y;
        COLORREF Expected;
    } cases[] = {{0, 0, White}, {255, 10, RGB(255, 0, 0)}, {128, 20, RGB(255, 127, 127)}};
    for (const auto& c : cases) {
        BLENDFUNCTION blend;
        blend.SourceConstantAlpha = c.Alpha;
        EXPECT_TRUE(AlphaBlend(DC, 0, c.Y, 8, 8, src, 0, 0, 4, 4, blend));
        // The source is only 4 pixels wide and high, so a pixel 5 in from the corner also shows
        // that it was stretched to the target.
        const COLORREF got = Pixel(5, c.Y + 5);
        EXPECT_NEAR(GetRValue(got), GetRValue(c.Expected), 1) << int(c.Alpha);
        EXPECT_NEAR(GetGValue(got), GetGValue(c.Expected), 1) << int(c.Alpha);
        EXPECT_EQ(Pixel(9, c.Y + 5), White) << "outside the target";
    }
    DeleteDC(src);
}

TEST_F(GdiImageTest, DitheredBrushFillsACheckerboardOfItsTwoColours)
{
    const COLORREF fore = RGB(255, 255, 255), back = RGB(192, 192, 192);
    HBRUSH dither = CreateDitherBrush(fore, back);
    Image.fill(Qt::black);
    FillRect(DC, Rect(3, 4, 9, 8), dither);
    // The pattern is fixed to the surface and not to the rectangle: the corner (3, 4) has the odd
    // sum 7 and gets the back colour, where a pattern starting at the corner would give the fore
    // colour.
    for (Integer y = 4; y < 8; ++y)
        for (Integer x = 3; x < 9; ++x)
            EXPECT_EQ(Pixel(x, y), (x + y) % 2 == 0 ? fore : back) << x << "," << y;
    EXPECT_EQ(Pixel(2, 4), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(9, 7), RGB(0, 0, 0));

    // As the selected brush of a rectangle, too.
    Image.fill(Qt::black);
    HGDIOBJ old = SelectObject(DC, dither);
    // Without a pen no outline is drawn, so the pixels compared come from the brush: neighbours in
    // a row differ, diagonal ones match.
    HGDIOBJ oldPen = SelectObject(DC, GetStockObject(NULL_PEN));
    Rectangle(DC, 10, 10, 20, 20);
    EXPECT_NE(Pixel(12, 12), Pixel(13, 12));
    EXPECT_EQ(Pixel(12, 12), Pixel(13, 13));
    SelectObject(DC, oldPen);
    SelectObject(DC, old);
    DeleteObject(dither);
}
