/*
 * Drives the query window of the program through its controls and checks the rows its grid lists,
 * the SQL its query holds and the two totals in the grid's footer. A test usually puts rows into
 * the journal, shows the window and then searches by text or by date range. Rows are compared as
 * lists of their numbers in the order shown, so sorting is checked together with filtering. The
 * footers are state that outlives a search: they change when new totals are worked out, not when
 * the window is shown again or the full journal is listed. Exceptions collect in
 * Driver.Exceptions, which several tests expect to be empty at their end.
 */
#include "QueryFixture.h"

using QueryWindowTest = QueryTest;

namespace {

// The order by number, as the unfiltered window lists SmallJournal. A search text that matches
// everything gives 2, 1, 3, 4, 5 instead, so the order tells which of the two queries ran.
const std::vector<Integer> AllByNumber = {1, 2, 3, 4, 5};

// A TDateTime holds the day in its whole part and the time as a fraction of a day, so the sum is
// one moment: 10:30 adds 0.4375 to the day's number.
TDateTime At(Word Year, Word Month, Word Day, Word Hour, Word Minute, Word Second)
{
    return EncodeDate(Year, Month, Day) + EncodeTime(Hour, Minute, Second, 0);
}

} // namespace

// Both pickers must show exactly 2016-05-01 09:30:00, so this relies on the fixture holding the
// program's clock at that moment.
TEST_F(QueryWindowTest, ShowListsAllRowsByNumberWithTheLastCurrentAndKeepsTheFooters)
{
    AddRows(SmallJournal());
    ShowQueryWindow();
    const TDateTime now = At(2016, 5, 1, 9, 30, 0);
    EXPECT_EQ(Form5->dtp1->GetDateTime(), now);
    EXPECT_EQ(Form5->dtp2->GetDateTime(), now);
    // Record numbers count from 1, so 5 of five rows is the last one.
    EXPECT_EQ(Form5->ADOQuery1->GetRecNo(), 5);
    EXPECT_EQ(ShownRows(), AllByNumber);
    // Empty, not "0": no totals are worked out until something is searched, while a search that
    // finds no income writes "0".
    EXPECT_EQ(IncomeFooter(), String());

    // A later showing resets pickers and rows; the search text and the
    // footers stay as they were.
    Search(QStringLiteral(u"王五"));
    // Moves a picker away from the clock's time; without this the check after the second showing
    // would pass even if nothing had been reset.
    Form5->dtp1->SetDateTime(At(2016, 1, 1, 0, 0, 0));
    Form5->Close();
    ShowQueryWindow();
    EXPECT_EQ(Form5->dtp1->GetDateTime(), now);
    EXPECT_EQ(ShownRows(), AllByNumber);
    EXPECT_EQ(Form5->Edit1->GetText(), QStringLiteral(u"王五"));
    // The total of the earlier search, rows 3 and 4: -0.1 - 0.2. It stands under a grid that lists
    // the whole journal again.
    EXPECT_EQ(IncomeFooter(), "-0.3");
    EXPECT_TRUE(Driver.Exceptions.empty());
}

