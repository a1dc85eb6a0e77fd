/*
 * Checks that dot-matrix report objects keep to a grid of character cells 9.6 pixels wide and 17
 * high. The fixture gives a test its own report and page; the test makes objects on that page, or
 * without a parent, calls their setters and reads back snapped or inherited values. Snapping
 * happens as a value is set, so the alignment in force at that moment matters. Font styles pass
 * from the page through bands to the objects that still follow their parent. The palette test
 * works on the global object registry instead and empties it before and after.
 */
#include "zmoDMPClass.h"

#include "kv_iinterpreter.h"
#include "zmoObjectRegistry.h"
#include "zmoPrinter.h"
#include "zmoReportLibrary.h"
#include "zmoXML.h"
#include "zmoClassRoot.h"

#include <gtest/gtest.h>

namespace {

// A report with a dot-matrix page.
struct DotMatrix : testing::Test {
    // Report has to stay declared before Page: members are initialised in this order, and Page's
    // initialiser passes the report's address.
    TzmoReport Report{nullptr};
    TzmoDMPPage* Page = new TzmoDMPPage(&Report);
};

} // namespace

TEST_F(DotMatrix, ObjectsSnapToTheCellGrid)
{
    auto* line = new TzmoDMPLineView(Page);
    // 20 / 9.6 is 2.08, so two cells or 19.2, and half a cell (4.8) more puts the line in the
    // middle of its cell. The half cell follows the sign of the value, so -20 gives -24; right
    // alignment takes it off instead, giving 14.4.
    const struct {
        const char* What;
        TzmoAlign Align;
        Extended Value;
        Extended Expected;
    } lefts[] = {
        {"plain", baNone, 20, 19.2 + 4.8},
        {"negative", baNone, -20, -19.2 - 4.8},
        {"right aligned", baRight, 20, 19.2 - 4.8},
    };
    for (const auto& c : lefts) {
        // The alignment goes first because it decides how SetLeft snaps. The loop leaves the line
        // right aligned, which is why it is reset before the widths below.
        line->SetAlign(c.Align);
        line->SetLeft(c.Value);
        EXPECT_NEAR(line->GetLeft(), c.Expected, 1e-9) << c.What;
    }
    line->SetTop(40);
    EXPECT_DOUBLE_EQ(line->GetTop(), 42.5); // the middle of the third line
    line->SetAlign(baNone);
    // 100 / 9.6 is 10.4, rounded to 10 cells or 96. Under baWidth 105 is 10.94 cells and still
    // gives 96, where rounding would give 105.6.
    line->SetWidth(100);
    EXPECT_NEAR(line->GetWidth(), 96, 1e-9);
    line->SetAlign(baWidth);
    line->SetWidth(105);
    EXPECT_NEAR(line->GetWidth(), 96, 1e-9); // truncated
    // A line's height is not snapped; rounding to whole rows would turn 33 into 34.
    line->SetHeight(33);
    EXPECT_EQ(line->GetHeight(), 33);

    auto* memo = new TzmoDMPMemoView(Page);
    // A memo starts on the cell edge, without the half cell of a line. 105 is 10.94 cells: rounded
    // to 11 it gives 105.6, cut to 10 under right alignment it gives 96.
    const struct {
        TzmoAlign Align;
        Extended Value;
        Extended Expected;
    } memoLefts[] = {{baNone, 100, 96}, {baNone, 105, 105.6}, {baRight, 105, 96}};
    for (const auto& c : memoLefts) {
        memo->SetAlign(c.Align);
        memo->SetLeft(c.Value);
        EXPECT_NEAR(memo->GetLeft(), c.Expected, 1e-9) << c.Value;
    }
    // Here 26 / 17 is 1.53 and 30 / 17 is 1.76, both rounded to two rows or 34; 50 / 9.6 is 5.2,
    // so five columns or 48.
    memo->SetBounds(0, 26, 50, 30);
    EXPECT_EQ(memo->GetTop(), 34);
    EXPECT_NEAR(memo->GetWidth(), 48, 1e-9);
    EXPECT_EQ(memo->GetHeight(), 34);

    // A command snaps its position but keeps its width, even one narrower than a cell.
    auto* command = new TzmoDMPCommand(Page);
    command->SetLeft(105);
    command->SetTop(30);
    command->SetWidth(7);
    EXPECT_NEAR(command->GetLeft(), 105.6, 1e-9);
    EXPECT_EQ(command->GetTop(), 34);
    EXPECT_EQ(command->GetWidth(), 7);

    auto* band = new TzmoMasterData(Page);
    band->SetTop(40);
    band->SetLeft(20);
    band->SetHeight(20);
    EXPECT_EQ(band->GetTop(), 34);
    EXPECT_NEAR(band->GetLeft(), 19.2, 1e-9);
    EXPECT_EQ(band->GetHeight(), 17);
    // The same band class on an ordinary page keeps 40, so the snapping depends on the page and
    // not on the band.
    TzmoReportPage plainPage(nullptr);
    auto* plainBand = new TzmoMasterData(&plainPage);
    plainBand->SetTop(40);
    EXPECT_EQ(plainBand->GetTop(), 40);
}

