/*
 * Checks the classic edges, check boxes and scroll arrows pixel by pixel in the fixture's image.
 * The edge tests fill it with green, draw, and compare single pixels with GetSysColor, so they
 * hold whatever the system colours are; InkBounds then shows that nothing outside the expected
 * rectangle was touched. The check box and arrow tests draw without a fill and read pixels inside
 * their own boxes alone. The sheet test draws nothing and looks at the size of a system bitmap.
 */
#include "GdiFixtures.h"

namespace {

// Green shows every palette colour, white included.
constexpr QRgb Green = 0xFF008000;

using DrawEdgeTest = GdiImageTest;

TEST_F(DrawEdgeTest, RaisedAndSunkenEdgesUseTheClassicColours)
{
    struct Case {
        UINT Edge;
        // Two lines on each side, listed along a row from left to right: outer and inner, then
        // inner and outer.
        Integer OuterTopLeft, InnerTopLeft, InnerBottomRight, OuterBottomRight;
    };
    const Case cases[] = {
        {EDGE_RAISED, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW},
        {EDGE_SUNKEN, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT},
    };
    for (const Case& c : cases) {
        Image.fill(Green);
        TRect r{10, 10, 30, 26};
        DrawEdge(DC, r, c.Edge, BF_RECT | BF_MIDDLE | BF_ADJUST);
        // BF_ADJUST takes the two lines off each side: 10,10 to 30,26 becomes 12,12 to 28,24.
        // Right and bottom are exclusive, so the outer line is at x 29 and y 25.
        EXPECT_EQ(r, Rect(12, 12, 28, 24));
        EXPECT_EQ(Pixel(10, 15), GetSysColor(c.OuterTopLeft));
        EXPECT_EQ(Pixel(15, 10), GetSysColor(c.OuterTopLeft));
        EXPECT_EQ(Pixel(11, 15), GetSysColor(c.InnerTopLeft));
        EXPECT_EQ(Pixel(28, 15), GetSysColor(c.InnerBottomRight));
        EXPECT_EQ(Pixel(29, 15), GetSysColor(c.OuterBottomRight));
        EXPECT_EQ(Pixel(15, 25), GetSysColor(c.OuterBottomRight));
        // The bottom-right colours own the shared corners.
        EXPECT_EQ(Pixel(29, 10), GetSysColor(c.OuterBottomRight));
        EXPECT_EQ(Pixel(10, 25), GetSysColor(c.OuterBottomRight));
        EXPECT_EQ(Pixel(20, 18), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(InkBounds(Green), Rect(10, 10, 30, 26));
    }
}

TEST_F(DrawEdgeTest, OnlyTheFlaggedSidesAreDrawn)
{
    Image.fill(Green);
    TRect r{10, 10, 30, 26};
    DrawEdge(DC, r, BDR_SUNKENOUTER, BF_BOTTOM | BF_ADJUST);
    // A single outer line at the bottom alone costs one pixel: 26 becomes 25.
    EXPECT_EQ(r, Rect(10, 10, 30, 25));
    EXPECT_EQ(InkBounds(Green), Rect(10, 25, 30, 26));
}

TEST_F(DrawEdgeTest, CheckBoxesShowTheirState)
{
    const TRect box = Bounds(0, 0, ClassicCheckBoxSize, ClassicCheckBoxSize);
    const TPoint mark{6, 7}; // a pixel of the check mark
    struct Case {
        UINT State;
        COLORREF Mark;
    };
    const Case cases[] = {
        {0, GetSysColor(COLOR_WINDOW)},
        {DFCS_CHECKED, GetSysColor(COLOR_WINDOWTEXT)},
        {DFCS_CHECKED | DFCS_INACTIVE, GetSysColor(COLOR_GRAYTEXT)},
        {DFCS_CHECKED | DFCS_BUTTON3STATE, GetSysColor(COLOR_GRAYTEXT)},
        {DFCS_PUSHED, GetSysColor(COLOR_BTNFACE)},
    };
    for (const Case& c : cases) {
        TRect r = box;
        DrawFrameControl(DC, r, DFC_BUTTON, DFCS_BUTTONCHECK | c.State);
        EXPECT_EQ(Pixel(mark.X, mark.Y), c.Mark) << std::hex << c.State;
        // The border's corner keeps its colour in each of the states.
        EXPECT_EQ(Pixel(0, 0), GetSysColor(COLOR_BTNSHADOW));
    }
}

TEST_F(DrawEdgeTest, SystemCheckBoxSheetHoldsFourByThree)
{
    HBITMAP sheet = LoadBitmap(0, OBM_CHECKBOXES);
    QImage* image = BitmapImage(sheet);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 4 * ClassicCheckBoxSize);
    EXPECT_EQ(image->height(), 3 * ClassicCheckBoxSize);
    DeleteObject(sheet);
}

TEST_F(DrawEdgeTest, ScrollArrowsPointTheirWay)
{
    TRect up{0, 0, 16, 16};
    TRect down{20, 0, 36, 16};
    DrawFrameControl(DC, up, DFC_SCROLL, DFCS_SCROLLUP);
    DrawFrameControl(DC, down, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // Counts the pixels in the text colour in one row of a 16 pixel box, leaving out two at either
    // side for the border.
    auto rowInk = [&](Integer left, Integer y) {
        Integer n = 0;
        for (Integer x = left + 2; x < left + 14; ++x)
            n += Pixel(x, y) == text;
        return n;
    };
    // The widest row of the arrow is at its base.
    Integer upTop = 0, upBottom = 0, downTop = 0, downBottom = 0;
    // 0 stands for no row found yet, which works because the scan begins at 2.
    for (Integer y = 2; y < 14; ++y) {
        if (rowInk(0, y) && !upTop)
            upTop = y;
        if (rowInk(0, y))
            upBottom = y;
        if (rowInk(20, y) && !downTop)
            downTop = y;
        if (rowInk(20, y))
            downBottom = y;
    }
    EXPECT_GT(rowInk(0, upBottom), rowInk(0, upTop));
    EXPECT_GT(rowInk(20, downTop), rowInk(20, downBottom));
}

} // namespace
