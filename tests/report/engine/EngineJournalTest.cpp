// The cash journal's printout as its template lays it out: an A4 page, a
// table header over the rows, one band per journal row and the page number
// at the foot. Page counts, rows per page and footers follow from the band
// heights and the printable height, for row counts on both sides of the
// first two page breaks.
#include "EngineFixture.h"

namespace {

// Lays out a cash journal report in code, prepares it over a table of generated rows, and compares
// the prepared pages with counts worked out from the band heights. Build fills the table and
// places the bands, Memo and Shape put the views on them, and RowsFrom gives the number of rows
// that fit below a starting height. The tests then read the result back by band or memo name. The
// height constants feed both the layout and the expected counts, so a changed height moves both
// together.
constexpr Extended HeaderHeight = 71.8111L;
constexpr Extended RowHeight = 30.2362L;
constexpr Extended FooterHeight = 22.6772L;
constexpr Extended BandWidth = 718.1107L;

class EngineJournal : public TEngineFixture {
protected:
    // Rows may be 0: the table and the layout are then still made, but no row is inserted. It
    // creates the table and the named objects each time, so a second call needs a fresh fixture.
    void Build(Integer Rows)
    {
        Exec(QStringLiteral("CREATE TABLE journal (序号 INTEGER, 日期 TEXT, 摘要 TEXT, 收入金额 REAL, 支出金额 REAL, "
                            "余额 REAL)"));
        // The day is 1 + i % 28, padded to two digits, so it stays within 01 to 28: row 1 gets 02
        // and row 28 gets 01. Income and balance are both i * 100, and the summary ends in the row
        // number, which the test uses to recognise the last row.
        for (Integer i = 1; i <= Rows; ++i)
            Exec(QStringLiteral("INSERT INTO journal VALUES (%1, '2026-01-%2', '摘要%1', %3, 0, %3)")
                     .arg(i)
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                     .arg(i * 100));
        TzmoDBDataset* dataSet =
            Query(QStringLiteral("zmoDBDataset1"), QStringLiteral("SELECT * FROM journal ORDER BY 序号"));
        TzmoReportPage* page = AddPage(QStringLiteral("Page1"));

        auto* header = AddBand<TzmoHeader>(page, QStringLiteral("Header1"), 18.8976L, HeaderHeight);
        header->SetWidth(BandWidth);
        const struct {
            const char* Name;
            Extended Left, Top, Width, Height;
            const char* Text;
        } headerMemos[] = {
            {"Memo12", 287.2443L, 2.4409L, 128.5040L, 34.0158L, ""},
            {"Memo5", 2.0000L, 51.0237L, 83.1497L, 15.1181L, "日期"},
            {"Memo6", 117.1654L, 51.0237L, 132.2835L, 18.8976L, "摘要"},
            {"Memo7", 313.7008L, 51.0237L, 94.4882L, 18.8976L, "收入"},
            {"Memo10", 453.5433L, 51.0237L, 94.4882L, 15.1181L, "支出"},
            {"Memo11", 582.0472L, 51.0237L, 94.4882L, 18.8976L, "余额"},
        };
        for (const auto& m : headerMemos)
            Memo(header, m.Name, m.Left, m.Top, m.Width, m.Height, QString::fromUtf8(m.Text));
        const Extended headerShapes[][2] = {
            {1.7795L, 86.9292L}, {88.7087L, 204.0945L}, {293.2443L, 136.0631L}, {429.0869L, 136.0631L},
            {565.1500L, 136.0631L}};
        // The boxes reach 46 + 26.4567 = 72.4567, a little below the header's 71.8111. The
        // expected row counts use HeaderHeight alone, so this overhang must not cost the rows any
        // space.
        for (size_t i = 0; i < 5; ++i)
            Shape(header, QStringLiteral("Shape%1").arg(i + 1), headerShapes[i][0], 46, headerShapes[i][1], 26.4567L);

        auto* master = AddMaster(page, QStringLiteral("MasterData1"), 128.504L, RowHeight, dataSet);
        master->SetWidth(BandWidth);
        const struct {
            const char* Name;
            Extended Left, Top, Width;
            const char* Field;
        } rowMemos[] = {
            {"Memo2", 3.7795L, 5, 83.1496L, "日期"},     {"Memo3", 94.4882L, 5, 196.5356L, "摘要"},
            {"Memo4", 298.5829L, 5, 120.9450L, "收入金额"}, {"Memo8", 434.6457L, 3.7795L, 124.7245L, "支出金额"},
            {"Memo9", 570.7087L, 3.7795L, 117.1654L, "余额"},
        };
        for (const auto& m : rowMemos)
            Memo(master, m.Name, m.Left, m.Top, m.Width, 18.8976L,
                 QStringLiteral("[zmoDBDataset1.\"%1\"]").arg(QString::fromUtf8(m.Field)));
        const Extended rowShapes[][2] = {
            {1.7795L, 86.9292L}, {88.8189L, 204.0945L}, {293.2913L, 136.0631L}, {428.9764L, 136.0630L},
            {565.0394L, 136.0631L}};
        // Numbering goes on at Shape6, so no name from the header is used twice. Each box is as
        // tall as the row, so the boxes of successive rows meet without a gap.
        for (size_t i = 0; i < 5; ++i)
            Shape(master, QStringLiteral("Shape%1").arg(i + 6), rowShapes[i][0], 0, rowShapes[i][1], RowHeight);

        auto* footer = AddBand<TzmoPageFooter>(page, QStringLiteral("PageFooter1"), 200, FooterHeight);
        footer->SetWidth(BandWidth);
        Memo(footer, "Memo1", 642.5201L, 0, 75.5906L, 18.8976L, QStringLiteral("[Page#]"));
    }
    // The width is set afterwards because AddMemo is not given one.
    void Memo(TzmoBand* Band, const char* Name, Extended Left, Extended Top, Extended Width, Extended Height,
              const String& Text)
    {
        TzmoMemoView* memo = AddMemo(Band, QString::fromLatin1(Name), Left, Top, Text, Height);
        memo->SetWidth(Width);
    }
    void Shape(TzmoBand* Band, const String& Name, Extended Left, Extended Top, Extended Width, Extended Height)
    {
        auto* shape = new TzmoShapeView(Band);
        shape->SetName(Name);
        shape->SetBounds(Left, Top, Width, Height);
    }
    // Rows that fit from Top down: FreeSpace is the printable height less
    // the page footer and the current position.
    static Integer RowsFrom(Extended Top)
    {
        // The page is 297 mm high with 10 mm taken off at the top and the bottom, which leaves
        // about 1046.93 units.
        const Extended printable = 297 * jq01cm - 10 * jq01cm - 10 * jq01cm;
        Integer count = 0;
        // With the footer taken off, about 1024.25 units remain. From the top that is 33 rows
        // (33.9 heights), and below the header 31 (31.5 heights). A row that fits exactly still
        // counts.
        for (Extended y = Top; printable - FooterHeight - y >= RowHeight; y += RowHeight)
            ++count;
        return count;
    }
};

} // namespace

