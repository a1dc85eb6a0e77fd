// Subreports after a band and on it, and vertical bands running across the
// page, over rows of a SQLite table.
#include "EngineFixture.h"

namespace {

// Each subreport gets a page, a query and a data band of its own, with names built from the
// subreport's name. The tests find the printed lines again through those names: Sub yields
// SubPage, SubRows, SubData and SubNo.
class EngineSub : public TEngineFixture {
protected:
    void SetUp() override
    {
        TEngineFixture::SetUp();
        FillRows(30);
        page = AddPage(QStringLiteral("Page1"));
    }
    TzmoDBDataset* Rows(const String& Name, Integer Count)
    {
        // Count is the highest record number let through, so 0 gives an empty data set, which the
        // vertical footer test relies on. The ordering makes the printed sequence predictable.
        return Query(Name, QStringLiteral("SELECT * FROM t WHERE no <= %1 ORDER BY no").arg(Count));
    }
    // A subreport on Band at Left, Top whose page lists Count rows in
    // bands of Height.
    TzmoSubreport* AddSubreport(TzmoBand* Band, const String& Name, Extended Left, Extended Top, Integer Count,
                                Extended Height)
    {
        TzmoReportPage* subPage = AddPage(Name + QStringLiteral("Page"));
        TzmoDBDataset* items = Rows(Name + QStringLiteral("Rows"), Count);
        TzmoDataBand* band = AddMaster(subPage, Name + QStringLiteral("Data"), 0, Height, items);
        AddMemo(band, Name + QStringLiteral("No"), 0, 0, u'[' + items->GetUserName() + QStringLiteral(".\"no\"]"));
        auto* subreport = new TzmoSubreport(Band);
        subreport->SetName(Name);
        subreport->SetBounds(Left, Top, 200, 20);
        subreport->SetPage(subPage);
        return subreport;
    }
    // Rows of Height that fit from Top down to the bottom of a page
    // without footer.
    static Integer RowsThatFit(Extended Top, Extended Height)
    {
        // The sheet is 297 high and loses 10 at the top and 10 at the bottom, which leaves 277
        // times jq01cm for rows.
        const Extended pageHeight = 297 * jq01cm - 10 * jq01cm - 10 * jq01cm;
        Integer count = 0;
        // A row that ends exactly at the bottom still counts. Height must be above zero, because
        // otherwise y never advances and the loop does not end.
        for (Extended y = Top; pageHeight - y >= Height; y += Height)
            ++count;
        return count;
    }

    TzmoReportPage* page = nullptr;
};

} // namespace

TEST_F(EngineSub, ASubreportOverTwoPagesLeavesTheOutputBelowItsLastBand)
{
    TzmoDataBand* master = AddMaster(page, QStringLiteral("MasterData1"), 100, 40, Rows(QStringLiteral("One"), 1));
    AddSubreport(master, QStringLiteral("Sub"), 100, 10, 30, 50);
    AddBand<TzmoReportSummary>(page, QStringLiteral("Summary1"), 300, 20);
    ASSERT_TRUE(Prepare());
    ASSERT_EQ(PageCount(), 2);
    // The subreport starts 10 below the top of its master, which is the first band on the page, so
    // the first page has 10 less room for rows.
    const Integer onFirst = RowsThatFit(10, 50);
    EXPECT_EQ(PerPage(QStringLiteral("SubData")), (std::vector<Integer>{onFirst, 30 - onFirst}));
    const std::vector<TDumpLine> items = Lines(QStringLiteral("SubData"));
    EXPECT_EQ(items[0].Left, 100);
    EXPECT_EQ(items[0].Top, 10);
    // Index onFirst is the first row on the second page. It keeps the subreport's left edge of 100
    // but starts at 0, as the offset of 10 applies to the first page alone.
    EXPECT_EQ(items[size_t(onFirst)].Left, 100);
    EXPECT_EQ(items[size_t(onFirst)].Top, 0);
    const TDumpLine summary = Lines(QStringLiteral("Summary1"))[0];
    // Pages count from 0 here, so this is the second page. The summary has to return to the left
    // edge 0 and stand right below the rows that were carried over.
    EXPECT_EQ(summary.Page, 1);
    EXPECT_EQ(summary.Left, 0);
    EXPECT_DOUBLE_EQ(summary.Top, (30 - onFirst) * 50.0);
}

