/*
 * Drives the journal entry window through its fields, keys and buttons, then checks the stored
 * rows, the totals in the status bar, the field texts and the recorded messages. Fixture rows
 * usually go in before the window is shown, because showing it reads the balance and the totals.
 * Stored rows are read back over a separate connection, so the checks do not depend on the
 * window's own query. Cases that run through a table call Restart first, which empties the journal
 * and the recordings but keeps the windows. Amounts are compared as text, so their formatting is
 * tested along with their value.
 */
#include "EntryFixture.h"

namespace {
const String FirstTime = QStringLiteral(u"你是第一次录入，请在余额里输入一个期初余额");
const String BothAmounts = QStringLiteral(u"收支方不能同时输入金额.");
const String SummaryAdvice = QStringLiteral(u"建议你输入摘要进行说明,方便以后查询");
const String BalanceLocked = QStringLiteral(u"余额不能直接修改,只能通过增加和减少调整余额.");
// TColor holds blue in the high byte and red in the low one: this is red C9, green FD, blue FE, a
// pale blue.
const TColor FocusColour = TColor(0x00FEFDC9);
// Both amounts are empty and so stored as NULL; the 2000 stands in the balance alone. Its 序号 makes
// the next saved row 20160502.
const char16_t* const Opening = u"20160501|2016-05-01|期初余额|||2000|";
const String DatabaseBusyText = QStringLiteral(u"数据库正被另一个程序使用，请稍后再试。");
} // namespace

