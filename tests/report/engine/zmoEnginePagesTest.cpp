// The engine's page frame: titles, page headers and footers, report pages
// that continue or renumber, endless pages, page and band columns and
// keep-together blocks, over rows of a SQLite table.
#include "EngineFixture.h"

#include "zmoUtils.h"

namespace {

// The tests lay out bands, run the report and check where each band landed on the prepared pages.
// Printed tops follow from the heights of the bands above, not from the design tops given to
// AddBand. Dumped pages and lines count from 0.
class EnginePages : public TEngineFixture {
protected:
    // Page1: optional page header (30), master band (RowHeight) over the
    // rows of t, page footer (30) with the page number.
    TzmoReportPage* Build(Integer Rows, Extended RowHeight, const String& PageName = QStringLiteral("Page1"),
                          const String& Suffix = QStringLiteral("1"))
    {
        // The table and query are made on the first call alone. A second call in the same test
        // shares that dataset, and its Rows argument then has no effect.
        if (!rows) {
            FillRows(Rows);
            rows = Query(QStringLiteral("Rows"), QStringLiteral("SELECT * FROM t ORDER BY no"));
        }
        TzmoReportPage* page = AddPage(PageName);
        master = AddMaster(page, QStringLiteral("MasterData") + Suffix, 100, RowHeight, rows);
        AddMemo(master, QStringLiteral("No") + Suffix, 0, 0, QStringLiteral("[Rows.\"no\"]"));
        pageFooter = AddBand<TzmoPageFooter>(page, QStringLiteral("PageFooter") + Suffix, 900, 30);
        // This memo is the footer's first object; a later test reaches it as Objects()[0] to
        // change its text.
        AddMemo(pageFooter, QStringLiteral("PageNo") + Suffix, 0, 0, QStringLiteral("[Page#]"));
        return page;
    }
    // The printable height of an A4 page with 10 mm margins.
    static Extended PrintableHeight() { return 297 * jq01cm - 10 * jq01cm - 10 * jq01cm; }
    // Rows of Height that fit below Top above a footer of FooterHeight.
    static Integer RowsThatFit(Extended Top, Extended Height, Extended FooterHeight)
    {
        Integer count = 0;
        // A row that exactly fills the space left still counts. With Top 0, Height 100 and a
        // footer of 30 the result is ten: at y = 1000 less than 100 is left above the footer.
        for (Extended y = Top; PrintableHeight() - FooterHeight - y >= Height; y += Height)
            ++count;
        return count;
    }

    TzmoDBDataset* rows = nullptr;
    TzmoDataBand* master = nullptr;
    TzmoPageFooter* pageFooter = nullptr;
};

} // namespace

TEST_F(EnginePages, TitleOnceAndPageHeaderOnEveryPageInTheirOrder)
{
    TzmoReportPage* page = Build(30, 100);
    AddBand<TzmoReportTitle>(page, QStringLiteral("Title1"), 0, 40);
    AddBand<TzmoPageHeader>(page, QStringLiteral("PageHeader1"), 50, 30);
    ASSERT_TRUE(Prepare());
    const Integer pages = PageCount();
    ASSERT_GT(pages, 2);
    std::vector<Integer> once(size_t(pages), 0);
    once[0] = 1;
    EXPECT_EQ(PerPage(QStringLiteral("Title1")), once);
    EXPECT_EQ(PerPage(QStringLiteral("PageHeader1")), std::vector<Integer>(size_t(pages), 1));
    EXPECT_EQ(Lines(QStringLiteral("Title1"))[0].Top, 0);
    EXPECT_EQ(Lines(QStringLiteral("PageHeader1"))[0].Top, 40);
    EXPECT_EQ(Lines(QStringLiteral("PageHeader1"))[1].Top, 0);

    // The order decides who stands on top: before, the header printed at 40, the title's height;
    // now the title prints at 30, the header's height.
    page->TitleBeforeHeader = false;
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Lines(QStringLiteral("PageHeader1"))[0].Top, 0);
    EXPECT_EQ(Lines(QStringLiteral("Title1"))[0].Top, 30);
}

