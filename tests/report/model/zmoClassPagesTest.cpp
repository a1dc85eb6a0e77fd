/*
 * Checks how report pages work out their geometry: paper tables, orientation, margins, columns,
 * band alignment, background drawing and the link from a subreport to its page. Paper sizes and
 * margins are in millimetres while page and band bounds are in pixels, so the expected values go
 * through jq01cm. Pages stand on the stack or under a stack report, without a fixture. Drawing is
 * judged by recorded text calls or by pixels read back. One test replaces the process-wide printer
 * list and must put it back before it ends.
 */
#include "zmoClass.h"

#include "GuiDriver.h"
#include "Math.h"
#include "WinGdi.h"
#include "zmoPrinter.h"
#include "zmorcClass.h"

#include <gtest/gtest.h>

TEST(ReportPaper, TableSizes)
{
    Extended width = -1, height = -1;
    EXPECT_TRUE(zmoLookupPaperSize(9, width, height));
    EXPECT_EQ(width, 210);
    EXPECT_EQ(height, 297);
    EXPECT_TRUE(zmoLookupPaperSize(26, width, height));
    EXPECT_EQ(height, 1117.6L);
    // An unknown number must return false and leave the caller's value alone, which is why the
    // width is reset to -1 first. 256 belongs here too, as it marks a custom size and has no table
    // entry.
    for (Integer missing : {0, 48, 49, 69, 256}) {
        width = height = -1;
        EXPECT_FALSE(zmoLookupPaperSize(missing, width, height)) << missing;
        EXPECT_EQ(width, -1);
    }
}

TEST(ReportPage, PaperAndDimensions)
{
    TzmoReportPage page(nullptr);
    EXPECT_EQ(page.GetPaperSize(), 9);
    EXPECT_EQ(page.GetPaperWidth(), 210);
    EXPECT_EQ(page.GetWidth(), Extended(Round(210 * jq01cm)));
    EXPECT_EQ(page.GetHeight(), Extended(Round(297 * jq01cm)));
    EXPECT_EQ(page.LeftMargin, 0);
    EXPECT_EQ(page.Bin, 7);
    EXPECT_TRUE(page.PrintIfEmpty);
    EXPECT_EQ(page.NameStem(), QStringLiteral("Page"));

    // A width set by hand turns the paper size into 256 and is kept to eight decimals, so
    // 100.123456789 becomes 100.12345679.
    page.SetPaperWidth(100.123456789L);
    EXPECT_EQ(page.GetPaperSize(), 256);
    EXPECT_EQ(page.GetPaperWidth(), 100.12345679L);
    const Extended width = page.GetWidth();
    // Choosing 256 again has no table size to apply, so the custom dimensions must survive it.
    page.SetPaperSize(256);
    EXPECT_EQ(page.GetPaperWidth(), 100.12345679L);
    EXPECT_EQ(page.GetWidth(), width);

    // With landscape already set, a table size is applied with its sides swapped: 148 x 210
    // becomes 210 x 148.
    page.SetOrientation(poLandscape);
    page.SetPaperSize(11); // A5 turned
    EXPECT_EQ(page.GetPaperWidth(), 210);
    EXPECT_EQ(page.GetPaperHeight(), 148);
}

TEST(ReportPage, OrientationTurnsTheMargins)
{
    TzmoReportPage page(nullptr);
    page.LeftMargin = 10;
    page.RightMargin = 20;
    page.TopMargin = 30;
    page.BottomMargin = 40;
    // The margins turn with the sheet: left takes the old top (30), right the old bottom (40), top
    // the old right (20) and bottom the old left (10). Going back to portrait must apply the
    // inverse turn, not the same one again.
    page.SetOrientation(poLandscape);
    EXPECT_EQ(page.GetPaperWidth(), 297);
    EXPECT_EQ((std::vector<Extended>{page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin}),
              (std::vector<Extended>{30, 40, 20, 10}));
    page.SetOrientation(poLandscape); // no change
    EXPECT_EQ(page.LeftMargin, 30);
    page.SetOrientation(poPortrait);
    EXPECT_EQ((std::vector<Extended>{page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin}),
              (std::vector<Extended>{10, 20, 30, 40}));
    EXPECT_EQ(page.GetWidth(), Extended(Round(210 * jq01cm)));
}