TEST_F(EngineJournal, PagesRowsAndFootersFollowFromTheLayout)
{
    const Integer firstPage = RowsFrom(HeaderHeight);
    const Integer otherPages = RowsFrom(0);
    // With these heights the counts are 31, 32, 64 and 65: a full first page, one row over, two
    // full pages, and one row over again.
    for (const Integer rows : {firstPage, firstPage + 1, firstPage + otherPages, firstPage + otherPages + 1}) {
        SCOPED_TRACE(rows);
        // The test framework has already called SetUp, so tearing down first keeps the calls
        // paired and gives Build an unused fixture for each row count.
        TearDown();
        SetUp();
        Build(rows);
        ASSERT_TRUE(Prepare());
        // For 65 rows this gives 31, 33 and 1. For 31 rows nothing is left and the loop adds no
        // second page.
        std::vector<Integer> perPage{std::min(rows, firstPage)};
        for (Integer left = rows - firstPage; left > 0; left -= otherPages)
            perPage.push_back(std::min(left, otherPages));
        EXPECT_EQ(PerPage(QStringLiteral("MasterData1")), perPage);
        QStringList footers;
        for (size_t page = 1; page <= perPage.size(); ++page)
            footers << QString::number(page);
        EXPECT_EQ(Texts(QStringLiteral("Memo1")), footers);
        const QStringList summaries = Texts(QStringLiteral("Memo3"));
        // The size is asserted first because back() needs a list that is not empty.
        ASSERT_EQ(summaries.size(), rows);
        EXPECT_EQ(summaries.back(), QStringLiteral("摘要%1").arg(rows));
        EXPECT_EQ(PerPage(QStringLiteral("Header1"))[0], 1);
    }
}

TEST_F(EngineJournal, AnEmptyResultGivesOnePageWithTheFooterOnly)
{
    Build(0);
    ASSERT_TRUE(Prepare());
    ASSERT_EQ(PageCount(), 1);
    QStringList names;
    // A band has no text of its own, so its entry ends in the separating blank. The exact list
    // also shows that neither the header nor a row is printed.
    for (const TDumpLine& line : Lines())
        names << line.Name + u' ' + line.Text;
    EXPECT_EQ(names, (QStringList{"Page0.PageFooter1 ", "Page0.Memo1 1"}));
}