// Fixes sizes, captions and grid settings as they stand after the start, before the entry window
// is shown.
TEST_F(EntryTest, Layout)
{
    StartProgram();
    EXPECT_EQ(Form4->GetCaption(), QStringLiteral(u"日记帐录入"));
    EXPECT_EQ(Form4->GetClientWidth(), 847);
    EXPECT_EQ(Form4->GetClientHeight(), 624);
    std::vector<String> captions;
    for (TToolButton* b : {Form4->ToolButton1, Form4->ToolButton7, Form4->ToolButton5, Form4->ToolButton2,
                           Form4->ToolButton3, Form4->ToolButton8, Form4->ToolButton4})
        captions.push_back(b->GetCaption());
    EXPECT_EQ(captions, (std::vector<String>{QStringLiteral(u"   保存记录  "), QStringLiteral(u"修改记录"),
                                             QStringLiteral(u"保存修改"), QStringLiteral(u"删除"),
                                             QStringLiteral(u"查询"), QStringLiteral(u"帮助"),
                                             QStringLiteral(u"返回")}));
    EXPECT_EQ(Form4->ToolBar1->GetButtonWidth(), 98);
    EXPECT_EQ(Form4->ToolBar1->GetButtonHeight(), 37);
    EXPECT_EQ(Form4->ImageList1->Count(), 7);
    EXPECT_EQ(Form4->GroupBox1->GetHeight(), 144);
    std::vector<Integer> tabs;
    // The controls are listed in the expected order, so their tab orders must read 0 to 6. The
    // list type is spelled out because the controls have different classes, from which no common
    // type would be deduced.
    for (TWinControl* c : std::initializer_list<TWinControl*>{Form4->dtp, Form4->ComboBox1, Form4->Edit1, Form4->Edit2,
                                                               Form4->Edit3, Form4->BitBtn2, Form4->Edit5})
        tabs.push_back(c->GetTabOrder());
    EXPECT_EQ(tabs, (std::vector<Integer>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Form4->Edit3->GetColor(), clInfoBk);
    EXPECT_EQ(Form4->ComboBox1->GetWidth(), 537);
    EXPECT_EQ(Form4->ComboBox1->GetDropDownCount(), 20);
    EXPECT_FALSE(Form4->BitBtn2->GetGlyph()->GetEmpty());

    TDBGridQz* grid = Form4->DBGridQz1;
    EXPECT_EQ(grid->GetDataSource()->GetDataSet(), Form4->ADOQuery1);
    // With no operations allowed, no cell editing and whole-row selection, the grid shows the
    // journal, and changes go through the window's buttons.
    EXPECT_EQ(grid->GetAllowedOperations(), TDBGridQzAllowedOperations{});
    EXPECT_FALSE(grid->GetOptions().Contains(dgEditing));
    EXPECT_TRUE(grid->GetOptions().Contains(dgRowSelect));
    EXPECT_EQ(grid->GetOddRowColor(), TColor(0x00FEFDC9));
    EXPECT_EQ(grid->GetGridLineParams()->GetVertEmptySpaceStyle(), dessNonQz);
    EXPECT_EQ(grid->GetTitleFont()->GetHeight(), 15);
    std::vector<String> columns;
    for (Integer i = 0; i < grid->GetColumns()->GetCount(); ++i) {
        TColumnQz* c = grid->GetColumns()->GetColumn(i);
        // Each column becomes one text of field, width and alignment, such as "日期 88 L", so a
        // single comparison covers order and settings. L stands for whatever is not right-aligned.
        columns.push_back(c->GetFieldName() + QStringLiteral(" %1 ").arg(c->GetWidth()) +
                          (c->GetAlignment() == taRightJustify ? u'R' : u'L'));
        EXPECT_EQ(c->GetTitle()->GetAlignment(), taCenter);
    }
    EXPECT_EQ(columns, (std::vector<String>{QStringLiteral(u"日期 88 L"), QStringLiteral(u"摘要 336 L"),
                                            QStringLiteral(u"收入金额 111 R"), QStringLiteral(u"支出金额 95 R"),
                                            QStringLiteral(u"余额 99 R"), QStringLiteral(u"经办人 96 L")}));
    std::vector<Integer> panels;
    for (Integer i = 0; i < Form4->StatusBar1->GetPanels()->GetCount(); ++i)
        panels.push_back(Form4->StatusBar1->GetPanels()->Items(i)->GetWidth());
    EXPECT_EQ(panels, (std::vector<Integer>{250, 250, 50}));
}

TEST_F(EntryTest, ShowFillsListBalanceDateAndTotals)
{
    // Fills the table the summary list is read from; the order of insertion is the order expected
    // in the list.
    for (const char* s : {"差旅费", "办公用品", "工资"})
        Exec(QStringLiteral(u"insert into changyongzheyao values(") + QuotedStr(QString::fromUtf8(s)) + u')');
    // 序号 order differs from the order of entry: the newest row is the last entered.
    AddRows({u"9|2016-04-01|期初余额|||100|", u"3|2016-04-02|收款|50.5||150.5|", u"1|2016-04-03|付款||20|130.5|"});
    StartProgram();
    // Entries put in before Show must be gone afterwards, which proves that the list is refilled
    // rather than added to and that the text is cleared. OpenEntry would leave no room for this
    // step.
    Form4->ComboBox1->GetItems()->Add(QStringLiteral("stale"));
    Form4->ComboBox1->SetText(QStringLiteral("stale"));
    Form4->Show();
    Driver.ProcessEvents();
    EXPECT_EQ(Items(Form4->ComboBox1->GetItems()),
              (std::vector<String>{QStringLiteral(u"差旅费"), QStringLiteral(u"办公用品"), QStringLiteral(u"工资")}));
    EXPECT_EQ(Form4->ComboBox1->GetText(), String());
    // 130.5 belongs to the row entered last, although its 序号 is the smallest; the row with the
    // largest, 9, would give 100.
    EXPECT_EQ(Form4->Edit3->GetText(), QStringLiteral("130.5"));
    // The fixture rows are all from April, so this date is not taken from the journal.
    EXPECT_EQ(Form4->dtp->GetDate(), EncodeDate(2016, 5, 1));
    // The opening row's 100 is a balance and no income, so it is missing from the total.
    EXPECT_EQ(Status(0), QStringLiteral(u"收入累计金额：50.5"));
    EXPECT_EQ(Status(1), QStringLiteral(u"支出累计金额：20"));
    EXPECT_EQ(Status(2), String());
}

TEST_F(EntryTest, ShowOnEmptyJournal)
{
    OpenEntry();
    // An empty journal leaves the balance empty instead of 0, while both totals do show 0.
    EXPECT_EQ(Form4->Edit3->GetText(), String());
    EXPECT_EQ(Status(0), QStringLiteral(u"收入累计金额：0"));
    EXPECT_EQ(Status(1), QStringLiteral(u"支出累计金额：0"));
}

TEST_F(EntryTest, SaveNewRow)
{
    // Each case sets up rows and fields, presses save and gives the rows added and the field texts
    // left behind. An accepted movement empties both amounts and the summary and shows the new
    // balance: 2000 and an income of " 0012.50 " give 2012.5. A refused save leaves the fields as
    // typed.
    struct Case {
        const char* Name;
        std::vector<const char16_t*> Fixture;
        // On an empty journal this text becomes the opening balance, trimmed but not reformatted:
        // " 2000 " is stored as 2000 and "0012.50" as it is. An income of 7 typed beside it is not
        // recorded and stays in its field. Blanks alone bring the first-time message.
        const char16_t* Balance;
        const char16_t* Income;
        const char16_t* Expense;
        const char16_t* Summary;
        // Answers for the advice about a missing summary: OK goes back to the window without
        // saving, Cancel saves the row with an empty summary.
        std::vector<Integer> Answers;
        std::vector<String> Messages;
        std::vector<const char16_t*> Added; // rows after the fixture
        const char16_t* Edit1After;
        const char16_t* Edit2After;
        const char16_t* Edit3After;
        const char16_t* SummaryAfter;
    } cases[] = {
        {"first time", {}, u"  ", u"5", u"6", u"x", {}, {FirstTime}, {}, u"", u"", u"  ", u"x"},
        {"opening balance", {}, u" 2000 ", u"7", u"", u"x", {}, {}, {Opening}, u"7", u"", u" 2000 ", u"x"},
        {"opening balance as typed", {}, u"0012.50", u"", u"", u"", {}, {},
         {u"20160501|2016-05-01|期初余额|||0012.50|"}, u"", u"", u"0012.50", u""},
        {"income", {Opening}, u"2000", u" 0012.50 ", u"", u" 工资 ", {}, {},
         {u"20160502|2016-05-01|工资|12.5||2012.5|张三"}, u"", u"", u"2012.5", u""},
        {"expense", {Opening}, u"2000", u"", u"30", u"买纸", {}, {}, {u"20160502|2016-05-01|买纸||30|1970|张三"},
         u"", u"", u"1970", u""},
        {"both amounts", {Opening}, u"2000", u"1", u"2", u"x", {}, {BothAmounts}, {}, u"1", u"2", u"2000", u"x"},
        {"no summary, OK", {Opening}, u"2000", u"1", u"", u" ", {IDOK}, {SummaryAdvice}, {}, u"1", u"", u"2000", u" "},
        {"no summary, Cancel", {Opening}, u"2000", u"1", u"", u"", {IDCANCEL}, {SummaryAdvice},
         {u"20160502|2016-05-01||1||2001|张三"}, u"", u"", u"2001", u""},
        {"no amount", {Opening}, u"2000", u"", u"", u"x", {}, {}, {}, u"", u"", u"2000", u"x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Restart deletes the journal's rows, so it has to come before AddRows, and both before
        // the window is shown and reads them.
        Restart();
        AddRows(c.Fixture);
        OpenEntry();
        // Set after the window is open, because showing it overwrites the balance field.
        Form4->Edit3->SetText(QString::fromUtf16(c.Balance));
        // The blanks around the name must not reach the table. Opening rows are stored without the
        // name.
        Form4->Edit5->SetText(QStringLiteral(u" 张三 "));
        Fill(QString::fromUtf16(c.Income), QString::fromUtf16(c.Expense), QString::fromUtf16(c.Summary));
        for (Integer answer : c.Answers)
            Driver.AnswerMessageBoxes({answer});
        Press(Form4->ToolButton1);
        // An empty list in the case means that no box may appear, so silent outcomes such as "no
        // amount" are checked as well.
        EXPECT_EQ(MessageTexts(), c.Messages);
        for (const auto& box : Driver.MessageBoxes)
            EXPECT_EQ(box.Caption, Greeting);
        std::vector<String> expected;
        for (const char16_t* row : c.Fixture)
            expected.push_back(QString::fromUtf16(row));
        for (const char16_t* row : c.Added)
            expected.push_back(QString::fromUtf16(row));
        // The whole journal is compared, which shows both that a refused save added nothing and
        // that the fixture rows were left alone.
        EXPECT_EQ(Rows(), expected);
        EXPECT_EQ(Form4->Edit1->GetText(), QString::fromUtf16(c.Edit1After));
        EXPECT_EQ(Form4->Edit2->GetText(), QString::fromUtf16(c.Edit2After));
        EXPECT_EQ(Form4->Edit3->GetText(), QString::fromUtf16(c.Edit3After));
        EXPECT_EQ(Form4->ComboBox1->GetText(), QString::fromUtf16(c.SummaryAfter));
        EXPECT_TRUE(Driver.Exceptions.empty());
    }
}

TEST_F(EntryTest, SaveDetails)
{
    // The steps build on each other: the journal grows from empty to four rows, and later checks
    // count on the rows saved before.
    OpenEntry();
    // The first-time message leaves the focus in the summary box.
    Form4->Edit1->SetFocus();
    Press(Form4->ToolButton1);
    EXPECT_TRUE(Form4->ComboBox1->Focused());
    // The opening row carries 年 and 月 and refreshes nothing else.
    Form4->Edit3->SetText(QStringLiteral("2000"));
    Press(Form4->ToolButton1);
    // 月 is stored with two digits, "05" and not "5".
    EXPECT_EQ(Value(QStringLiteral(u"select 年 || '/' || 月 from xianjing")), QStringLiteral("2016/05"));
    EXPECT_EQ(Form4->ADOQuery1->FieldByName(QStringLiteral(u"摘要"))->GetAsString(), QStringLiteral(u"期初余额"));
    // A question answered OK puts the focus into the summary box.
    Form4->Edit1->SetText(QStringLiteral("1"));
    Form4->Edit1->SetFocus();
    Driver.MessageBoxes.clear();
    Driver.AnswerMessageBoxes({IDOK});
    Press(Form4->ToolButton1);
    ASSERT_EQ(Driver.MessageBoxes.size(), 1u);
    EXPECT_EQ(Driver.MessageBoxes[0].Buttons, (std::vector<String>{QStringLiteral(u"确定"), QStringLiteral(u"取消")}));
    EXPECT_TRUE(Form4->ComboBox1->Focused());
    // Cancel is the default answer of the question.
    Driver.MessageBoxes.clear();
    // No answer is queued this time, so the box takes its default. Cancel saves the income of 1
    // without a summary, which makes two rows.
    Press(Form4->ToolButton1);
    EXPECT_EQ(Driver.MessageBoxes.at(0).Answer, IDCANCEL);
    EXPECT_EQ(Rows().size(), 2u);
    // Totals are read again after a save, even when nothing was recorded.
    AddRows({u"5|2016-05-01|外来|7||2008|"});
    // The row above was written past the window. Empty amounts record nothing, yet the press
    // brings the total to 1 + 7 = 8.
    Fill(String(), String());
    Press(Form4->ToolButton1);
    EXPECT_EQ(Status(0), QStringLiteral(u"收入累计金额：8"));
    EXPECT_EQ(Form4->ADOQuery1->GetRecNo(), 3); // the newest row is current
    // New rows continue at the largest 序号 + 1.
    Fill(QStringLiteral("1"), String());
    Press(Form4->ToolButton1);
    // The row entered last has 序号 5, but the largest is 20160502, so the new row gets 20160503.
    EXPECT_EQ(Rows().back().split(u'|')[0], QStringLiteral("20160503"));
}

TEST_F(EntryTest, ExactTotalsAndBalances)
{
    // In binary floating point 0.3 - 0.1 - 0.2 leaves a tiny negative rest, about -2.8E-17. The
    // plain "0" expected here needs decimal arithmetic.
    AddRows({u"1|2016-05-01|期初余额|||0|", u"2|2016-05-01|a|0.3||0.3|", u"3|2016-05-01|b|-0.1||0.2|",
             u"4|2016-05-01|c|-0.2||0|"});
    OpenEntry();
    EXPECT_EQ(Status(0), QStringLiteral(u"收入累计金额：0"));

    Restart();
    OpenEntry();
    Form4->Edit3->SetText(QStringLiteral("0.3"));
    Press(Form4->ToolButton1);
    // The balance runs 0.3, 0.2, 0, each one computed from the balance before. The expenses add up
    // to exactly 0.3, where binary doubles would give 0.30000000000000004.
    for (const char* expense : {"0.1", "0.2"}) {
        Fill(String(), QString::fromLatin1(expense));
        Press(Form4->ToolButton1);
    }
    EXPECT_EQ(Balances(), (std::vector<String>{QStringLiteral("0.3"), QStringLiteral("0.2"), QStringLiteral("0")}));
    EXPECT_EQ(Status(1), QStringLiteral(u"支出累计金额：0.3"));
}

// A stored text that is no amount stops the totals with the conversion
// error; an empty text adds nothing.
TEST_F(EntryTest, TotalsOfStoredTexts)
{
    AddRows({u"1|2016-05-01|期初余额|||0|", u"2|2016-05-01|a|0.25||0|", u"3|2016-05-01|b|||0|"});
    // AddRows turns an empty amount into NULL, so the empty text has to be written separately.
    // Both kinds must count as nothing.
    Exec(QStringLiteral(u"update xianjing set 支出金额='' where 序号=3"));
    OpenEntry();
    EXPECT_TRUE(Driver.Exceptions.empty());
    EXPECT_EQ(Status(0), QStringLiteral(u"收入累计金额：0.25"));
    EXPECT_EQ(Status(1), QStringLiteral(u"支出累计金额：0"));
    // The row-by-row sums give the same.
    EXPECT_EQ(AmountText(Form4->SumIncome(Form4->ADOQuery3)), QStringLiteral("0.25"));
    EXPECT_EQ(AmountText(Form4->SumExpense(Form4->ADOQuery3)), QStringLiteral("0"));

    Restart();
    AddRows({u"1|2016-05-01|期初余额|||0|", u"2|2016-05-01|a|1a||0|"});
    OpenEntry();
    // While the window is being shown the error ends up in the driver's list; called directly, as
    // below, the sum throws to its caller.
    EXPECT_EQ(Driver.Exceptions, std::vector<String>{QStringLiteral("'1a' is not a valid floating point value")});
    EXPECT_THROW(Form4->SumIncome(Form4->ADOQuery3), Exception);
    // The bad text is in the income column alone, so the expense sum of the same rows still works.
    EXPECT_TRUE(Form4->SumExpense(Form4->ADOQuery3).IsZero());
}

// An amount whose stored text would not read back is refused before any
// row is written, and so is a balance that would round up to 1E19: the
// journal stays readable.
TEST_F(EntryTest, AmountsNearTheLimit)
{
    OpenEntry();
    // Saves an opening balance of 0, so that the amounts below are handled as movements.
    Form4->Edit3->SetText(QStringLiteral("0"));
    Press(Form4->ToolButton1);
    // Nineteen nines do not fit into 15 significant digits and would be written as 1E19, a text
    // that does not read back as an amount.
    Fill(QStringLiteral("9999999999999999999"), String());
    Press(Form4->ToolButton1);
    EXPECT_EQ(Driver.Exceptions,
              (std::vector<String>{QStringLiteral("'9999999999999999999' is not a valid floating point value")}));
    Driver.Exceptions.clear();
    // Fifteen nines and four zeros fit exactly, as 9.99999999999999E18, the largest value below
    // 1E19 with 15 digits.
    Fill(QStringLiteral("9999999999999990000"), String());
    Press(Form4->ToolButton1);
    // The sum 9999999999999995000 has a 5 as its sixteenth digit and would round up to 1E19. The
    // amount itself is fine; it is the new balance that is refused.
    Fill(QStringLiteral("5000"), String());
    Press(Form4->ToolButton1);
    EXPECT_EQ(Driver.Exceptions, (std::vector<String>{QStringLiteral("Floating point overflow")}));
    EXPECT_EQ(Balances(), (std::vector<String>{QStringLiteral("0"), QStringLiteral("9.99999999999999E18")}));
    Driver.Exceptions.clear();
    // Taking off 1 gives 9999999999999989999, which rounds to the same 15 digits, so the stored
    // balance reads as before although the row is accepted.
    Fill(String(), QStringLiteral("1"));
    Press(Form4->ToolButton1);
    EXPECT_TRUE(Driver.Exceptions.empty());
    EXPECT_EQ(Status(0), QStringLiteral(u"收入累计金额：9.99999999999999E18"));
    EXPECT_EQ(Balances().back(), QStringLiteral("9.99999999999999E18"));
}

// Another program holds the journal's write lock while 保存记录 is pressed:
// the save fails with the lock's message and leaves nothing pending, the
// typed fields stay, and the retry after the lock is gone stores the
// movement once, with its balance and totals.
TEST_F(EntryTest, ASaveRefusedByTheDatabaseIsStoredOnceByTheRetry)
{
    AddRows({u"1|2016-05-01|期初余额|||100|", u"2|2016-05-01|a|20||120|"});
    OpenEntry();
    Fill(QStringLiteral("50"), String(), QStringLiteral(u"收款"));
    // Takes SQLite's write lock on the connection used by Exec, so the window's own connection
    // cannot write until the commit below.
    Exec(QStringLiteral("begin immediate"));
    Press(Form4->ToolButton1);
    Exec(QStringLiteral("commit"));
    EXPECT_EQ(Driver.Exceptions, std::vector<String>{DatabaseBusyText});
    EXPECT_EQ(Form4->Edit1->GetText(), QStringLiteral("50"));
    EXPECT_EQ(Form4->ComboBox1->GetText(), QStringLiteral(u"收款"));
    // A query still in insert state would carry the failed row into the next save and could store
    // it twice.
    EXPECT_EQ(Form4->ADOQuery1->GetState(), dsBrowse);
    EXPECT_EQ(Rows().size(), 2u);

    Driver.Exceptions.clear();
    Press(Form4->ToolButton1);
    EXPECT_TRUE(Driver.Exceptions.empty());
    // The row gets 序号 2 + 1 = 3 and the balance 120 + 50 = 170, so the failed attempt used up no
    // number and added no amount.
    EXPECT_EQ(Rows(), (std::vector<String>{u"1|2016-05-01|期初余额|||100|"_qs, u"2|2016-05-01|a|20||120|"_qs,
                                           u"3|2016-05-01|收款|50||170|"_qs}));
    EXPECT_EQ(Form4->ADOQuery1->GetRecordCount(), 3);
    EXPECT_EQ(Status(0), QStringLiteral(u"收入累计金额：70"));
}

// A movement that would carry a total past the range is refused before it
// is stored, once the totals are kept and once they are read again; the
// journal stays readable.
TEST_F(EntryTest, AMovementThatWouldOverflowATotalIsNotStored)
{
    // In and out cancel, so the balance is 0 and another 9E18 would fit there. Only the income
    // total, 9E18 + 9E18 = 1.8E19, leaves the range.
    AddRows({u"1|2016-05-01|期初余额|||0|", u"2|2016-05-01|a|9E18||9E18|", u"3|2016-05-01|b||9E18|0|"});
    OpenEntry();
    for (int click = 0; click < 2; ++click) {
        // The fields are filled again for each press, so both attempts make the same movement.
        Fill(QStringLiteral("9E18"), String());
        Press(Form4->ToolButton1);
    }
    EXPECT_EQ(Driver.Exceptions, std::vector<String>(2, QStringLiteral("Floating point overflow")));
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Form4->Edit1->GetText(), QStringLiteral("9E18"));
    Driver.Exceptions.clear();
    // Closing and showing the window makes it read the journal again; a stored overflowing row
    // would raise its error at this point.
    Form4->Close();
    OpenEntry();
    EXPECT_TRUE(Driver.Exceptions.empty());
    EXPECT_EQ(Status(0), QStringLiteral(u"收入累计金额：9E18"));
}

// The grid selects whole rows and leaves Tab to the window: Tab goes on to
// the next control and moves no row.
TEST_F(EntryTest, TabLeavesTheGridWithoutMovingTheRow)
{
    AddRows({Opening, u"20160502|2016-05-01|房租||800|1200|"});
    OpenEntry();
    Form4->DBGridQz1->SetFocus();
    // The first of two rows is made current, so that a Tab handled by the grid would have a row to
    // move on to.
    GoToRow(1);
    Driver.ProcessEvents();
    Driver.PressKey(VK_TAB);
    Driver.ProcessEvents();
    EXPECT_EQ(Form4->ADOQuery1->GetRecNo(), 1);
    EXPECT_FALSE(Form4->DBGridQz1->Focused());
}

TEST_F(EntryTest, CellClickCopiesRowForANewSave)
{
    AddRows({Opening, u"20160502|2016-05-01|房租||800|1200|", u"20160503|2016-05-01|退款|50||1250|"});
    OpenEntry();
    GoToRow(2);
    // Calls the grid's click event directly, without mouse coordinates, for the row made current
    // above.
    AsFromInput([] { Form4->DBGridQz1->CellClick(Form4->DBGridQz1->GetColumns()->GetColumn(1), mbLeft); });
    EXPECT_EQ(Form4->ComboBox1->GetText(), QStringLiteral(u"房租"));
    EXPECT_EQ(Form4->Edit1->GetText(), String());
    EXPECT_EQ(Form4->Edit2->GetText(), QStringLiteral("800"));
    Press(Form4->ToolButton1);
    // The copied 800 is taken from the newest balance, 1250 - 800 = 450, not from the 1200 of the
    // clicked row.
    EXPECT_EQ(Rows().back(), QStringLiteral(u"20160504|2016-05-01|房租||800|450|"));
}

TEST_F(EntryTest, AmountFilter)
{
    OpenEntry();
    Form4->Edit1->SetFocus();
    // Only the letter is refused, with one beep. The point and the minus pass wherever they stand,
    // so the filter looks at single characters and not at the number as a whole.
    Driver.TypeText(QStringLiteral("1a2.-"));
    EXPECT_EQ(Form4->Edit1->GetText(), QStringLiteral("12.-"));
    EXPECT_EQ(Beeps, 1);
    Driver.CommitText(QStringLiteral(u"中文"));
    EXPECT_EQ(Form4->Edit1->GetText(), QStringLiteral("12.-"));
    // Text committed in one go is filtered character by character: two refused characters add two
    // beeps to the first.
    EXPECT_EQ(Beeps, 3);
    Driver.PressKey(VK_BACK);
    EXPECT_EQ(Form4->Edit1->GetText(), QStringLiteral("12."));

    // The other amount is emptied from the second typed character on.
    for (TEdit* typed : {Form4->Edit1, Form4->Edit2}) {
        TEdit* other = typed == Form4->Edit1 ? Form4->Edit2 : Form4->Edit1;
        SCOPED_TRACE(typed->GetName().toStdString());
        typed->Clear();
        other->SetText(QStringLiteral("9"));
        typed->SetFocus();
        // The refused "x" leaves the field empty and so does not count as a first character. The
        // first 5 still finds the field empty and spares the other amount; the second finds "5"
        // there and clears it.
        Driver.TypeText(QStringLiteral("x"));
        EXPECT_EQ(other->GetText(), QStringLiteral("9"));
        Driver.TypeText(QStringLiteral("5"));
        EXPECT_EQ(other->GetText(), QStringLiteral("9"));
        Driver.TypeText(QStringLiteral("5"));
        EXPECT_EQ(other->GetText(), String());
        EXPECT_EQ(typed->GetText(), QStringLiteral("55"));
    }
}

// Keys as written in the table: "^A" is Ctrl+A, ">" the End key, any other
// character is typed.
TEST_F(EntryTest, AmountFieldsTakeTheEditingShortcuts)
{
    // SelStart and SelLength are the selection expected after the last key. In "a letter over a
    // selection" the refused letter must leave the selected "12" alone, so the selection stays 0,
    // 2 and one beep sounds. In "select all, then type" the digits replace the text and the cursor
    // ends at 2.
    struct Case {
        const char* Name;
        const char16_t* Start;
        const char16_t* Keys;
        const char16_t* Text;
        Integer SelStart;
        Integer SelLength;
        int Beeps;
    } cases[] = {
        {"select all", u"30.25", u"^A", u"30.25", 0, 5, 0},
        {"select all, then type", u"30.25", u"^A40", u"40", 2, 0, 0},
        {"cut, then paste back", u"30.25", u"^A^X^V", u"30.25", 5, 0, 0},
        {"copy, then paste at the end", u"12", u"^A^C>^V", u"1212", 4, 0, 0},
        {"undo", u"12", u"3^Z", u"12", 2, 0, 0},
        {"a letter over a selection", u"12", u"^Ab", u"12", 0, 2, 1},
        {"another control key", u"12", u"^B", u"12", 2, 0, 1},
    };
    // Opened once for the whole table; each case resets just the field and the beep count.
    OpenEntry();
    for (TEdit* edit : {Form4->Edit1, Form4->Edit2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (edit == Form4->Edit1 ? " (收入)" : " (支出)"));
            edit->Clear();
            edit->SetText(QString::fromUtf16(c.Start)); // the cursor at the end
            edit->SetFocus();
            Beeps = 0;
            const String keys = QString::fromUtf16(c.Keys);
            for (qsizetype i = 0; i < keys.size(); ++i) {
                // The character after "^" is taken along by the ++i, so it is not typed as well.
                // Capital letters in the table equal their virtual key codes.
                if (keys[i] == u'^')
                    Driver.PressKey(keys[++i].unicode(), {ssCtrl});
                else if (keys[i] == u'>')
                    Driver.PressKey(VK_END);
                else
                    Driver.TypeText(keys[i]);
            }
            EXPECT_EQ(edit->GetText(), QString::fromUtf16(c.Text));
            EXPECT_EQ(edit->GetSelStart(), c.SelStart);
            EXPECT_EQ(edit->GetSelLength(), c.SelLength);
            EXPECT_EQ(Beeps, c.Beeps);
        }
    }
}