TEST(ReportPage, Columns)
{
    TzmoReportPage page(nullptr);
    page.LeftMargin = 10;
    page.RightMargin = 10;
    page.SetColumns(3);
    // The width is (210 - 10 - 10) / 3 mm. Positions are kept as text and count from the left
    // margin, so the first is 0 and not 10.
    EXPECT_NEAR(double(page.ColumnWidth), 63.3333, 1e-4);
    ASSERT_EQ(page.GetColumnPositions()->GetCount(), 3);
    EXPECT_EQ(page.GetColumnPositions()->GetStrings(0), QStringLiteral("0"));
    EXPECT_EQ(page.GetColumnPositions()->GetStrings(1), FloatToStr(page.ColumnWidth));
    EXPECT_EQ(page.GetColumnPositions()->GetStrings(2), FloatToStr(2 * page.ColumnWidth));
    const Extended columnWidth = page.ColumnWidth;
    // Zero columns empties the positions but leaves the last column width standing.
    page.SetColumns(0);
    EXPECT_EQ(page.GetColumnPositions()->GetCount(), 0);
    EXPECT_EQ(page.ColumnWidth, columnWidth);
}

TEST(ReportPage, BandsAlignWithinThePrintableArea)
{
    TzmoReportPage page(nullptr);
    page.LeftMargin = page.RightMargin = 10;
    page.TopMargin = page.BottomMargin = 20;
    auto* title = new TzmoReportTitle(&page);
    title->SetBounds(0, 0, 5, 30);
    auto* vertical = new TzmoMasterData(&page);
    vertical->SetVertical(true);
    vertical->SetBounds(0, 40, 50, 5);
    // The memo is placed against the right edge of its band, which starts 5 wide. The expected
    // left edge therefore holds only if the title is stretched to the printable width before its
    // memo is aligned.
    auto* memo = new TzmoView(title);
    memo->SetBounds(0, 0, 20, 10);
    memo->SetAlign(baRight);
    page.AlignChildren();
    const Extended printableWidth = 190 * jq01cm;
    EXPECT_NEAR(double(title->GetWidth()), double(printableWidth), 1e-9);
    EXPECT_NEAR(double(vertical->GetHeight()), double(257 * jq01cm - 40), 1e-9);
    EXPECT_NEAR(double(memo->GetLeft()), double(printableWidth - 20), 1e-9);
    EXPECT_EQ(page.GetWidth(), Extended(Round(210 * jq01cm))); // the paper size again

    // The search accepts descendants, so asking for a data band finds the master data band.
    EXPECT_EQ(page.FindBand(TzmoDataBand::StaticClass()), vertical);
    EXPECT_EQ(page.FindBand(TzmoGroupHeader::StaticClass()), nullptr);
}

TEST(ReportPage, SubreportLinksAndOtherPages)
{
    TzmoReport report(nullptr);
    auto* page = new TzmoReportPage(&report);
    auto* inner = new TzmoReportPage(&report);
    auto* band = new TzmoMasterData(page);
    auto* sub = new TzmoSubreport(band);
    EXPECT_FALSE(inner->IsSubReport());
    sub->SetPage(inner);
    EXPECT_TRUE(inner->IsSubReport());
    EXPECT_EQ(sub->GetPage(), inner);
    EXPECT_EQ(sub->GetColor(), TColor(0xC0C0C0));
    EXPECT_EQ(sub->GetFrame()->GetTyp().Mask(), 15u);
    EXPECT_FALSE(sub->ObjectStyle.Contains(csoCopyToPreview));
    EXPECT_EQ(sub->GetFont()->GetName(), QStringLiteral("Tahoma"));

    // Drawn as a silver framed box with its name inside the top-left corner.
    sub->SetName(QStringLiteral("SubReport1"));
    sub->SetBounds(10, 5, 80, 30);
    TBitmap paper;
    paper.SetSize(120, 60);
    {
        // The name starts 2 pixels inside the box on both axes: (10 + 2, 5 + 2) at scale 1.
        TGdiCallRecorder recorder;
        sub->Draw(paper.GetCanvas(), 1, 1, 0, 0);
        const std::vector<TGdiCall> runs = recorder.Of(TGdiCall::TextRun);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].Text, QStringLiteral("SubReport1"));
        EXPECT_EQ(runs[0].From, TPoint(12, 7));
    }
    EXPECT_EQ(paper.GetCanvas()->GetPixel(60, 30), TColor(0xC0C0C0));
    // Freeing the subreport must also drop its link, or the inner page would go on counting as a
    // subreport.
    delete sub;
    EXPECT_FALSE(inner->IsSubReport());

    TzmoDataPage data(nullptr);
    EXPECT_EQ(data.GetWidth(), 1000);
    EXPECT_EQ(data.GetHeight(), 1000);
    EXPECT_EQ(report.PagesCount(), 2);
}