// The cases run one after another in the same window, so every result also shows that nothing of
// the previous search is left in the rows or the totals.
TEST_F(QueryWindowTest, SearchListsMatchingRowsInOrderOfEntryWithExactTotals)
{
    // Income and Expense are compared as footer text, so the formatting counts too: a total of
    // nothing is "0", not an empty string.
    struct Case {
        String Text;
        std::vector<Integer> Rows;
        String Income;
        String Expense;
    };
    // The wildcards of LIKE keep their meaning in the text: "%" and "_" match every row, and the
    // "_" in "2016_06" stands for one character. Blanks around the text do not count. An empty
    // text lists by number, the others in order of entry. The first case also guards the
    // arithmetic: in binary doubles 0.3 - 0.1 - 0.2 leaves about -2.8e-17, which would not show as
    // "0".
    const std::vector<Case> cases = {
        {"2016-05", {2, 3, 4}, "0", "0"}, // 日期; 0.3 - 0.1 - 0.2 is exactly 0
        {"退货乙", {3}, "-0.1", "0"},       // 摘要
        {"-0.2", {4}, "-0.2", "0"},       // 收入金额
        {"12.5", {5}, "0", "12.5"},       // 支出金额
        {"987", {5}, "0", "12.5"},        // 余额
        {"王五", {3, 4}, "-0.3", "0"},     // 经办人
        {"K7", {4}, "-0.2", "0"},         // 凭证号
        {"%", {2, 1, 3, 4, 5}, "0", "12.5"},
        {"_", {2, 1, 3, 4, 5}, "0", "12.5"},
        {"2016_06", {5}, "0", "12.5"},
        {"纸's", {5}, "0", "12.5"},
        {"  王五  ", {3, 4}, "-0.3", "0"},
        {"无此文字", {}, "0", "0"},
        {"", {1, 2, 3, 4, 5}, "0", "12.5"},
    };
    AddRows(SmallJournal());
    ShowQueryWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        Search(c.Text);
        EXPECT_EQ(ShownRows(), c.Rows);
        EXPECT_EQ(IncomeFooter(), c.Income);
        EXPECT_EQ(ExpenseFooter(), c.Expense);
        // A dataset left with its controls disabled would no longer update the grid, so every
        // search has to end with them enabled.
        EXPECT_FALSE(Form5->ADOQuery1->ControlsDisabled());
    }
    EXPECT_TRUE(Driver.Exceptions.empty());
}

// A quote within the text is doubled, so 纸's becomes '%纸''s%' and does not end the literal early.
// The journal stays empty here, as the statement is compared and not its rows.
TEST_F(QueryWindowTest, SearchTextEntersTheSqlQuotedAndAsOneConcatenation)
{
    ShowQueryWindow();
    Search(QStringLiteral(u"纸's"));
    const String q = QStringLiteral(u"'%纸''s%'");
    // The comparison is exact down to the two blanks after "where" and the missing blank before
    // "or"; trimmed() takes off just the ends, where a string list's text has its line break.
    EXPECT_EQ(Form5->ADOQuery1->SQL()->GetText().trimmed(),
              QStringLiteral(u"select * from xianjing where  日期 like") + q + QStringLiteral(u"or 摘要 like") + q +
                  QStringLiteral(u"or 收入金额 like") + q + QStringLiteral(u"or 支出金额 like") + q +
                  QStringLiteral(u"or 余额 like") + q + QStringLiteral(u"or 经办人 like") + q +
                  QStringLiteral(u"or 凭证号 like") + q);
}

// No button is clicked: the change of the text starts the search by itself.
TEST_F(QueryWindowTest, TypedSearchFiltersAsTheUserTypes)
{
    AddRows(SmallJournal());
    ShowQueryWindow();
    // Typed keys go to the focused control, so the edit needs the focus first.
    Form5->Edit1->SetFocus();
    Driver.TypeText(QStringLiteral("K7"));
    Driver.ProcessEvents();
    EXPECT_EQ(ShownRows(), std::vector<Integer>{4});
    EXPECT_EQ(IncomeFooter(), "-0.2");
}