// A paste is no typed character: text that is no amount gets in, and the save
// refuses it before anything is stored.
TEST_F(EntryTest, PastedTextIsCheckedWhenSaved)
{
    AddRows({Opening});
    OpenEntry();
    // This field accepts letters, so it serves to get "1a" onto the clipboard, which typing into
    // an amount field would not allow.
    Form4->Edit5->SetText(QStringLiteral("1a"));
    Form4->Edit5->SetFocus();
    Driver.PressKey('A', {ssCtrl});
    Driver.PressKey('C', {ssCtrl});
    Form4->Edit1->Clear();
    Form4->Edit1->SetFocus();
    Driver.PressKey('V', {ssCtrl});
    EXPECT_EQ(Form4->Edit1->GetText(), QStringLiteral("1a"));
    Form4->ComboBox1->SetText(QStringLiteral(u"摘要"));
    Press(Form4->ToolButton1);
    EXPECT_EQ(Driver.Exceptions, std::vector<String>{QStringLiteral("'1a' is not a valid floating point value")});
    // Only the opening row is there: the conversion fails before anything is written.
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(EntryTest, FocusMoves)
{
    // Must come before the table, whose entries copy the control pointers when it is built.
    OpenEntry();
    // Enter and Down lead from dtp over Edit1, Edit2 and Edit5 to ComboBox1, and Up leads back.
    // Down in ComboBox1 closes the circle at dtp. Enter there is not listed, since it saves the
    // record.
    struct Case {
        TWinControl* From;
        Word Key;
        TWinControl* To;
    } cases[] = {
        {Form4->dtp, VK_RETURN, Form4->Edit1},      {Form4->Edit1, VK_RETURN, Form4->Edit2},
        {Form4->Edit1, VK_RIGHT, Form4->Edit2},     {Form4->Edit1, VK_DOWN, Form4->Edit2},
        {Form4->Edit1, VK_UP, Form4->dtp},          {Form4->Edit2, VK_RETURN, Form4->Edit5},
        {Form4->Edit2, VK_DOWN, Form4->Edit5},      {Form4->Edit2, VK_UP, Form4->Edit1},
        {Form4->Edit5, VK_RETURN, Form4->ComboBox1}, {Form4->Edit5, VK_DOWN, Form4->ComboBox1},
        {Form4->Edit5, VK_UP, Form4->Edit2},        {Form4->ComboBox1, VK_UP, Form4->Edit5},
        {Form4->ComboBox1, VK_DOWN, Form4->dtp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.From->GetName().toStdString() + " " + std::to_string(c.Key));
        c.From->SetFocus();
        Driver.PressKey(c.Key);
        EXPECT_TRUE(c.To->Focused());
        if (c.Key != VK_RETURN) { // the arrow still reaches the control
            Word key = c.Key;
            // The handler gets the key by reference and could set it to 0 to swallow it. Called
            // directly with a copy, it must leave the value unchanged.
            c.From->OnKeyDown(c.From, key, {});
            EXPECT_EQ(key, c.Key);
        }
    }
}

TEST_F(EntryTest, FocusColours)
{
    OpenEntry();
    for (TWinControl* c : std::initializer_list<TWinControl*>{Form4->dtp, Form4->Edit1, Form4->Edit2, Form4->Edit5,
                                                               Form4->ComboBox1}) {
        SCOPED_TRACE(c->GetName().toStdString());
        c->SetFocus();
        EXPECT_EQ(c->GetColor(), FocusColour);
        // Moving the focus to the balance field makes the control lose it, and it turns white
        // again. The balance field takes no part in the colouring and keeps its own colour even
        // while focused.
        Form4->Edit3->SetFocus();
        EXPECT_EQ(c->GetColor(), clWhite);
    }
    EXPECT_EQ(Form4->Edit3->GetColor(), clInfoBk);
}

TEST_F(EntryTest, BalanceLockedFromTwoRows)
{
    // A lone opening row may still be corrected; the second row locks the balance.
    struct Case {
        std::vector<const char16_t*> Fixture;
        bool Locked;
    } cases[] = {
        {{}, false},
        {{Opening}, false},
        {{Opening, u"20160502|2016-05-01|a|1||2001|"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fixture.size());
        Restart();
        AddRows(c.Fixture);
        OpenEntry();
        Form4->Edit3->SetText(QStringLiteral("12"));
        Form4->Edit3->SetFocus();
        // With the cursor at the end, the three keys turn "12" into "123", "12" and "1" when the
        // field is free. When it is locked, each of them is refused with its own message and the
        // text stays "12".
        Form4->Edit3->SetSelStart(2);
        Driver.TypeText(QStringLiteral("3"));
        Driver.PressKey(VK_BACK);
        Driver.PressKey(VK_BACK);
        if (c.Locked) {
            EXPECT_EQ(Form4->Edit3->GetText(), QStringLiteral("12"));
            EXPECT_EQ(MessageTexts(), (std::vector<String>{BalanceLocked, BalanceLocked, BalanceLocked}));
        } else {
            EXPECT_EQ(Form4->Edit3->GetText(), QStringLiteral("1"));
            EXPECT_TRUE(Driver.MessageBoxes.empty());
        }
    }
}

TEST_F(EntryTest, EnterInSummaryBoxSaves)
{
    AddRows({Opening});
    OpenEntry();
    Fill(QStringLiteral("100"), String(), QStringLiteral(u"收款"));
    Form4->ComboBox1->SetFocus();
    Driver.PressKey(VK_RETURN);
    // 2000 + 100 = 2100, and the last part is empty because no name was entered.
    EXPECT_EQ(Rows().back(), QStringLiteral(u"20160502|2016-05-01|收款|100||2100|"));
    // After a successful save the focus returns to the income field, ready for the next movement.
    EXPECT_TRUE(Form4->Edit1->Focused());
    // Both amounts: the refusal is shown once per amount.
    Fill(QStringLiteral("1"), QStringLiteral("2"));
    Form4->ComboBox1->SetFocus();
    Driver.PressKey(VK_RETURN);
    EXPECT_EQ(MessageTexts(), (std::vector<String>{BothAmounts, BothAmounts}));
    // After the refusal the focus rests on the expense field, and the row count below shows that
    // nothing was added.
    EXPECT_TRUE(Form4->Edit2->Focused());
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(EntryTest, OtherWindows)
{
    OpenEntry();
    // This button and the next open modal windows, whose captions are recorded in the order of
    // opening: Form5 first, then Form3.
    Press(Form4->ToolButton3);
    Driver.Click(Form4->BitBtn2, TPoint(5, 5));
    Driver.ProcessEvents();
    EXPECT_EQ(Driver.ModalCaptions.size(), 2u);
    EXPECT_EQ(Driver.ModalCaptions.at(1), Form3->GetCaption());
    EXPECT_EQ(Driver.ModalCaptions.at(0), Form5->GetCaption());
    Press(Form4->ToolButton8);
    // This window is still visible after the press has returned and adds no modal caption to the
    // two above.
    EXPECT_TRUE(Form12->GetVisible());
    Form4->ComboBox1->GetItems()->Add(QStringLiteral("a"));
    // Runs the double-click handler directly; it drops the list down, for which an entry was added
    // first.
    Form4->ComboBox1->OnDblClick(Form4->ComboBox1);
    EXPECT_TRUE(Form4->ComboBox1->GetDroppedDown());
    Form4->ComboBox1->SetDroppedDown(false);
    Press(Form4->ToolButton4);
    EXPECT_FALSE(Form4->GetVisible());
}