TEST_F(EngineSub, OutputContinuesAfterTheSubreportThatEndedFurthestDown)
{
    TzmoDataBand* master = AddMaster(page, QStringLiteral("MasterData1"), 100, 40, Rows(QStringLiteral("One"), 1));
    AddSubreport(master, QStringLiteral("Long"), 0, 10, 6, 50);
    // Short is added last but ends at 10 + 2 * 50 = 110, while Long ends at 310. The summary at
    // 310 shows that the lowest end decides, not the subreport added last.
    AddSubreport(master, QStringLiteral("Short"), 300, 10, 2, 50);
    AddBand<TzmoReportSummary>(page, QStringLiteral("Summary1"), 300, 20);
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Lines(QStringLiteral("LongData")).size(), 6u);
    EXPECT_EQ(Lines(QStringLiteral("ShortData"))[1].Left, 300);
    EXPECT_EQ(Lines(QStringLiteral("Summary1"))[0].Top, 10 + 6 * 50);
}

TEST_F(EngineSub, ASubreportOnItsParentMakesAStretchedBandAsTallAsItsContent)
{
    TzmoDataBand* master = AddMaster(page, QStringLiteral("MasterData1"), 100, 40, Rows(QStringLiteral("One"), 1));
    master->Stretched = true;
    TzmoSubreport* subreport = AddSubreport(master, QStringLiteral("Sub"), 50, 10, 5, 30);
    subreport->PrintOnParent = true;
    AddBand<TzmoReportSummary>(page, QStringLiteral("Summary1"), 300, 20);
    ASSERT_TRUE(Prepare());
    ASSERT_EQ(PageCount(), 1);
    const TDumpLine band = Lines(QStringLiteral("MasterData1"))[0];
    // Five rows of 30 from 10 down; the last memo is 20 high.
    EXPECT_DOUBLE_EQ(band.Height, 10 + 4 * 30 + 20);
    // The master starts at 0, so its stretched height of 150 is also where the summary begins.
    EXPECT_DOUBLE_EQ(Lines(QStringLiteral("Summary1"))[0].Top, band.Height);
    QStringList texts;
    QList<double> tops;
    for (const TDumpLine& line : Lines())
        if (line.Name == u"TzmoMemoView") {
            texts << line.Text;
            tops << line.Top;
        }
    EXPECT_EQ(texts, (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(tops, (QList<double>{10, 40, 70, 100, 130}));
    // With PrintOnParent the contents go into the master, and the subreport's own data band leaves
    // no line.
    EXPECT_TRUE(Lines(QStringLiteral("SubData")).empty());
}

// A subreport page shown again while it runs, by a subreport on its own
// page or on a page it shows, prints once, where it was reached first.
TEST_F(EngineSub, ASubreportPageIsNotRunAgainInsideItself)
{
    TzmoDataBand* master = AddMaster(page, QStringLiteral("MasterData1"), 100, 40, Rows(QStringLiteral("One"), 1));
    TzmoReportPage* subPage = AddSubreport(master, QStringLiteral("Sub"), 0, 10, 2, 50)->GetPage();
    auto* subBand = dynamic_cast<TzmoBand*>(report->FindObject(QStringLiteral("SubData")));
    AddSubreport(subBand, QStringLiteral("Inner"), 300, 0, 1, 20);
    auto* innerBand = dynamic_cast<TzmoBand*>(report->FindObject(QStringLiteral("InnerData")));
    // Both the band of the running page and the band of the page nested in it get a subreport
    // leading back to subPage. Neither may start it again.
    for (TzmoBand* band : {subBand, innerBand}) {
        auto* back = new TzmoSubreport(band);
        back->CreateUniqueName();
        back->SetBounds(100, 0, 100, 20);
        back->SetPage(subPage);
    }
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Lines(QStringLiteral("SubData")).size(), 2u);
    // Inner lists one row and runs once for each of the two SubData rows, which makes two lines.
    EXPECT_EQ(Lines(QStringLiteral("InnerData")).size(), 2u);
}

namespace {

// A horizontal master band over two rows carrying a vertical header (0 to
// 100) and a vertical data band (100 to 200) across the page.
class EngineVertical : public EngineSub {
protected:
    void Build(Integer Columns)
    {
        host = AddMaster(page, QStringLiteral("MasterData1"), 100, 40, Rows(QStringLiteral("Lines"), 2));
        // Head spans 10 to 90 and Cell 110 to 190, so each lies wholly within one vertical band.
        // Both are created on the host and belong to a column by position alone.
        AddMemo(host, QStringLiteral("Head"), 10, 0, QStringLiteral("head"))->SetWidth(80);
        AddMemo(host, QStringLiteral("Cell"), 110, 0, QStringLiteral("[Cols.\"no\"]"))->SetWidth(80);
        header = AddBand<TzmoHeader>(page, QStringLiteral("VHeader1"), 0, 0);
        header->SetVertical(true);
        header->SetBounds(0, 0, 100, 400);
        // Without the reprint the row headings would appear on the first page only, and the cells
        // on later pages would not start at 110.
        header->ReprintOnNewPage = true;
        vertical = AddMaster(page, QStringLiteral("VData1"), 0, 0, Rows(QStringLiteral("Cols"), Columns));
        vertical->SetVertical(true);
        vertical->SetBounds(100, 0, 100, 400);
    }

    TzmoDataBand* host = nullptr;
    TzmoHeader* header = nullptr;
    TzmoDataBand* vertical = nullptr;
};

} // namespace

TEST_F(EngineVertical, MoreRecordsThanFitAcrossContinueOnTheFollowingPages)
{
    // After the header's 100, the 718 pixels hold six cells of 100. Fifteen records split into 6,
    // 6 and 3, and two host rows double that to 12, 12 and 6.
    Build(15);
    ASSERT_TRUE(Prepare());
    // 718 pixels across: the header and six cells, then again.
    ASSERT_EQ(PageCount(), 3);
    EXPECT_EQ(PerPage(QStringLiteral("MasterData1")), (std::vector<Integer>{2, 2, 2}));
    EXPECT_EQ(PerPage(QStringLiteral("Head")), (std::vector<Integer>{2, 2, 2}));
    EXPECT_EQ(PerPage(QStringLiteral("Cell")), (std::vector<Integer>{12, 12, 6}));
    const std::vector<TDumpLine> cells = Lines(QStringLiteral("Cell"));
    QStringList firstRowOnPage2;
    for (const TDumpLine& cell : cells)
        if (cell.Page == 1 && cell.Top == 0)
            firstRowOnPage2 << cell.Text + u'@' + QString::number(cell.Left);
    EXPECT_EQ(firstRowOnPage2,
              (QStringList{"7@110", "8@210", "9@310", "10@410", "11@510", "12@610"}));
    EXPECT_EQ(Lines(QStringLiteral("MasterData1"))[1].Top, 40);
}

// A run that does not restore the report leaves the cells in the vertical
// band; the next run prints them again.
TEST_F(EngineVertical, ASecondRunWithoutRestoringPrintsTheSamePages)
{
    Build(3);
    ASSERT_TRUE(Prepare());
    const String first = Dump();
    // Three records across two host rows give six cells, and header and cells take 400 pixels, so
    // one page is enough.
    ASSERT_EQ(PerPage(QStringLiteral("Cell")), (std::vector<Integer>{6}));
    ASSERT_TRUE(Prepare());
    EXPECT_EQ(Dump(), first);
}

TEST_F(EngineVertical, AnEmptyVerticalDataSetStillPrintsItsGroupFooters)
{
    // The layout is set up here instead of through Build, because the columns differ: group header
    // 0 to 50, data 50 to 150, group footer 200 to 300. Cell and Closing lie inside the last two.
    host = AddMaster(page, QStringLiteral("MasterData1"), 100, 40, Rows(QStringLiteral("Lines"), 2));
    AddMemo(host, QStringLiteral("Cell"), 60, 0, QStringLiteral("[Cols.\"no\"]"))->SetWidth(80);
    AddMemo(host, QStringLiteral("Closing"), 210, 0, QStringLiteral("end"))->SetWidth(80);
    auto* group = AddBand<TzmoGroupHeader>(page, QStringLiteral("VGroup1"), 0, 0);
    group->SetVertical(true);
    group->SetBounds(0, 0, 50, 400);
    group->Condition = QStringLiteral("<Cols.\"grp\">");
    vertical = AddMaster(page, QStringLiteral("VData1"), 0, 0, Rows(QStringLiteral("Cols"), 0));
    vertical->SetVertical(true);
    vertical->SetBounds(50, 0, 100, 400);
    auto* footer = AddBand<TzmoGroupFooter>(page, QStringLiteral("VGroupFooter1"), 0, 0);
    footer->SetVertical(true);
    footer->SetBounds(200, 0, 100, 400);
    ASSERT_TRUE(Prepare());
    // The footer prints once for each of the two host rows, although no record ever opened the
    // group.
    EXPECT_EQ(Texts(QStringLiteral("Closing")), (QStringList{"end", "end"}));
    EXPECT_TRUE(Lines(QStringLiteral("Cell")).empty());
}