// Days are compared, not moments: a range starting at 10:30 or 23:59:59 on May 1 takes the same
// rows as one from midnight. A range without rows falls back to the whole journal, and the totals
// then cover it, which is why the 2017 and the reversed range expect 12.5.
TEST_F(QueryWindowTest, DateRangeTakesWholeDaysWhateverTheTimeAndTheDateFormat)
{
    struct Case {
        const char* Name;
        TDateTime From;
        TDateTime To;
        String ShortDateFormat;
        std::vector<Integer> Rows;
        String Income;
        String Expense;
    };
    const std::vector<Case> cases = {
        {"a month at 10:30", At(2016, 5, 1, 10, 30, 0), At(2016, 5, 31, 10, 30, 0), "", {2, 3, 4}, "0", "0"},
        {"a month at midnight", At(2016, 5, 1, 0, 0, 0), At(2016, 5, 31, 0, 0, 0), "", {2, 3, 4}, "0", "0"},
        {"another date format", At(2016, 5, 1, 23, 59, 59), At(2016, 5, 31, 23, 59, 59), "dd/mm/yyyy",
         {2, 3, 4}, "0", "0"},
        {"one day", At(2016, 5, 15, 9, 30, 0), At(2016, 5, 15, 9, 30, 0), "m/d/yy", {3}, "-0.1", "0"},
        {"no rows", At(2017, 1, 1, 9, 30, 0), At(2017, 1, 31, 9, 30, 0), "", AllByNumber, "0", "12.5"},
        {"reversed", At(2016, 5, 31, 9, 30, 0), At(2016, 5, 1, 9, 30, 0), "", AllByNumber, "0", "12.5"},
    };
    AddRows(SmallJournal());
    ShowQueryWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The settings are global, so the defaults come back before every case; otherwise
        // "dd/mm/yyyy" would carry over into the cases after it.
        FormatSettings = TFormatSettings();
        if (!c.ShortDateFormat.isEmpty()) {
            FormatSettings.ShortDateFormat = c.ShortDateFormat;
            // In a date format "/" stands for the date separator, so it has to be set too for May
            // 1 to read 01/05/2016.
            FormatSettings.DateSeparator = u'/';
        }
        Form5->dtp1->SetDateTime(c.From);
        Form5->dtp2->SetDateTime(c.To);
        Click(Form5->ToolButton6);
        EXPECT_EQ(ShownRows(), c.Rows);
        EXPECT_EQ(IncomeFooter(), c.Income);
        EXPECT_EQ(ExpenseFooter(), c.Expense);
        EXPECT_FALSE(Form5->ADOQuery1->ControlsDisabled());
    }
    FormatSettings = TFormatSettings();
    EXPECT_TRUE(Driver.Exceptions.empty());
}

// The same range is searched twice, first over an empty journal and then with a row inside it, to
// see both the fallback statement and the range statement.
TEST_F(QueryWindowTest, DateRangeSqlComparesStoredDays)
{
    ShowQueryWindow();
    Form5->dtp1->SetDateTime(At(2016, 5, 1, 10, 30, 0));
    Form5->dtp2->SetDateTime(At(2016, 5, 31, 10, 30, 0));
    Click(Form5->ToolButton6);
    // No row in range: the window shows the whole journal instead.
    EXPECT_EQ(Form5->ADOQuery1->SQL()->GetText().trimmed(), QStringLiteral(u"select * from xianjing order by 序号"));
    // One row on the first day makes the range non-empty, so the second click leaves the range
    // statement in the query. The pickers' 10:30 does not appear in it.
    AddRows({{1, "2016-05-01", "a", "1", "", "1", "", ""}});
    Click(Form5->ToolButton6);
    EXPECT_EQ(Form5->ADOQuery1->SQL()->GetText().trimmed(),
              QStringLiteral(u"select * from xianjing where 日期>='2016-05-01'and 日期<='2016-05-31'order by 序号"));
}

TEST_F(QueryWindowTest, AmountsAsTypedAreSummedByValueAndShowAllKeepsTheFooters)
{
    AddRows(TypedAmountsJournal());
    ShowQueryWindow();
    Search(QStringLiteral(u"款"));
    // Row 3 comes before row 2, since a text search keeps the order of entry.
    EXPECT_EQ(ShownRows(), (std::vector<Integer>{3, 2, 4}));
    EXPECT_EQ(IncomeFooter(), "20");
    EXPECT_EQ(ExpenseFooter(), "3");

    Search(QStringLiteral(u"付款"));
    Click(Form5->ToolButton7);
    // Listing everything ends on the last row, as opening the window does, while the footers keep
    // the 0 and 3 of the search for 付款.
    EXPECT_EQ(Form5->ADOQuery1->GetRecNo(), 4);
    EXPECT_EQ(ShownRows(), (std::vector<Integer>{1, 2, 3, 4}));
    EXPECT_EQ(IncomeFooter(), "0");
    EXPECT_EQ(ExpenseFooter(), "3");
    EXPECT_FALSE(Form5->ADOQuery1->ControlsDisabled());
}