TEST_F(DotMatrix, PageSizesInWholeColumnsAndLines)
{
    // A new page: A4 in 83 columns and 66 lines.
    EXPECT_EQ(Page->GetPaperSize(), 9);
    // Paper sizes are in millimetres, with 3.77953 pixels to each: 83 columns are 796.8 pixels,
    // which is about 210.82 mm and a pixel width rounded to 797.
    EXPECT_NEAR(Page->GetPaperWidth(), 83 * 9.6 / 3.77953, 1e-6);
    EXPECT_NEAR(Page->GetPaperHeight(), 66 * 17 / 3.77953, 1e-6);
    EXPECT_EQ(Page->GetWidth(), 797);
    EXPECT_EQ(Page->GetHeight(), 1122);

    // 210 mm are 82.68 columns, rounded up to 83, so the stored width is slightly more than was
    // asked for. Setting a side directly also changes the paper size from 9 to 256, although the
    // width comes out as before.
    Page->SetPaperWidth(210);
    EXPECT_NEAR(Page->GetPaperWidth(), 83 * 9.6 / 3.77953, 1e-6);
    EXPECT_EQ(Page->GetWidth(), 797);
    EXPECT_EQ(Page->GetPaperSize(), 256);
    Page->SetPaperHeight(297);
    EXPECT_NEAR(Page->GetPaperHeight() * jq01cm / jq1CharY, 66, 1e-6);

    Page->SetPaperSize(9); // A4: both sides snapped
    EXPECT_NEAR(Page->GetPaperWidth(), 83 * 9.6 / 3.77953, 1e-6);
    EXPECT_NEAR(Page->GetPaperHeight() * jq01cm / jq1CharY, 66, 1e-6);

    Page->SetDefaults();
    // The side margins are one column and the others one row. The tolerance is wider here because
    // 9.6 / 3.77953 is not exactly 2.54.
    EXPECT_NEAR(Page->LeftMargin, 2.54, 1e-4);
    EXPECT_NEAR(Page->RightMargin, 2.54, 1e-4);
    EXPECT_NEAR(Page->TopMargin, 17 / 3.77953, 1e-9);
    EXPECT_NEAR(Page->BottomMargin, 17 / 3.77953, 1e-9);
    const TzmoCustomPrinter* printer = zmoPrinters()->Printer();
    // The defaults start from the printer's paper and drop a part column, while SetPaperWidth
    // rounds: 82.68 columns would become 82 here but 83 there.
    const Extended columns = Page->GetPaperWidth() * jq01cm / jq1CharX;
    EXPECT_NEAR(columns, std::trunc(printer->PaperWidth * jq01cm / jq1CharX), 1e-6);
}

