/*
 * Draws through a TCanvas bound to the fixture's device context, then reads back the image pixels,
 * the pen position or the state of the context. What links the canvas tests is when a changed pen,
 * brush or font reaches the context: at the next draw, or when the handle is asked for. The font
 * tests use no canvas. They compare the handles that fonts give out, convert between point sizes
 * and pixel heights, and pin down the order and storage flags of the font's published properties.
 */
#include "GdiFixtures.h"
#include "Graphics.h"

namespace {

class CanvasTest : public GdiImageTest {
protected:
    void SetUp() override
    {
        GdiImageTest::SetUp();
        // Comes after the base SetUp, which has to run before the fixture's context is used. A
        // canvas without a handle throws on FillRect, as the next test shows.
        Canvas.SetHandle(DC);
    }
    TCanvas Canvas;
};

TEST_F(CanvasTest, WithoutHandleItRefusesToDraw)
{
    TCanvas bare;
    EXPECT_THROW(bare.FillRect(Rect(0, 0, 2, 2)), EInvalidGraphicOperation);
}

TEST_F(CanvasTest, DrawsWithItsBrushPenAndFont)
{
    Canvas.GetBrush()->SetColor(clBtnFace);
    Canvas.FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(Pixel(5, 5), GetSysColor(COLOR_BTNFACE));

    Canvas.GetPen()->SetColor(clRed);
    Canvas.MoveTo(0, 20);
    Canvas.LineTo(10, 20);
    // LineTo leaves out its end point: from (0, 20) to (10, 20) it paints x = 0 to 9, so 9 is the
    // last red pixel. The pen position still moves to x = 10.
    EXPECT_EQ(Pixel(9, 20), RGB(255, 0, 0));
    EXPECT_EQ(Canvas.GetPenPos(), Point(10, 20));

    Canvas.SetPixel(40, 40, clNavy);
    EXPECT_EQ(Canvas.GetPixel(40, 40), clNavy);

    Canvas.GetFont()->SetName(QStringLiteral("宋体"));
    Canvas.GetFont()->SetHeight(-12);
    // A negative height gives the character height in pixels, and a Chinese character is as wide
    // as it is high, so two take 2 * 12 = 24.
    EXPECT_EQ(Canvas.TextWidth(QStringLiteral("现金")), 24);
    Canvas.TextOut(20, 0, QStringLiteral("现"));
    // TextOut leaves the pen at the right end of the text: 20 + 12 = 32, with y unchanged.
    EXPECT_EQ(Canvas.GetPenPos(), Point(32, 0));
}

TEST_F(CanvasTest, XorPenLineTwiceLeavesPixelsUnchanged)
{
    Canvas.GetBrush()->SetColor(clHighlight);
    Canvas.FillRect(Rect(0, 0, 30, 30));
    // A deep copy, so the lines drawn into Image below cannot change the reference.
    const QImage before = Image.copy();
    Canvas.GetPen()->SetColor(clWindow);
    Canvas.GetPen()->SetMode(pmXor);
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass has to start again at the top, because LineTo left the pen at the bottom. XOR
        // with the same colour twice gives the pixel back: p ^ c ^ c = p.
        Canvas.MoveTo(15, 0);
        Canvas.LineTo(15, Height);
    }
    EXPECT_EQ(Image, before);
}

TEST_F(CanvasTest, TextRectClipsAndFillsWithTheBrush)
{
    Canvas.GetBrush()->SetColor(clYellow);
    Canvas.TextRect(Rect(10, 10, 20, 20), 12, 12, QStringLiteral("WWWWWWWW"));
    // Equal bounds prove two things: the yellow fill reaches all four edges, and the row of Ws,
    // which is wider than the 8 pixels left from x = 12, is cut off at them.
    EXPECT_EQ(InkBounds(), Rect(10, 10, 20, 20));

    // The yellow of the first half must go, or the check of an unfilled pixel below would fail.
    Image.fill(Qt::white);
    Canvas.GetBrush()->SetStyle(bsClear);
    Canvas.TextRect(Rect(10, 10, 40, 30), 12, 12, QStringLiteral("x"));
    // The point lies inside the rectangle but away from the small x at its top left, so a brush
    // that still filled would show here.
    EXPECT_EQ(Pixel(38, 28), RGB(255, 255, 255));
}

TEST_F(CanvasTest, HandleComesWithTheFontAndBrushSelected)
{
    Canvas.GetBrush()->SetColor(clYellow);
    Canvas.GetFont()->SetHeight(-20);
    const HDC dc = Canvas.GetHandle();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), Canvas.GetFont()->GetHandle());
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), Canvas.GetBrush()->GetHandle());
    // PATCOPY paints with whatever brush the context holds, so the pixel shows the selection at
    // work and not just the handle's value.
    PatBlt(dc, 0, 0, 4, 4, PATCOPY);
    EXPECT_EQ(Pixel(2, 2), RGB(255, 255, 0));

    Canvas.GetBrush()->SetColor(clAqua);
    // The handle is asked for again, not reused from dc, because GetHandle is the call that
    // selects the changed brush.
    PatBlt(Canvas.GetHandle(), 0, 0, 4, 4, PATCOPY);
    EXPECT_EQ(Pixel(2, 2), RGB(0, 255, 255)) << "a changed brush is selected anew";
}