// The amounts stand on the right of their cells, in the rows and in the
// footers, as in the entry window; the other columns on the left.
TEST_F(QueryWindowTest, AmountsAndTheirFootersStandOnTheRight)
{
    // One digit in each amount leaves narrow ink, so the side it stands on is plain.
    AddRows({{1, "2016-05-01", "期初余额", "1", "2", "3", "张三", ""}});
    ShowQueryWindow();
    // Matches the row by its date, so that both footers get a total and have something drawn to
    // measure.
    Search(QStringLiteral("2016"));
    TDBGridQz* grid = Form5->DBGridQz1;
    const QImage image = Driver.Grab(grid);
    // Cell rectangles count from the grid's client area, the image from the control's corner; this
    // offset leads from one to the other.
    const TPoint origin = grid->ClientOffset();
    // The ink's columns of a cell, inside its lines.
    const auto inkColumns = [&](Integer col, Integer row) {
        TRect cell = grid->CellRect(grid->GetIndicatorColCount() + col, row);
        OffsetRect(cell, origin.X, origin.Y);
        const QRgb background = image.pixel(cell.Left + 2, cell.Top + 2);
        // Starts inside out, so a cell without ink gives both gaps the full width. Their sum is
        // then twice the width and fails the "nothing drawn" check instead of passing as aligned.
        std::pair<Integer, Integer> ink{cell.Right, cell.Left};
        // Skips the cell's border lines. A pixel counts as ink when it is more than 80 grey levels
        // darker than the cell's own background, so faint edges of letters are passed over; x + 1
        // makes the right end exclusive.
        for (Integer y = cell.Top + 1; y < cell.Bottom - 1; ++y)
            for (Integer x = cell.Left + 1; x < cell.Right - 1; ++x)
                if (qGray(image.pixel(x, y)) < qGray(background) - 80)
                    ink = {std::min(ink.first, x), std::max(ink.second, x + 1)};
        return std::tuple{ink.first - cell.Left, cell.Right - ink.second, cell.Width()};
    };
    const Integer dataRow = grid->GetTopDataOffset();
    const Integer footerRow = grid->GetFullRowCount() - 1;
    for (const auto& [col, row, right] : {std::tuple{2, dataRow, true}, {3, dataRow, true}, {4, dataRow, true},
                                          {2, footerRow, true}, {3, footerRow, true}, {0, dataRow, false},
                                          {5, dataRow, false}}) {
        SCOPED_TRACE(testing::Message() << "column " << col << (row == footerRow ? " footer" : " data"));
        const auto [left, rightGap, width] = inkColumns(col, row);
        ASSERT_LT(left + rightGap, width) << "nothing drawn";
        if (right) {
            // The gap alone would also accept text that fills the cell, so the ink must begin in
            // the right half as well.
            EXPECT_LE(rightGap, 6);
            EXPECT_GT(left, width / 2);
        } else {
            EXPECT_LE(left, 6);
        }
    }
}

// A person drags the 支出金额 title before 摘要: each total still stands
// under its own column, and the footers of the others stay empty.
TEST_F(QueryWindowTest, TheTotalsFollowTheirColumnsWhereverTheyAreDragged)
{
    AddRows(SmallJournal());
    ShowQueryWindow();
    TDBGridQz* grid = Form5->DBGridQz1;
    // Finds the column by its field on every call, so it gives the place at that moment, in the
    // title row, row 0.
    const auto title = [&](const char16_t* FieldName) {
        return grid->CellRect(grid->GetIndicatorColCount() + ColumnOf(QString::fromUtf16(FieldName))->GetIndex(), 0);
    };
    const TRect expense = title(u"支出金额");
    const TPoint from = Point((expense.Left + expense.Right) / 2, (expense.Top + expense.Bottom) / 2);
    const TPoint to = Point(title(u"摘要").Left + 4, from.Y);
    Driver.MouseDown(grid, from);
    // Moves with the left button held make this a drag; a press and release on the spot would be a
    // click on the title.
    Driver.MouseMove(grid, Point(from.X - 10, from.Y), {ssLeft});
    Driver.MouseMove(grid, to, {ssLeft});
    Driver.MouseUp(grid, to);
    Driver.ProcessEvents();
    // Index 1 is the place right after 日期. Had the column not moved, the footer checks below would
    // prove nothing.
    ASSERT_EQ(ColumnOf(QStringLiteral(u"支出金额"))->GetIndex(), 1);

    // The totals are worked out after the drag. Written by the old positions 2 and 3, they would
    // now land under 摘要 and 收入金额.
    Search(QStringLiteral("2016"));
    EXPECT_EQ(IncomeFooter(), "0");
    EXPECT_EQ(ExpenseFooter(), "12.5");
    for (const char16_t* other : {u"日期", u"摘要", u"余额", u"经办人"})
        EXPECT_EQ(Footer(QString::fromUtf16(other)), String()) << QString::fromUtf16(other).toStdString();
    EXPECT_TRUE(Driver.Exceptions.empty());
}