TEST_F(DotMatrix, FontAndStylesFollowThePage)
{
    TFont* font = Page->GetFont();
    EXPECT_EQ(font->GetName(), QStringLiteral("Courier New"));
    EXPECT_EQ(font->GetSize(), 12);

    auto* band = new TzmoMasterData(Page);
    // Both lines hang on the band, so the page's style has to pass through it to reach them.
    // Setting a style directly cuts the second line off from its parent.
    auto* inherits = new TzmoDMPLineView(band);
    auto* own = new TzmoDMPLineView(band);
    own->SetFontStyle(TzmoDMPFontStyles{fsxCondensed});
    EXPECT_FALSE(own->GetParentFont());

    // Only bold has a counterpart among the ordinary font styles; wide stays in the dot-matrix
    // style set and leaves the page font's name alone.
    Page->SetFontStyle(TzmoDMPFontStyles{fsxBold, fsxWide});
    EXPECT_EQ(font->GetStyle(), TFontStyles{fsBold});
    EXPECT_EQ(font->GetName(), QStringLiteral("Courier New"));
    EXPECT_EQ(inherits->GetFontStyle(), (TzmoDMPFontStyles{fsxBold, fsxWide}));
    EXPECT_TRUE(inherits->GetParentFont());
    EXPECT_EQ(own->GetFontStyle(), TzmoDMPFontStyles{fsxCondensed});
    // Following the parent again takes over the page's present style at once, without waiting for
    // the next change.
    own->SetParentFont(true);
    EXPECT_EQ(own->GetFontStyle(), (TzmoDMPFontStyles{fsxBold, fsxWide}));

    // The pitch style does not touch the font's size, which stays 12.
    Page->SetFontStyle(TzmoDMPFontStyles{fsxItalic, fsxUnderline, fsx15cpi});
    EXPECT_EQ(font->GetStyle(), (TFontStyles{fsItalic, fsUnderline}));
    EXPECT_EQ(font->GetSize(), 12);
}

TEST_F(DotMatrix, MemoFontGapsAndMetrics)
{
    kvscriptInitialization();
    InitializeReportLibrary();
    auto* band = new TzmoMasterData(Page);
    auto* memo = new TzmoDMPMemoView(band);
    EXPECT_EQ(memo->GetFont()->GetName(), QStringLiteral("Courier New"));
    EXPECT_EQ(memo->GetFont()->GetSize(), 12);
    EXPECT_TRUE(memo->GetParentFont());
    EXPECT_EQ(memo->GapX, 0);
    EXPECT_EQ(memo->GapY, 0);
    EXPECT_EQ(memo->LineSpacing, 1);
    EXPECT_EQ(memo->CharSpacing, 0);

    auto* own = new TzmoDMPMemoView(band);
    // A memo keeps its dot-matrix styles and its ordinary font in step, so both are checked after
    // a change made directly and after one coming from the page.
    own->SetFontStyle(TzmoDMPFontStyles{fsxItalic});
    EXPECT_FALSE(own->GetParentFont());
    EXPECT_EQ(own->GetFont()->GetStyle(), TFontStyles{fsItalic});
    Page->SetFontStyle(TzmoDMPFontStyles{fsxBold});
    EXPECT_EQ(memo->GetFont()->GetStyle(), TFontStyles{fsBold});
    EXPECT_EQ(memo->GetFontStyle(), TzmoDMPFontStyles{fsxBold});
    EXPECT_TRUE(memo->GetParentFont());
    EXPECT_EQ(own->GetFontStyle(), TzmoDMPFontStyles{fsxItalic});
    // Objects made later on the page, as a template loads them, take its style.
    auto* later = new TzmoDMPMemoView(band);
    EXPECT_EQ(later->GetFontStyle(), TzmoDMPFontStyles{fsxBold});
    EXPECT_EQ(later->GetFont()->GetStyle(), TFontStyles{fsBold});
    EXPECT_EQ((new TzmoDMPLineView(band))->GetFontStyle(), TzmoDMPFontStyles{fsxBold});

    // Ten columns are wide enough for the longest line, "three", so the calculated width has to
    // cover at least five cells.
    memo->SetWidth(96);
    memo->SetText(QStringLiteral("one\r\ntwo\r\nthree"));
    const Extended height = memo->CalcHeight();
    const Extended width = memo->CalcWidth();
    EXPECT_GT(height, 0);
    // Dividing by the cell size and comparing with the nearest whole number shows that the result
    // is a whole count of rows or columns, without fixing which count.
    EXPECT_NEAR(height / jq1CharY, std::round(height / jq1CharY), 1e-9);
    EXPECT_NEAR(width / jq1CharX, std::round(width / jq1CharX), 1e-9);
    EXPECT_GE(width, 5 * jq1CharX);
}

