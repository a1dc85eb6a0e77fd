// The axis grid's shared routines.
#include "DBAxisGridsQzHelpers_p.h"
#include "GridFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the free routines the axis grid shares: colour mixing, font copying, integer reading of
// fields, text fitting, mirrored drawing, message removal and read-only rules. Most tests run a
// table of inputs, or put a value at a limit and then one step past it, because the limits are
// where these routines change their answer. This helper serves the field tests with an open
// dataset of one all-null record, already in edit state so that values can be set at once. Drawing
// tests work on a small bitmap and read pixels or measurements back from its canvas.
std::unique_ptr<TMemDataSet> OneOfEachNumber()
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    for (auto [name, type] : {std::pair{"SMALL", ftSmallint}, {"INT", ftInteger}, {"WORD", ftWord},
                              {"LARGE", ftLargeint}, {"FLOAT", ftFloat}, {"MONEY", ftCurrency}, {"BCD", ftBCD},
                              {"FMTBCD", ftFMTBcd}, {"TEXT", ftString}, {"FLAG", ftBoolean}})
        ds->AddColumn(name, type);
    // The ten nulls match the ten columns added above; a new column needs this number raised too.
    ds->AddRow(std::vector<Variant>(10, Null()));
    ds->Open();
    ds->Edit();
    return ds;
}

} // namespace