TEST_F(QueryWindowTest, NonNumericAmountStopsTheTotalsAndLeavesTheFooters)
{
    AddRows({
        {1, "2016-05-01", "good", "5", "", "5", "", ""},
        {2, "2016-05-02", "bad", "abc", "", "5", "", ""},
    });
    ShowQueryWindow();
    Search(QStringLiteral("good"));
    ASSERT_EQ(IncomeFooter(), "5");

    // Typed over the old text: the search reaches the bad row.
    Form5->Edit1->SetFocus();
    // With the old text selected, "b" replaces it in one change. Clearing the edit first would be
    // a search of its own over both rows and would add another message.
    Form5->Edit1->SelectAll();
    Driver.TypeText(QStringLiteral("b"));
    Driver.ProcessEvents();
    // The date range over both rows.
    Form5->dtp1->SetDateTime(At(2016, 5, 1, 9, 0, 0));
    Form5->dtp2->SetDateTime(At(2016, 5, 2, 9, 0, 0));
    Click(Form5->ToolButton6);

    const String message = QStringLiteral("'abc' is not a valid floating point value");
    // One message from the typed search and one from the date range. Neither reaches the footers,
    // which keep the 5 and 0 of "good".
    EXPECT_EQ(Driver.Exceptions, (std::vector<String>{message, message}));
    EXPECT_EQ(IncomeFooter(), "5");
    EXPECT_EQ(ExpenseFooter(), "0");
    // The error breaks off the totals midway, and the controls must be enabled again even then.
    EXPECT_FALSE(Form5->ADOQuery1->ControlsDisabled());
}

TEST_F(QueryWindowTest, LayoutAndGridSettings)
{
    ASSERT_EQ(Form5->GetCaption(), QStringLiteral(u"查询统计"));
    EXPECT_EQ(Form5->GetClientWidth(), 886);
    EXPECT_EQ(Form5->GetClientHeight(), 604);
    // Listed in their order on the bar, which does not follow the numbers in their names; the
    // pointers are compared, so two swapped buttons are noticed.
    const std::vector<std::pair<TToolButton*, String>> buttons = {
        {Form5->ToolButton1, QStringLiteral(u"打印预览")}, {Form5->ToolButton3, QStringLiteral(u"打印")},
        {Form5->ToolButton4, QStringLiteral(u"帮助")},     {Form5->ToolButton7, QStringLiteral(u"显示全部记录")},
        {Form5->ToolButton10, QStringLiteral(u"导出")},    {Form5->ToolButton5, QStringLiteral(u"返回")},
    };
    ASSERT_EQ(Form5->ToolBar1->ButtonCount(), Integer(buttons.size()));
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(Form5->ToolBar1->Buttons(Integer(i)), buttons[i].first);
        EXPECT_EQ(buttons[i].first->GetCaption(), buttons[i].second);
    }
    EXPECT_EQ(Form5->ImageList1->Count(), 6);
    EXPECT_EQ(Form5->ToolButton6->GetCaption(), QStringLiteral(u"查   找"));
    EXPECT_EQ(Form5->Edit1->GetWidth(), 262);
    EXPECT_EQ(Form5->Edit1->GetTabOrder(), 0);
    // The tool bar has the place after the edit, yet a Tab pressed in the edit reaches dtp1, as
    // RealMouseIntoEveryKindOfField expects.
    EXPECT_EQ(Form5->ToolBar2->GetTabOrder(), 1);
    EXPECT_EQ(Form5->dtp1->GetTabOrder(), 2);
    EXPECT_EQ(Form5->dtp2->GetTabOrder(), 3);

    TDBGridQz* grid = Form5->DBGridQz1;
    EXPECT_EQ(grid->GetDataSource(), Form5->DataSource1);
    EXPECT_EQ(Form5->DataSource1->GetDataSet(), Form5->ADOQuery1);
    const std::vector<std::tuple<String, String, Integer>> columns = {
        {QStringLiteral(u"日期"), QStringLiteral(u"日期"), 85},         {QStringLiteral(u"摘要"), QStringLiteral(u" 摘要"), 357},
        {QStringLiteral(u"收入金额"), QStringLiteral(u"收入金额"), 131}, {QStringLiteral(u"支出金额"), QStringLiteral(u"支出金额"), 97},
        {QStringLiteral(u"余额"), QStringLiteral(u"余额"), 89},         {QStringLiteral(u"经办人"), QStringLiteral(u"经办人"), 86},
    };
    ASSERT_EQ(grid->GetColumns()->GetCount(), Integer(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
        TColumnQz* column = grid->GetColumns()->GetColumn(Integer(i));
        EXPECT_EQ(column->GetFieldName(), std::get<0>(columns[i]));
        EXPECT_EQ(column->GetTitle()->GetCaption(), std::get<1>(columns[i]));
        EXPECT_EQ(column->GetWidth(), std::get<2>(columns[i]));
        EXPECT_EQ(column->GetTitle()->GetAlignment(), taCenter);
        // Static text is what the program writes itself; the columns other than the two amounts
        // have no footer value.
        EXPECT_EQ(column->GetFooter()->GetValueType(), i == 2 || i == 3 ? fvtStaticText : fvtNon);
    }
    EXPECT_EQ(grid->GetAllowedOperations(), TDBGridQzAllowedOperations{});
    // The whole set is compared, so an option added, such as dgEditing, fails as much as one lost.
    EXPECT_EQ(grid->GetOptions(), (TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
                                                  dgTabs, dgRowSelect, dgConfirmDelete, dgCancelOnExit}));
    EXPECT_EQ(grid->GetFooterRowCount(), 1);
    EXPECT_EQ(grid->GetFooterParams()->GetColor(), clMenu);
    EXPECT_EQ(grid->GetOddRowColor(), TColor(0x00FEFDC9));
    EXPECT_TRUE(grid->GetFlat());
    EXPECT_EQ(grid->GetTitleFont()->GetHeight(), 15);
    EXPECT_EQ(Form5->sdlg->GetFilter(), String());
    // The workbook's own extension, so that the name asked about before a
    // file is replaced is the name of the file written.
    EXPECT_EQ(Form5->sdlg->GetDefaultExt(), QStringLiteral("xlsx"));
    EXPECT_TRUE(Form5->sdlg->GetOptions().Contains(ofOverwritePrompt));
}