// A total restarts after a printed footer, so a footer that is skipped must not restart it. The
// expected sums are built from the row counts the run produced, which keeps the test independent
// of how many rows page 1 takes.
TEST_F(EnginePages, AFooterLeftOffTheFirstPageKeepsItsTotalsRunning)
{
    Build(30, 100);
    pageFooter->PrintOnFirstPage = false;
    AddMemo(pageFooter, QStringLiteral("Sum"), 200, 0, QStringLiteral("[SUM(<Rows.\"amount\">, MasterData1)]"));
    ASSERT_TRUE(Prepare());
    const std::vector<Integer> perPage = PerPage(QStringLiteral("MasterData1"));
    ASSERT_GT(perPage.size(), 2u);
    EXPECT_EQ(PerPage(QStringLiteral("PageFooter1"))[0], 0);
    // Page 2's footer adds up the rows of pages 1 and 2; page 3's only its own.
    QStringList expected;
    Integer first = 1;
    for (size_t page = 0; page < perPage.size(); ++page) {
        const Integer last = first + perPage[page] - 1;
        Integer sum = 0;
        // Index 1 is page 2, whose sum goes back to row 1. If pages 1 and 2 held ten rows each,
        // its text would be 10 * (1 + ... + 20) = 2100, and page 3 would start from row 21.
        for (Integer no = page == 1 ? 1 : first; no <= last; ++no)
            sum += no * 10;
        if (page > 0)
            expected << QString::number(sum);
        first = last + 1;
    }
    EXPECT_EQ(Texts(QStringLiteral("Sum")), expected);
}

TEST_F(EnginePages, ASecondReportPageContinuesOrRenumbers)
{
    Build(3, 100, QStringLiteral("Page1"), QStringLiteral("1"));
    // The second Build overwrites pageFooter, so the first page's footer is kept here for the text
    // change below.
    TzmoBand* firstFooter = pageFooter;
    TzmoReportPage* second = Build(3, 100, QStringLiteral("Page2"), QStringLiteral("2"));
    // Both report pages now share one sheet: the first page's rows stand at 0, 100 and 200, and
    // the second page's rows go on from 300.
    second->PrintOnPreviousPage = true;
    ASSERT_TRUE(Prepare());
    ASSERT_EQ(PageCount(), 1);
    const std::vector<TDumpLine> firstRows = Lines(QStringLiteral("MasterData1"));
    const std::vector<TDumpLine> secondRows = Lines(QStringLiteral("MasterData2"));
    ASSERT_EQ(secondRows.size(), 3u);
    EXPECT_DOUBLE_EQ(secondRows[0].Top, firstRows.back().Top + 100);

    second->PrintOnPreviousPage = false;
    for (TzmoBand* footer : {firstFooter, static_cast<TzmoBand*>(pageFooter)})
        static_cast<TzmoMemoView*>(footer->Objects()[0])->SetText(QStringLiteral("[Page]"));
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Texts(QStringLiteral("PageNo2")), QStringList{"2"});
    // The second page's number drops from 2 to 1 while the first page still prints 1.
    second->ResetPageNumbers = true;
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Texts(QStringLiteral("PageNo1")), QStringList{"1"});
    EXPECT_EQ(Texts(QStringLiteral("PageNo2")), QStringList{"1"});
}

TEST_F(EnginePages, AnEndlessPageIsAsTallAsItsContent)
{
    TzmoReportPage* page = Build(40, 100);
    page->EndlessHeight = true;
    ASSERT_TRUE(Prepare());
    ASSERT_EQ(PageCount(), 1);
    EXPECT_EQ(PerPage(QStringLiteral("MasterData1")), std::vector<Integer>{40});
    auto* store = dynamic_cast<TzmoPreviewPages*>(report->PreviewPages());
    // Forty rows of 100 and the footer of 30 make 4030, and the paper adds a 10 mm margin at both
    // ends. GetPaperHeight is in millimetres, hence the factor jq01cm.
    const Extended content = 40 * 100 + 30;
    EXPECT_NEAR(double(store->TemplatePages(0)->GetPaperHeight() * jq01cm),
                double(10 * jq01cm + content + 10 * jq01cm), 0.01);
    EXPECT_NEAR(Lines(QStringLiteral("PageFooter1"))[0].Top, 40 * 100, 0.01);
}

