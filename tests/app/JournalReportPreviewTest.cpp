// 打印预览 of the query window: the preview window over the journal report,
// read through its prepared pages.
#include "JournalReportFixture.h"

namespace {

const String Title = QStringLiteral(u"现金日记帐");
const std::vector<String> HeaderWords{QStringLiteral(u"日期"), QStringLiteral(u"摘要"), QStringLiteral(u"收入"),
                                      QStringLiteral(u"支出"), QStringLiteral(u"余额")};

// Counts whole-text matches only, so 收入 is not found inside a longer text such as 收入金额.
Integer CountOf(const std::vector<String>& Texts, const String& Text)
{
    return Integer(std::count(Texts.begin(), Texts.end(), Text));
}

// Joins the pages in order, so one comparison with the grid's rows shows a row lost, doubled or
// moved at a page break.
std::vector<TPrintedRow> AllRows(const std::vector<TPreparedPage>& Pages)
{
    std::vector<TPrintedRow> rows;
    for (const TPreparedPage& page : Pages)
        rows.insert(rows.end(), page.Rows.begin(), page.Rows.end());
    return rows;
}

} // namespace

TEST_F(JournalReportTest, PagesBreakWhereTheTemplateGeometrySays)
{
    // Row counts on both sides of the first two page boundaries.
    const std::vector<Integer> perPage = RowsPerPage(200);
    // Any journal that runs past page two gives the same first two counts, since a break depends
    // only on the rows before it. They can differ from each other: the header's height is taken
    // from page one alone.
    const Integer first = perPage[0], second = perPage[0] + perPage[1];
    Integer shown = 0;
    ShowJournal(0);
    for (Integer rows : {first - 1, first, first + 1, second - 1, second, second + 1}) {
        SCOPED_TRACE(rows);
        std::vector<TJournalRow> journal = GeneratedJournal(rows);
        // Generated rows depend only on their number, so a longer journal starts with the rows
        // already stored and just the tail from shown on is added. This needs the row counts to go
        // upwards.
        AddRows({journal.begin() + shown, journal.end()});
        shown = rows;
        // The preview of the previous round left the query closed; this opens it again, with the
        // added rows. The expected rows must then be read before the next preview closes it.
        Click(Form5->ToolButton7);
        const std::vector<TPrintedRow> expected = GridRows();
        ASSERT_EQ(Integer(expected.size()), rows);

        const std::vector<TPreparedPage> pages = Preview();
        // With first rows this is one page; with first + 1 it is two, the second holding a single
        // row.
        const std::vector<Integer> counts = RowsPerPage(rows);
        ASSERT_EQ(pages.size(), counts.size());
        for (size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(Integer(pages[p].Rows.size()), counts[p]) << "page " << p + 1;
            EXPECT_EQ(pages[p].PageNumber, QString::number(p + 1));
            EXPECT_EQ(CountOf(pages[p].Texts, Title), p == 0 ? 1 : 0);
            for (const String& word : HeaderWords)
                EXPECT_EQ(CountOf(pages[p].Texts, word), p == 0 ? 1 : 0) << word.toStdString();
        }
        EXPECT_EQ(AllRows(pages), expected);
    }
}

TEST_F(JournalReportTest, PreviewShowsTheRowsOfASearchAndOfADateRange)
{
    ShowJournal(40);
    Search(QStringLiteral(u"第1"));
    std::vector<TPrintedRow> expected = GridRows();
    ASSERT_EQ(expected.size(), 11u); // rows 1 and 10 … 19
    EXPECT_EQ(AllRows(Preview()), expected);

    Form5->dtp1->SetDateTime(EncodeDate(2016, 5, 3));
    Form5->dtp2->SetDateTime(EncodeDate(2016, 5, 5));
    Click(Form5->ToolButton6);
    expected = GridRows();
    // Three rows share each date, so May 3 to 5 are rows 7 to 15. The earlier search no longer
    // counts: with it only rows 10 to 15 would remain.
    ASSERT_EQ(expected.size(), 9u);
    EXPECT_EQ(AllRows(Preview()), expected);
}