TEST_F(DotMatrix, MemoFrameAroundItsCells)
{
    auto* memo = new TzmoDMPMemoView(Page);
    // The bounds begin at column 10 and row 2, which leaves room on the bitmap for a frame drawn
    // outside them.
    memo->SetBounds(96, 34, 96, 34);
    memo->GetFrame()->SetTyp(TzmoFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    memo->GetFrame()->SetColor(clBlack);
    TBitmap bitmap;
    bitmap.SetSize(300, 120);
    bitmap.GetCanvas()->GetBrush()->SetColor(clWhite);
    bitmap.GetCanvas()->FillRect(Rect(0, 0, 300, 120));
    memo->Draw(bitmap.GetCanvas(), 1, 1, 0, 0);
    // Half a cell (4.8 and 8.5 pixels) outside the memo's bounds.
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(140, 26), clBlack); // top: 34 - 8.5, rounded
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(91, 50), clBlack);  // left: 96 - 4.8
    // These two points lie on the memo's own edges, where an ordinary frame would run; they must
    // stay background.
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(140, 34), clWhite);
    EXPECT_EQ(bitmap.GetCanvas()->GetPixel(96, 50), clWhite);
}

TEST_F(DotMatrix, DiffOfStyleAndCommand)
{
    // Without a parent there is no page style to inherit, so the two objects differ only in what
    // is set here. The style set is written as the sum of its members' bits, and an equal style is
    // left out.
    TzmoDMPLineView a(nullptr), b(nullptr);
    a.SetFontStyle(TzmoDMPFontStyles{fsxBold, fsx15cpi}); // 1 + 256
    EXPECT_TRUE(a.Diff(&b).endsWith(QStringLiteral(" FontStyle=\"257\""))) << a.Diff(&b).toStdString();
    b.SetFontStyle(a.GetFontStyle());
    EXPECT_FALSE(a.Diff(&b).contains(QStringLiteral("FontStyle")));

    TzmoDMPMemoView m(nullptr), n(nullptr);
    m.SetFontStyle(TzmoDMPFontStyles{fsxUnderline, fsxWide}); // 4 + 64
    EXPECT_TRUE(m.Diff(&n).endsWith(QStringLiteral(" FontStyle=\"68\""))) << m.Diff(&n).toStdString();

    TzmoDMPCommand c(nullptr), d(nullptr);
    // The hex escape ends at the @, which is not a hex digit. The quote and the angle bracket
    // would break an XML attribute if they were written as they are.
    c.Command = QStringLiteral("\x1B@<\"");
    EXPECT_TRUE(c.Diff(&d).endsWith(QStringLiteral(" Command=\"") + zmoStrToXML(c.Command) + u'"'))
        << c.Diff(&d).toStdString();
    EXPECT_NE(zmoStrToXML(c.Command), c.Command); // the escape travels as a reference
    d.Command = c.Command;
    EXPECT_FALSE(c.Diff(&d).contains(QStringLiteral("Command")));
}

TEST_F(DotMatrix, PaletteEntries)
{
    // The registry is shared by the whole process, so it is emptied first to make sure the entries
    // found come from this initialisation.
    zmoFreeObjects();
    zmoDMPClassInitialization();
    const struct {
        TClass Class;
        Integer Image;
    } entries[] = {{TzmoDMPMemoView::StaticClass(), 2},
                   {TzmoDMPLineView::StaticClass(), 5},
                   {TzmoDMPCommand::StaticClass(), 21}};
    for (const auto& e : entries) {
        const TzmoObjectItem* item = zmoObjects()->Find(e.Class);
        // A fatal check, because the lines after it dereference the item.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Pages, 8);
        EXPECT_EQ(item->ButtonImageIndex, e.Image);
        EXPECT_EQ(item->Flags, 0);
        EXPECT_EQ(item->ButtonBmp, nullptr);
        EXPECT_TRUE(item->CategoryName.isEmpty());
    }
    // The page has no row in the table above, yet its class must be found by name after the same
    // initialisation.
    EXPECT_EQ(GetClass(QStringLiteral("TzmoDMPPage")), TzmoDMPPage::StaticClass());
    zmoFreeObjects();
}