TEST_F(CanvasTest, DirectCallsOnTheHandleLastUntilTheBrushChanges)
{
    Canvas.GetBrush()->SetColor(clYellow);
    Canvas.FillRect(Rect(0, 0, 1, 1)); // brush selected: opaque background
    // Set behind the canvas's back. The next TextOut finds the brush unchanged, selects nothing
    // and so leaves the mode alone; after the colour change the brush is selected again, which
    // makes the background opaque.
    SetBkMode(Canvas.GetHandle(), TRANSPARENT);
    Canvas.TextOut(0, 10, QStringLiteral("i"));
    EXPECT_EQ(GetBkMode(DC), TRANSPARENT);
    Canvas.GetBrush()->SetColor(clAqua);
    Canvas.TextOut(0, 10, QStringLiteral("i"));
    EXPECT_EQ(GetBkMode(DC), OPAQUE);
}

TEST(FontHandleTest, EqualFontsShareOneHandle)
{
    Application->Initialize();
    TFont a, b;
    a.SetName(QStringLiteral("宋体"));
    b.SetName(QStringLiteral("宋体"));
    // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels, so this size and the height of
    // -12 below describe the same font.
    a.SetSize(9);
    b.SetHeight(-12);
    EXPECT_EQ(a.GetHeight(), -12);
    EXPECT_EQ(a.GetHandle(), b.GetHandle());
    b.SetColor(clRed); // colour is no part of the handle
    EXPECT_EQ(a.GetHandle(), b.GetHandle());
    b.SetStyle({fsBold});
    EXPECT_NE(a.GetHandle(), b.GetHandle());
    // Assign takes over the style too, so the bold is gone and both fonts share a handle again.
    b.Assign(&a);
    EXPECT_EQ(a.GetHandle(), b.GetHandle());
}

// Handles are shared and anyone may delete one: a font asked again gets a
// live handle of its own attributes, also among fonts asked for in turn.
TEST(FontHandleTest, ADeletedSharedHandleIsMadeAgain)
{
    Application->Initialize();
    TFont a, b;
    a.SetHeight(-31);
    b.SetHeight(-33);
    const HFONT first = a.GetHandle();
    EXPECT_NE(b.GetHandle(), first);
    // Asking b in between must not push out the handle of a.
    EXPECT_EQ(a.GetHandle(), first);
    DeleteObject(first);
    const HFONT again = a.GetHandle();
    // Differs from the deleted value, so a copy of the old handle cannot be mistaken for the new
    // font.
    EXPECT_NE(again, first);
    LOGFONT data;
    ASSERT_TRUE(GetFontData(again, data));
    EXPECT_EQ(data.lfHeight, -31);
    EXPECT_EQ(a.GetHandle(), again);
}

TEST(FontHandleTest, AssignedHandleLastsUntilAnAttributeIsSet)
{
    Application->Initialize();
    TFont font;
    HFONT own = font.GetHandle();
    LOGFONT rotated = font.ToLogFont();
    // Both angles count tenths of a degree, so 900 is a quarter turn.
    rotated.lfEscapement = rotated.lfOrientation = 900;
    HFONT turned = CreateFontIndirect(rotated);
    font.SetHandle(turned);
    EXPECT_EQ(font.GetHandle(), turned);
    font.SetHeight(font.GetHeight()); // the same value restores the own handle
    EXPECT_EQ(font.GetHandle(), own);
    // The font went back to its own handle above, so the assigned one is no longer in use and is
    // deleted by the code that created it.
    DeleteObject(turned);
}

// A device font keeps point sizes: Assign from a screen font takes the
// size, and a new resolution keeps the height until the size is set again.
TEST(FontHandleTest, FontsOfOtherResolutionsExchangeTheirSize)
{
    TFont screen;
    screen.SetSize(10);
    TFont device;
    device.SetPixelsPerInch(600);
    device.Assign(&screen);
    // The size is carried over and the height worked out anew: 10 * 600 / 72 = 83.3, so -83. The
    // extra parentheses keep the macro from splitting its arguments at the commas in the braces.
    EXPECT_EQ((std::pair{device.GetSize(), device.GetHeight()}), (std::pair{10, -83}));
    screen.Assign(&device);
    EXPECT_EQ((std::pair{screen.GetSize(), screen.GetHeight()}), (std::pair{10, -13}));
    device.SetPixelsPerInch(300);
    // Here the height stays and the size follows: 83 * 72 / 300 = 19.9, which rounds to 20.
    EXPECT_EQ((std::pair{device.GetSize(), device.GetHeight()}), (std::pair{20, -83}));
}

TEST(FontHandleTest, PublishedPropertiesReachTheFont)
{
    TPropList props = GetPropList(TFont::StaticClass());
    std::vector<String> names;
    for (PPropInfo p : props)
        names.push_back(p->Name);
    EXPECT_EQ(names, (std::vector<String>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));

    // Stored templates depend on this order, these defaults and flags:
    // Height carries the size, Pitch is left out at its default.
    const TPropList& declared = GetDeclaredPropList(TFont::StaticClass());
    names.clear();
    for (PPropInfo p : declared)
        names.push_back(p->Name);
    EXPECT_EQ(names, (std::vector<String>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));
    TFont font;
    for (PPropInfo p : declared) {
        EXPECT_EQ(p->Default, p->Name == u"Pitch" ? Integer(fpDefault) : NoDefault) << p->Name.toStdString();
        EXPECT_EQ(IsStoredProp(&font, p), p->Name != u"Size") << p->Name.toStdString();
    }
}

} // namespace