TEST_F(JournalReportTest, AfterThePreviewTheGridIsEmptyUntilAllRowsAreShownAgain)
{
    ShowJournal(5);
    const std::vector<TPreparedPage> pages = Preview();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Driver.ModalCaptions.size(), 1u);
    EXPECT_EQ(PreviewState, wsMaximized);
    EXPECT_FALSE(Form5->ADOQuery1->GetActive());
    Click(Form5->ToolButton7);
    EXPECT_EQ(ShownRows().size(), 5u);
    auto* title = dynamic_cast<TzmoMemoView*>(Object("Memo12"));
    // The template's memo ends in a line break, which the prepared text compared with Title
    // elsewhere does not have.
    EXPECT_EQ(title->GetText(), Title + QStringLiteral("\r\n"));
}

TEST_F(JournalReportTest, AnEmptyResultPreviewsOnePageHoldingOnlyItsNumber)
{
    ShowJournal(3);
    Search(QStringLiteral(u"没有这样的摘要"));
    ASSERT_TRUE(GridRows().empty());
    const std::vector<TPreparedPage> pages = Preview();
    ASSERT_EQ(pages.size(), 1u);
    // The whole list is compared, so a title or column heading on the empty page would fail here.
    EXPECT_EQ(pages[0].Texts, std::vector<String>{QStringLiteral("1")});
}

TEST_F(JournalReportTest, PreviewOpensOverTheWholeWorkAreaInChinese)
{
    ShowJournal(5);
    // Called for the window state, bounds and texts it records while the preview is open.
    Preview();
    EXPECT_EQ(PreviewState, wsMaximized);
    EXPECT_EQ(PreviewBounds, Screen->GetWorkAreaRect());
    EXPECT_EQ(PreviewTexts, (std::vector<String>{QStringLiteral(u"预览"), QStringLiteral(u"关闭"),
                                                 QStringLiteral(u"第 1 页，共 1 页")}));
}

// The engine lets the windows' events through while it prepares: 打印预览
// and 打印 pressed then, and a search typed then, wait. One preview or one
// print follows each click, of the rows shown at the moment of the click.
TEST_F(JournalReportTest, ClicksAndTypingWhileTheReportPreparesWait)
{
    UsePdfPrinter();
    ShowJournal(60);
    const std::vector<TPrintedRow> expected = GridRows();
    Integer pagesPrepared = 0;
    Report()->OnProgress = [&](TzmoReport*, TzmoProgressType Type, Integer) {
        if (Type != ptRunning)
            return;
        ++pagesPrepared;
        Click(Form5->ToolButton1);
        Click(Form5->ToolButton3);
        Driver.Click(Form5->Edit1, Point(5, 5));
        Driver.TypeText(QStringLiteral(u"第1"));
        // Delivers the input while the preparation is still running.
        Driver.ProcessEvents();
    };
    EXPECT_EQ(AllRows(Preview()), expected);
    // Shows that the clicks and typing really happened during the preparation, more than once.
    EXPECT_GT(pagesPrepared, 1);
    EXPECT_EQ(Driver.ModalCaptions.size(), 1u) << "one preview";
    EXPECT_TRUE(Form5->Edit1->GetText().isEmpty());

    Click(Form5->ToolButton7);
    Click(Form5->ToolButton3);
    // The captions add up over the test: the one preview from before and now one print dialog. The
    // progress handler is still set during the print.
    EXPECT_EQ(Driver.ModalCaptions.size(), 2u) << "one print dialog";
    EXPECT_TRUE(Form5->Edit1->GetText().isEmpty());
    // The handler refers to a local counter, so it must not outlive this test body.
    Report()->OnProgress = nullptr;

    // Afterwards the window takes clicks and typing again.
    Click(Form5->ToolButton7);
    Driver.Click(Form5->Edit1, Point(5, 5));
    Driver.TypeText(QStringLiteral(u"第1"));
    EXPECT_EQ(Form5->Edit1->GetText(), QStringLiteral(u"第1"));
    // Typing alone runs the search: of 60 rows, 1 and 10 to 19 match.
    EXPECT_EQ(ShownRows().size(), 11u);
}