TEST_F(EnginePages, PageColumnsStartBelowThePageHeaderWithTheirHeaders)
{
    TzmoReportPage* page = Build(30, 100);
    page->SetColumns(2);
    AddBand<TzmoPageHeader>(page, QStringLiteral("PageHeader1"), 10, 30);
    AddBand<TzmoColumnHeader>(page, QStringLiteral("ColumnHeader1"), 50, 20);
    auto* header = AddBand<TzmoHeader>(page, QStringLiteral("Header1"), 80, 25);
    // The flag has to work for a new column as well: the header is expected again at the top of
    // column two on the same page.
    header->ReprintOnNewPage = true;
    ASSERT_TRUE(Prepare());
    // Column positions are kept as strings in millimetres, while the dumped lines are in scaled
    // units. Index 1 is the second column.
    const double second = zmoStrToFloat(page->GetColumnPositions()->GetStrings(1)) * jq01cm;
    const std::vector<TDumpLine> columnHeaders = Lines(QStringLiteral("ColumnHeader1"));
    const std::vector<TDumpLine> headers = Lines(QStringLiteral("Header1"));
    ASSERT_GE(columnHeaders.size(), 2u);
    ASSERT_GE(headers.size(), 2u);
    EXPECT_EQ(columnHeaders[0].Top, 30);
    EXPECT_EQ(columnHeaders[1].Page, 0);
    EXPECT_NEAR(columnHeaders[1].Left, second, 0.001);
    EXPECT_EQ(columnHeaders[1].Top, 30);
    EXPECT_NEAR(headers[1].Left, second, 0.001);
    EXPECT_EQ(headers[1].Top, 50);
    // The first row of the second column follows its headers.
    const Integer inFirstColumn = RowsThatFit(75, 100, 30);
    // Rows count from 0, so the number that fits in column one is also the index of the first row
    // in column two. The top of 75 is 30 + 20 + 25, the three headers above it.
    const TDumpLine row = Lines(QStringLiteral("MasterData1"))[size_t(inFirstColumn)];
    EXPECT_EQ(row.Page, 0);
    EXPECT_NEAR(row.Left, second, 0.001);
    EXPECT_EQ(row.Top, 75);
}

TEST_F(EnginePages, ColumnsWithoutTheirPositionsFollowTheColumnWidth)
{
    TzmoReportPage* page = Build(30, 100);
    page->SetColumns(3);
    // One position is left for three columns, so columns two and three must be placed at one and
    // two times ColumnWidth.
    page->GetColumnPositions()->SetText(QStringLiteral("0"));
    ASSERT_TRUE(Prepare());
    const Integer perColumn = RowsThatFit(0, 100, 30);
    const std::vector<TDumpLine> rowsOut = Lines(QStringLiteral("MasterData1"));
    ASSERT_GT(Integer(rowsOut.size()), 2 * perColumn);
    EXPECT_NEAR(rowsOut[size_t(perColumn)].Left, page->ColumnWidth * jq01cm, 0.001);
    EXPECT_NEAR(rowsOut[size_t(2 * perColumn)].Left, 2 * page->ColumnWidth * jq01cm, 0.001);
    EXPECT_EQ(rowsOut[size_t(2 * perColumn)].Page, 0);
}

TEST_F(EnginePages, ADataBandWithThreeColumnsPlacesRecordsSideBySide)
{
    Build(7, 20);
    master->SetColumns(3);
    master->SetColumnWidth(200);
    master->Stretched = true;
    // Row 2 grows taller than its neighbours.
    auto* tall = AddMemo(master, QStringLiteral("Tall"), 100, 0, String(), 10);
    tall->StretchMode = smActualHeight;
    // The handler sets the text from the current record before the memo prints. Records other than
    // 2 get an empty text, so just one cell grows.
    report->OnBeforePrint = [&](TzmoReportComponent* Object) {
        if (Object == tall)
            tall->SetText(rows->Value(QStringLiteral("no")).AsInteger() == 2 ? QStringLiteral("a\r\nb\r\nc\r\nd")
                                                                             : String());
    };
    ASSERT_TRUE(Prepare());
    const std::vector<TDumpLine> out = Lines(QStringLiteral("MasterData1"));
    ASSERT_EQ(out.size(), 7u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].Top, 0) << i;
        EXPECT_EQ(out[i].Left, 200.0 * double(i)) << i;
    }
    EXPECT_GT(out[1].Height, out[0].Height);
    EXPECT_EQ(out[3].Left, 0);
    // The next line starts below the tallest record of the line above: record 4 stands under
    // record 1 but takes its top from the height of record 2.
    EXPECT_DOUBLE_EQ(out[3].Top, out[1].Height);
}