TEST(ReportPage, DefaultsComeFromTheCurrentPrinter)
{
    zmorcClassInitialization();
    // Freeing the printers after swapping the device list makes the next zmoPrinters() call build
    // from the empty list. The same two steps at the end bring the real list back for later tests.
    SetPrinterDevicesForTesting([] { return TPrinterDeviceList{}; });
    zmoFreePrinters();
    zmoPrinters()->Printer()->SetViewParams(11, 0, 0, poLandscape); // A5 turned
    TzmoReportPage page(nullptr);
    page.SetDefaults();
    EXPECT_EQ((std::vector<Extended>{page.LeftMargin, page.RightMargin, page.TopMargin, page.BottomMargin}),
              (std::vector<Extended>{10, 10, 10, 10}));
    EXPECT_EQ(page.GetPaperSize(), 11);
    EXPECT_EQ(page.GetOrientation(), poLandscape);
    EXPECT_EQ(page.GetPaperWidth(), 210);
    EXPECT_EQ(page.GetPaperHeight(), 148);
    EXPECT_EQ(page.GetWidth(), Extended(Round(210 * jq01cm)));
    SetPrinterDevicesForTesting(nullptr);
    zmoFreePrinters();
}

TEST(ReportPage, BackgroundPictureFillsThePrintableArea)
{
    TGuiDriver driver;
    TzmoReportPage page(nullptr);
    page.SetPaperWidth(20);
    page.SetPaperHeight(15);
    page.LeftMargin = page.TopMargin = 2;
    page.RightMargin = page.BottomMargin = 3;
    TBitmap red;
    // A picture of 2 x 2 pixels can reach the far corner of the area only by being stretched.
    red.SetSize(2, 2);
    red.GetCanvas()->GetBrush()->SetColor(clRed);
    red.GetCanvas()->FillRect(Rect(0, 0, 2, 2));
    page.GetBackPicture()->Assign(&red);
    EXPECT_EQ(page.GetColor(), clTransparent);

    TBitmap paper;
    paper.SetSize(100, 100);
    paper.GetCanvas()->GetBrush()->SetColor(clWhite);
    paper.GetCanvas()->FillRect(Rect(0, 0, 100, 100));
    page.DrawBackground(paper.GetCanvas(), 1, 1, 10, 20);
    // From (10 + 2 mm, 20 + 2 mm) over 15 x 10 mm, the picture stretched.
    const int left = 10 + Round(2 * jq01cm), top = 20 + Round(2 * jq01cm);
    const int right = left + Round(15 * jq01cm), bottom = top + Round(10 * jq01cm);
    // The samples lie a pixel or two off the edges, inside for red and outside for white, so
    // rounding at the border does not decide the result.
    EXPECT_EQ(paper.GetCanvas()->GetPixel(left + 1, top + 1), clRed);
    EXPECT_EQ(paper.GetCanvas()->GetPixel(right - 2, bottom - 2), clRed);
    EXPECT_EQ(paper.GetCanvas()->GetPixel(left - 2, top + 5), clWhite);
    EXPECT_EQ(paper.GetCanvas()->GetPixel(right + 2, top + 5), clWhite);
    EXPECT_EQ(paper.GetCanvas()->GetPixel(left + 5, bottom + 2), clWhite);
}