TEST(AxisGridHelpers, MixLightColor)
{
    TGuiDriver driver;
    // Without contrast, each channel moves six tenths of the way from the mean of both colours
    // towards 225. Black gives 225 x 0.6 = 135 and white 255 - 30 x 0.6 = 237. The contrast rows
    // come out lighter, and white then stays at 255.
    const struct {
        TColor A, B;
        bool Contrast;
        COLORREF Expected;
    } cases[] = {
        {clBlack, clBlack, false, RGB(135, 135, 135)},
        {clBlack, clBlack, true, RGB(138, 138, 138)},
        {clWhite, clWhite, false, RGB(237, 237, 237)},
        {clWhite, clWhite, true, RGB(255, 255, 255)},
        // Red channel: mean 127.5, then 127.5 + 97.5 x 0.6 = 186.0; green and
        // blue: 0 + 225 x 0.6 = 135.
        {clRed, clBlack, false, RGB(186, 135, 135)},
        // 2.5 halves: mean of 0 and 5 is 2.5 -> 2.5 + 222.5 x 0.6 = 136.0.
        {TColor(RGB(5, 0, 0)), clBlack, false, RGB(136, 135, 135)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COLORREF(MixLightColor(c.A, c.B, c.Contrast)), c.Expected) << c.A << " " << c.B << c.Contrast;
    // System colours are resolved first.
    EXPECT_EQ(MixLightColor(clWindow, clWindow, false), MixLightColor(TColor(ColorToRGB(clWindow)),
                                                                      TColor(ColorToRGB(clWindow)), false));
}

TEST(AxisGridHelpers, FontDataRoundTripFiresOnlyForDifferences)
{
    TGuiDriver driver;
    TFont font;
    font.SetName("Liberation Sans");
    font.SetSize(11);
    font.SetStyle({fsItalic});
    font.SetColor(clMaroon);
    TFontDataQz data;
    AssignFontToFontData(&font, data);
    int changes = 0;
    // Attached after the font is set up and read into the data, so only the assignments back to it
    // are counted.
    font.OnChange = [&](TObject*) { ++changes; };
    AssignFontDataToFont(data, &font);
    EXPECT_EQ(changes, 0);

    // One differing property gives one change event, while the equal ones are left alone.
    data.Style = {fsBold};
    AssignFontDataToFont(data, &font);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(font.GetStyle().Contains(fsBold));

    data.Name = "liberation sans"; // compared exactly
    AssignFontDataToFont(data, &font);
    EXPECT_EQ(changes, 2);
}

TEST(AxisGridHelpers, FieldIntegerValueAtAndBeyondEachBound)
{
    auto ds = OneOfEachNumber();
    // The -1 rows are values that have no exact 32-bit integer: out of range, with a fraction,
    // null, or of a text or boolean type. Thus 2147483647.0 is returned as a number, while
    // 2147483647.5 and 2147483648.0 are not. The Int64 casts come before the additions, since
    // adding 1 to INT32_MAX as an int would overflow.
    const struct {
        const char* Field;
        Variant Value;
        Integer Expected;
    } cases[] = {
        {"SMALL", Variant(-32768), -32768},
        {"WORD", Variant(65535), 65535},
        {"INT", Variant(INT32_MIN), INT32_MIN},
        {"LARGE", Variant(Int64(INT32_MAX)), INT32_MAX},
        {"LARGE", Variant(Int64(INT32_MAX) + 1), -1},
        {"LARGE", Variant(Int64(INT32_MIN) - 1), -1},
        {"FLOAT", Variant(-2147483648.0), INT32_MIN},
        {"FLOAT", Variant(2147483648.0), -1},
        {"FLOAT", Variant(2147483647.0), INT32_MAX},
        {"MONEY", Variant(2147483647.0), INT32_MAX},
        {"MONEY", Variant(2147483647.5), -1},
        {"MONEY", Variant(-2147483648.0), INT32_MIN},
        {"BCD", Variant(12.0), 12},
        {"BCD", Null(), -1},
        {"BCD", Variant(2147483648.0), -1},
        {"FMTBCD", Variant(-2147483648.0), INT32_MIN},
        {"FMTBCD", Variant(-2147483649.0), -1},
        {"TEXT", Variant("5"), -1},
        {"FLAG", Variant(true), -1},
    };
    for (const auto& c : cases) {
        TField* field = ds->FieldByName(c.Field);
        field->SetValue(c.Value);
        // The second argument is the answer for a value that cannot be given as an integer. No row
        // expects a real -1, so the two cannot be confused.
        EXPECT_EQ(FieldIntegerValue(field, -1), c.Expected) << c.Field << " " << VarToStr(c.Value).toStdString();
    }
}

TEST(AxisGridHelpers, NewNumericFieldClassesKeepTheirTypes)
{
    auto ds = OneOfEachNumber();
    EXPECT_NE(dynamic_cast<TSmallintField*>(ds->FieldByName("SMALL")), nullptr);
    EXPECT_NE(dynamic_cast<TWordField*>(ds->FieldByName("WORD")), nullptr);
    EXPECT_NE(dynamic_cast<TCurrencyField*>(ds->FieldByName("MONEY")), nullptr);
    EXPECT_NE(dynamic_cast<TBCDField*>(ds->FieldByName("BCD")), nullptr);
    EXPECT_NE(dynamic_cast<TFMTBCDField*>(ds->FieldByName("FMTBCD")), nullptr);
    EXPECT_EQ(ds->FieldByName("FMTBCD")->GetDataType(), ftFMTBcd);
    ds->FieldByName("BCD")->SetAsString("12.3456");
    // Currency values are held as whole ten-thousandths, so 12.3456 is stored as 123456 without
    // loss.
    EXPECT_EQ(ds->FieldByName("BCD")->GetAsCurrency().Value, 123456);
    EXPECT_TRUE(ds->FieldByName("BCD")->IsNull() == false);
    // An empty text clears the field instead of failing as an invalid number.
    ds->FieldByName("BCD")->SetAsString("");
    EXPECT_TRUE(ds->FieldByName("BCD")->IsNull());
}

TEST(AxisGridHelpers, TextExceedsRectAtTheFittingWidthAndOnePixelLess)
{
    TGuiDriver driver;
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    TCanvas* canvas = bitmap.GetCanvas();
    const String text = "Ledger";
    const Integer textWidth = canvas->TextWidth(text);
    const Integer textHeight = canvas->TextHeight(text);
    // Both are filled by the call with the measured text size, whatever they held before.
    Integer height = 0, width = 0;
    // Width - margin (2) - 4 equals the text width: it fits.
    TRect fits = Rect(0, 0, textWidth + 6, textHeight);
    EXPECT_FALSE(TextExceedsRect(0, canvas, 2, false, taLeftJustify, height, width, true, false, fits, text, 1));
    EXPECT_EQ(width, textWidth);
    EXPECT_EQ(height, textHeight);
    // One pixel less leaves textWidth + 5 - 2 - 4 = textWidth - 1 for the text, so it no longer
    // fits.
    TRect narrow = Rect(0, 0, textWidth + 5, textHeight);
    EXPECT_TRUE(TextExceedsRect(0, canvas, 2, false, taLeftJustify, height, width, true, false, narrow, text, 1));
    // The ellipsis allowance applies to right and centred text.
    TRect wider = Rect(0, 0, textWidth + 8, textHeight);
    // With the ellipsis flag set, two pixels are to spare (8 - 2 - 4). That is enough for
    // left-aligned text, but too little for the extra allowance that right-aligned text needs.
    EXPECT_FALSE(TextExceedsRect(0, canvas, 2, true, taLeftJustify, height, width, true, false, wider, text, 1));
    EXPECT_TRUE(TextExceedsRect(0, canvas, 2, true, taRightJustify, height, width, true, false, wider, text, 1));
    // Height: Rect height - VertMargin + 1 must reach the text height.
    TRect low = Rect(0, 0, textWidth + 6, textHeight - 1);
    // The rectangle is one pixel lower than the text. With margin 0 the sum is textHeight - 1 - 0
    // + 1, which just reaches the text height; with margin 1 it falls one short.
    EXPECT_FALSE(TextExceedsRect(0, canvas, 2, false, taLeftJustify, height, width, true, false, low, text, 0));
    EXPECT_TRUE(TextExceedsRect(0, canvas, 2, false, taLeftJustify, height, width, true, false, low, text, 1));
}

TEST(AxisGridHelpers, MirroredMappingPutsARectangleAtTheMirroredPlace)
{
    TGuiDriver driver;
    TBitmap bitmap;
    bitmap.SetSize(40, 10);
    TCanvas* canvas = bitmap.GetCanvas();
    canvas->GetBrush()->SetColor(clWhite);
    // Paints a known background first, so the white pixel below proves that the red rectangle did
    // not land on the unmirrored side.
    canvas->FillRect(Rect(0, 0, 40, 10));
    MirrorCanvasForRightToLeft(canvas, true, 40, 10);
    canvas->GetBrush()->SetColor(clRed);
    // In a width of 40, columns 0 to 4 land on 35 to 39, so pixel 37 turns red and pixel 2 stays
    // white.
    canvas->FillRect(Rect(0, 0, 5, 10));
    // The mapping stays on the canvas until it is switched off, and would also mirror the later
    // drawing.
    MirrorCanvasForRightToLeft(canvas, false, 40, 10);
    EXPECT_EQ(canvas->GetPixel(37, 5), clRed);
    EXPECT_EQ(canvas->GetPixel(2, 5), clWhite);
    canvas->FillRect(Rect(0, 0, 5, 10)); // unmirrored again
    EXPECT_EQ(canvas->GetPixel(2, 5), clRed);
}

TEST(AxisGridHelpers, KillMessageRemovesOneAndPutsAQuitBack)
{
    TGuiDriver driver;
    TForm form(nullptr);
    HWND wnd = form.GetHandle();
    PostMessage(wnd, WM_USER + 5, 1, 0);
    PostMessage(wnd, WM_USER + 5, 2, 0);
    // Only the older of the two equal messages goes; the different wParam values show which one is
    // left.
    KillMessage(wnd, WM_USER + 5);
    TMsg msg;
    ASSERT_TRUE(PeekMessage(msg, wnd, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(2));
    EXPECT_FALSE(PeekMessage(msg, wnd, WM_USER + 5, WM_USER + 5, PM_NOREMOVE));

    PostQuitMessage(7);
    // A quit request belongs to the thread's queue and not to a window, hence the handle 0.
    // Removing it for good would keep the program from ending, so it must return with its exit
    // code 7.
    KillMessage(0, WM_QUIT);
    ASSERT_TRUE(PeekMessage(msg, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(7));
}

TEST(AxisGridHelpers, IsFieldReadOnly)
{
    auto ds = std::make_unique<TMemDataSet>(nullptr);
    ds->AddColumn("CUST_ID", ftInteger);
    auto* lookup = new TStringField(ds.get());
    lookup->SetFieldName("CUST");
    lookup->SetFieldKind(fkLookup);
    lookup->SetKeyFields("CUST_ID");
    auto* id = new TIntegerField(ds.get());
    id->SetFieldName("CUST_ID");
    id->SetDataSet(ds.get());
    // The lookup field joins the dataset after its key field CUST_ID, whose state decides whether
    // the lookup can be changed.
    lookup->SetDataSet(ds.get());
    EXPECT_FALSE(IsFieldReadOnly(id));
    EXPECT_FALSE(IsFieldReadOnly(lookup));
    // A lookup field is edited by writing its key field, so a read-only key makes the lookup
    // read-only although its own flag is untouched.
    id->SetReadOnly(true);
    EXPECT_TRUE(IsFieldReadOnly(id));
    EXPECT_TRUE(IsFieldReadOnly(lookup));
    lookup->SetDataSet(nullptr);
    // The key is made writable again, so the missing dataset is the only reason left for the last
    // answer.
    id->SetReadOnly(false);
    EXPECT_TRUE(IsFieldReadOnly(lookup)); // no dataset
}

TEST(AxisGridHelpers, GridErrorAndFontTextHeight)
{
    TGuiDriver driver;
    EXPECT_THROW(RaiseGridError("bad"), EInvalidGridOperationQz);
    EXPECT_EQ(MakeGridRect(1, 2, 3, 4), (TGridRect{1, 2, 3, 4}));
    EXPECT_EQ(MinInt(3, -2), -2);
    TFont font;
    font.SetSize(12);
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    TEXTMETRIC metrics{};
    // Measures the same font directly on the bitmap's canvas, giving a reference height that does
    // not depend on the routine being tested.
    bitmap.GetCanvas()->GetFont()->Assign(&font);
    GetTextMetrics(bitmap.GetCanvas()->GetHandle(), metrics);
    EXPECT_EQ(GetFontTextHeight(bitmap.GetCanvas(), &font), metrics.tmHeight);
    // The canvas is optional: without one the routine must still find the same height for the
    // font.
    EXPECT_EQ(GetFontTextHeight(nullptr, &font), metrics.tmHeight);
}