TEST_F(EnginePages, AKeptBlockMovesWithItsOutlineAndAnchorsAndLeavesThePageTotals)
{
    // Groups of four rows of 90, header and footer 20, below a page header
    // of 30: the third group's header and first row fit on page 1, its
    // second row does not.
    TzmoReportPage* page = Build(12, 90);
    AddBand<TzmoPageHeader>(page, QStringLiteral("PageHeader1"), 10, 30);
    // Integer division gives rows 1 to 4 the group "0", rows 5 to 8 "1" and rows 9 to 12 "2".
    Exec(QStringLiteral("UPDATE t SET grp = CAST((no - 1) / 4 AS TEXT)"));
    auto* group = AddBand<TzmoGroupHeader>(page, QStringLiteral("GroupHeader1"), 70, 20);
    group->Condition = QStringLiteral("<Rows.\"grp\">");
    // Two groups take 2 * (20 + 360 + 20) = 800 and end at 830. The third header and row 9 reach
    // 940, and row 10 would need 1030, so the block that has begun must move to page 2 as a whole.
    group->KeepTogether = true;
    AddBand<TzmoGroupFooter>(page, QStringLiteral("GroupFooter1"), 300, 20);
    master->OutlineText = QStringLiteral("<Rows.\"no\">");
    AddMemo(pageFooter, QStringLiteral("Sum"), 200, 0, QStringLiteral("[SUM(<Rows.\"amount\">, MasterData1)]"));
    report->OnBeforePrint = [this](TzmoReportComponent* Object) {
        if (Object == master)
            report->PreviewPages()->AddAnchor(QStringLiteral("row") + rows->Value(QStringLiteral("no")).AsString());
    };
    ASSERT_TRUE(Prepare());
    ASSERT_EQ(PageCount(), 2);
    EXPECT_EQ(PerPage(QStringLiteral("MasterData1")), (std::vector<Integer>{8, 4}));
    EXPECT_EQ(PerPage(QStringLiteral("GroupHeader1")), (std::vector<Integer>{2, 1}));
    const TDumpLine movedHeader = Lines(QStringLiteral("GroupHeader1"))[2];
    EXPECT_EQ(movedHeader.Top, 30);
    EXPECT_EQ(Lines(QStringLiteral("MasterData1"))[8].Top, 50);
    EXPECT_EQ(Lines(QStringLiteral("MasterData1"))[9].Top, 140);
    // Rows 1 .. 8 only.
    EXPECT_EQ(Texts(QStringLiteral("Sum"))[0], QString::number(360));

    TzmoCustomOutline* outline = report->PreviewPages()->Outline();
    String text;
    Integer outlinePage = -1;
    Integer top = -1;
    // Item 8 is the ninth entry, and the outline's pages count from 0 too. The expected top of 30
    // is where the moved block starts, not row 9's own top of 50.
    outline->ReadItem(8, text, outlinePage, top);
    EXPECT_EQ(text, QStringLiteral("9"));
    EXPECT_EQ(outlinePage, 1);
    EXPECT_EQ(top, 30);
    // Anchor pages count from 1, so 2 here is the same page as the outline's 1. Row 8 belongs to a
    // block that stayed.
    EXPECT_EQ(report->PreviewPages()->GetAnchorPage(QStringLiteral("row9")), 2);
    EXPECT_EQ(report->PreviewPages()->GetAnchorPage(QStringLiteral("row8")), 1);
}

TEST_F(EnginePages, AKeptFooterTakesTheLastRecordAndItsTotalsAlong)
{
    // Ten rows of 100 fill the page above the page footer; the band's footer
    // does not fit after them.
    const Integer rowsOnPage = RowsThatFit(0, 100, 30);
    Build(rowsOnPage, 100);
    master->KeepFooter = true;
    AddBand<TzmoFooter>(report->FindObject(QStringLiteral("Page1")), QStringLiteral("Footer1"), 300, 50);
    AddMemo(pageFooter, QStringLiteral("Sum"), 200, 0, QStringLiteral("[SUM(<Rows.\"amount\">, MasterData1)]"));
    ASSERT_TRUE(Prepare());
    ASSERT_EQ(PageCount(), 2);
    // With ten rows, page 1 keeps nine, and page 2 holds record 10 at 0 with the footer below it
    // at 100.
    EXPECT_EQ(PerPage(QStringLiteral("MasterData1")), (std::vector<Integer>{rowsOnPage - 1, 1}));
    EXPECT_EQ(PerPage(QStringLiteral("Footer1")), (std::vector<Integer>{0, 1}));
    EXPECT_EQ(Lines(QStringLiteral("Footer1"))[0].Top, 100);
    const Integer last = rowsOnPage * 10;
    // The moved record must leave the first total and enter the second: for ten rows that is 5 * 9
    // * 10 = 450 and then 100. Counted where it was first placed, it would make the first sum 550.
    EXPECT_EQ(Texts(QStringLiteral("Sum")),
              (QStringList{QString::number(5 * (rowsOnPage - 1) * rowsOnPage), QString::number(last)}));
}