TEST_F(QueryWindowTest, SearchRowControlsSitSideBySideInsideTheGroupBox)
{
    ShowQueryWindow();
    TGroupBox* box = Form5->GroupBox1;
    const TRect client = box->GetClientRect();
    ASSERT_EQ(box->ControlCount(), 7); // three labels, the edit, two pickers, the tool bar
    for (Integer i = 0; i < box->ControlCount(); ++i) {
        const TControl* c = box->Controls(i);
        const TRect r = c->GetBoundsRect();
        const std::string name = std::to_string(i) + " " + c->ClassName().toStdString();
        EXPECT_EQ(c->GetAlign(), alNone) << name;
        // Bounds are relative to the parent, so they compare directly with the group box's client
        // area.
        EXPECT_TRUE(r.Left >= client.Left && r.Top >= client.Top && r.Right <= client.Right &&
                    r.Bottom <= client.Bottom)
            << name;
        // Starting at i + 1 takes each pair once, 21 pairs for the seven controls.
        for (Integer j = i + 1; j < box->ControlCount(); ++j) {
            const TRect other = box->Controls(j)->GetBoundsRect();
            // Right and bottom edges are exclusive: a control ending at 100 and another starting
            // at 100 touch but do not overlap.
            EXPECT_FALSE(r.Left < other.Right && other.Left < r.Right && r.Top < other.Bottom && other.Top < r.Bottom)
                << name << " overlaps " << j;
        }
    }
}

TEST_F(QueryWindowTest, HelpIsModalAndReturnCloses)
{
    AddRows(SmallJournal());
    ShowQueryWindow();
    Click(Form5->ToolButton4);
    EXPECT_EQ(Driver.ModalCaptions, std::vector<String>{Form10->GetCaption()});

    Click(Form5->ToolButton5);
    // Closing only hides the window; Form5 remains and can be asked and shown again.
    EXPECT_FALSE(Form5->GetVisible());
}
