/*
 * Drives the entry window through loading, editing and deleting journal rows, and compares the
 * stored rows with expected text. A row must be loaded by double click or ToolButton7 before
 * ToolButton5 saves an edit; ToolButton1 adds a row and ToolButton2 deletes the current one. An
 * edit or a deletion recalculates the balances of the rows that follow, so most expectations cover
 * the whole journal. Tests with several cases restart the program for each, so no loaded row,
 * message or exception carries over.
 */
#include "EntryFixture.h"

namespace {
const String NoRecord = QStringLiteral(u"没有记录不能修改.");
const String LoadFirst = QStringLiteral(u"你需要双击一条记录进行修改,然后再保存.");
const String NoAmount = QStringLiteral(u"借贷方都没有金额.");
const String TwoAmounts = QStringLiteral(u"借贷方不能同时输入金额.");
// Two lines: the box breaks the line at the carriage return.
const String NothingLeft = QStringLiteral(u"己没记录删了\n可以输入一个余额然后点增加重新录入");
const String DeleteFailed = QStringLiteral(u"很抱谦!你可能需要返回重新打开,就可以删除了.");

// A row reads number, date, summary, income, expense, balance and 经办人. Each balance is the one
// above plus income minus expense: 1000 + 100 = 1100, 1100 - 50 = 1050, 1050 + 20 = 1070. Tests
// that change one amount build on this chain.
const char16_t* const R1 = u"1|2016-04-01|期初余额|||1000|";
const char16_t* const R2 = u"2|2016-04-02|收款|100||1100|李四";
const char16_t* const R3 = u"3|2016-04-03|付款||50|1050|李四";
const char16_t* const R4 = u"4|2016-04-04|收款|20||1070|李四";

// Turns the literals that also serve as fixtures into Strings, so that an expected journal can be
// compared directly with Rows().
std::vector<String> Texts(std::initializer_list<const char16_t*> Rows)
{
    std::vector<String> texts;
    for (const char16_t* row : Rows)
        texts.push_back(QString::fromUtf16(row));
    return texts;
}

// The message of a failed number conversion, with the text quoted exactly as typed: 1-2 gives
// '1-2' is not a valid floating point value.
String NotAFloat(const String& Text)
{
    return QStringLiteral("'") + Text + QStringLiteral("' is not a valid floating point value");
}
} // namespace

class JournalEditTest : public EntryTest {
protected:
    // Loads row RecNo by the grid's double click.
    void Load(Integer RecNo)
    {
        GoToRow(RecNo);
        AsFromInput([] { Form4->DBGridQz1->DblClick(); });
    }

    // A single click, unlike Load, does not fill the fields; on another row it makes the window
    // forget the loaded one. The record is moved first, because CellClick itself is only given a
    // column.
    void ClickRow(Integer RecNo)
    {
        GoToRow(RecNo);
        AsFromInput([] { Form4->DBGridQz1->CellClick(Form4->DBGridQz1->GetColumns()->GetColumn(0), mbLeft); });
    }

    // The order is date, summary, income, expense, balance and 经办人, the same as in a journal row
    // without its number.
    std::vector<String> Fields() const
    {
        return {FormatDateTime(QStringLiteral("yyyy-mm-dd"), Form4->dtp->GetDate()), Form4->ComboBox1->GetText(),
                Form4->Edit1->GetText(), Form4->Edit2->GetText(), Form4->Edit3->GetText(), Form4->Edit5->GetText()};
    }
};

TEST_F(JournalEditTest, LoadingFillsTheFields)
{
    AddRows({R1, R2, R3});
    // The stored date is read as yyyy-mm-dd whatever the short-date setting.
    FormatSettings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    FormatSettings.DateSeparator = u'/';
    OpenEntry();
    Form4->dtp->SetDateTime(EncodeDate(2016, 5, 1) + EncodeTime(9, 30, 0, 0));
    Load(2);
    EXPECT_EQ(Fields(), (std::vector<String>{QStringLiteral("2016-04-02"), QStringLiteral(u"收款"),
                                             QStringLiteral("100"), String(), QStringLiteral("1100"),
                                             QStringLiteral(u"李四")}));
    // The picker keeps its time of day.
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn"), Form4->dtp->GetTime()), QStringLiteral("09:30"));
    GoToRow(3);
    // ToolButton7 loads the current row just as the double click does. Row 3 has no income, so the
    // 100 left from row 2 must be gone as well.
    Press(Form4->ToolButton7);
    EXPECT_EQ(Fields(), (std::vector<String>{QStringLiteral("2016-04-03"), QStringLiteral(u"付款"), String(),
                                             QStringLiteral("50"), QStringLiteral("1050"), QStringLiteral(u"李四")}));
    EXPECT_TRUE(Driver.Exceptions.empty());
}

TEST_F(JournalEditTest, LoadingRefusals)
{
    OpenEntry();
    Form4->Edit1->SetText(QStringLiteral("kept"));
    const std::vector<String> before = Fields();
    Load(0);
    EXPECT_EQ(MessageTexts(), std::vector<String>{NoRecord});
    EXPECT_EQ(Driver.MessageBoxes[0].Caption, Greeting);
    Press(Form4->ToolButton7); // converts an empty date
    EXPECT_EQ(Driver.Exceptions, std::vector<String>{QStringLiteral("'' is not a valid date")});
    EXPECT_EQ(Fields(), before);

    // A malformed stored date loads nothing and keeps the earlier loaded row.
    Restart();
    AddRows({R1, R2, u"3|2016/04/03|付款||50|1050|李四"});
    OpenEntry();
    Load(2);
    const std::vector<String> loaded = Fields();
    Load(3);
    EXPECT_EQ(Driver.Exceptions.size(), 1u);
    EXPECT_EQ(Fields(), loaded);
    // Row 2 must still be the loaded one after row 3 failed to load, so the new income goes there:
    // 1000 + 150 = 1150.
    Form4->Edit1->SetText(QStringLiteral("150"));
    Press(Form4->ToolButton5);
    EXPECT_EQ(Rows()[1], QStringLiteral(u"2|2016-04-02|收款|150||1150|李四"));
}

// Saves one edit per case and compares the whole journal. With several rows the typed balance is
// ignored and recalculated from the row above: an expense of 30 in row 2 gives 1000 - 30 = 970,
// then 920 and 940. A single row has no row above, so there the typed balance counts and 900 is
// stored, while the income of 5 is not. Surrounding spaces are trimmed, and an amount of spaces
// alone counts as none. The amount 050.50 is stored as typed, though the balance uses its value:
// 1100 - 50.5 = 1049.5.
TEST_F(JournalEditTest, SaveEdit)
{
    struct Case {
        const char* Name;
        std::vector<const char16_t*> Fixture;
        Integer Loaded;
        const char16_t* Income;
        const char16_t* Expense;
        const char16_t* Summary;
        const char16_t* Balance;
        std::vector<String> Messages;
        std::vector<String> After;
    } cases[] = {
        {"single row", {R1}, 1, u"5", u"", u" 新 ", u" 900 ", {}, {QStringLiteral(u"1|2016-03-09|新|||900|王五")}},
        {"no amount", {R1, R2, R3, R4}, 2, u" ", u"", u"x", u"1100", {NoAmount}, Texts({R1, R2, R3, R4})},
        {"two amounts", {R1, R2, R3, R4}, 2, u"1", u"2", u"x", u"1100", {TwoAmounts}, Texts({R1, R2, R3, R4})},
        {"income into expense",
         {R1, R2, R3, R4},
         2,
         u"",
         u"30",
         u"",
         u"1100",
         {},
         Texts({R1, u"2|2016-04-02|收款||30|970|李四", u"3|2016-04-03|付款||50|920|李四",
                u"4|2016-04-04|收款|20||940|李四"})},
        {"first amount row",
         {R1, R2, R3, R4},
         2,
         u" 200 ",
         u"",
         u"工资",
         u"1100",
         {},
         Texts({R1, u"2|2016-04-02|工资|200||1200|李四", u"3|2016-04-03|付款||50|1150|李四",
                u"4|2016-04-04|收款|20||1170|李四"})},
        {"typed text stored",
         {R1, R2, R3, R4},
         3,
         u"",
         u"050.50",
         u"",
         u"1050",
         {},
         Texts({R1, R2, u"3|2016-04-03|付款||050.50|1049.5|李四", u"4|2016-04-04|收款|20||1069.5|李四"})},
        {"last row", {R1, R2, R3, R4}, 4, u"1", u"", u"", u"1070", {},
         Texts({R1, R2, R3, u"4|2016-04-04|收款|1||1051|李四"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        AddRows(c.Fixture);
        OpenEntry();
        // Loading comes before the fields are filled, since it would overwrite what was typed.
        Load(c.Loaded);
        // A changed date and 经办人 are written only on a single row.
        Form4->dtp->SetDate(EncodeDate(2016, 3, 9));
        Form4->Edit5->SetText(QStringLiteral(u" 王五 "));
        Fill(QString::fromUtf16(c.Income), QString::fromUtf16(c.Expense), QString::fromUtf16(c.Summary));
        Form4->Edit3->SetText(QString::fromUtf16(c.Balance));
        Press(Form4->ToolButton5);
        EXPECT_EQ(MessageTexts(), c.Messages);
        EXPECT_EQ(Rows(), c.After);
        EXPECT_TRUE(Driver.Exceptions.empty());
        // The grid must be connected to the query again after every outcome, refusals included.
        EXPECT_FALSE(Form4->ADOQuery1->ControlsDisabled());
    }
}

TEST_F(JournalEditTest, SaveEditClearsTheFieldsAndReturnsToTheRow)
{
    AddRows({R1, R2, R3, R4});
    OpenEntry();
    Load(2);
    Form4->Edit1->SetText(QStringLiteral("200"));
    Form4->dtp->SetDateTime(EncodeDate(2016, 3, 9));
    Press(Form4->ToolButton5);
    // The balance field is the exception to the clearing: it still shows the 1100 that was loaded,
    // although the row now holds 1000 + 200 = 1200. The date returns to the current day and time,
    // not to the row's date.
    EXPECT_EQ(Fields(), (std::vector<String>{QStringLiteral("2016-05-01"), String(), String(), String(),
                                             QStringLiteral("1100"), String()}));
    EXPECT_EQ(Form4->dtp->GetDateTime(), EncodeDate(2016, 5, 1) + EncodeTime(9, 30, 0, 0));
    EXPECT_EQ(Form4->ADOQuery1->GetRecNo(), 2);
    EXPECT_FALSE(Form4->ADOQuery1->ControlsDisabled());
    // 120 is the 100 + 20 counted when the window opened; with the edited row the sum would be
    // 220.
    EXPECT_EQ(Status(0), QStringLiteral(u"收入累计金额：120")); // not refreshed by an edit
}

// The balances must come out as exact decimals: 0.3 - 0.1 = 0.2 and 0.2 - 0.2 = 0. In binary
// floating point the first step gives slightly less than 0.2, and the last row would show a tiny
// negative remainder instead of 0.
TEST_F(JournalEditTest, EditWalkIsExact)
{
    AddRows({u"1|2016-04-01|期初余额|||0.3|", u"2|2016-04-02|a||0.5|-0.2|", u"3|2016-04-03|b||0.2|-0.4|"});
    OpenEntry();
    Load(2);
    Fill(String(), QStringLiteral("0.1"));
    Press(Form4->ToolButton5);
    EXPECT_EQ(Balances(), (std::vector<String>{QStringLiteral("0.3"), QStringLiteral("0.2"), QStringLiteral("0")}));
}

TEST_F(JournalEditTest, WritesOnlyToTheLoadedRow)
{
    AddRows({R1, R2, R3, R4});
    OpenEntry();
    // The query's current row moved by code: the loaded row is written.
    Load(2);
    GoToRow(4);
    Fill(QStringLiteral("300"), String(), String());
    Press(Form4->ToolButton5);
    EXPECT_EQ(Rows()[1], QStringLiteral(u"2|2016-04-02|收款|300||1300|李四"));
    // The walk starts at the loaded row and not at the current row 4: 1300 - 50 = 1250, and 1250 +
    // 20 = 1270.
    EXPECT_EQ(Balances().back(), QStringLiteral("1270"));

    // Each case leaves the window with no loaded row in its own way, after which saving must be
    // refused.
    struct Case {
        const char* Name;
        std::function<void()> Between; // after loading row 2
    } cases[] = {
        {"no loaded row", [] {}},
        {"cell click on another row", [this] { ClickRow(3); }},
        {"loaded row deleted", [this] { Press(Form4->ToolButton2); }},
        {"a new row saved", [this] {
             Fill(QStringLiteral("1"), String(), QStringLiteral("x"));
             Press(Form4->ToolButton1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        AddRows({R1, R2, R3, R4});
        OpenEntry();
        if (std::string(c.Name) != "no loaded row")
            Load(2);
        c.Between();
        // Taken after Between, because deleting or adding a row may itself change the journal;
        // only the refused save must leave it alone. The message boxes are emptied for the same
        // reason.
        const std::vector<String> before = Rows();
        Driver.MessageBoxes.clear();
        Fill(QStringLiteral("7"), String(), QStringLiteral("y"));
        Press(Form4->ToolButton5);
        EXPECT_EQ(MessageTexts(), std::vector<String>{LoadFirst});
        EXPECT_EQ(Rows(), before);
    }

    // A click on the loaded row itself keeps it.
    Restart();
    AddRows({R1, R2, R3});
    OpenEntry();
    Load(2);
    ClickRow(2);
    Fill(QStringLiteral("90"), String());
    Press(Form4->ToolButton5);
    EXPECT_TRUE(Driver.MessageBoxes.empty());
    // The loaded row takes the new income, 1000 + 90 = 1090, and the next one follows with 1090 -
    // 50 = 1040.
    EXPECT_EQ(Balances(), (std::vector<String>{QStringLiteral("1000"), QStringLiteral("1090"), QStringLiteral("1040")}));
}

// An empty journal is reported as having no record, and not with the request to load one first,
// although no row is loaded either.
TEST_F(JournalEditTest, SaveEditOnEmptyJournal)
{
    OpenEntry();
    Fill(QStringLiteral("7"), String());
    Form4->Edit3->SetText(QStringLiteral("100"));
    Press(Form4->ToolButton5);
    EXPECT_EQ(MessageTexts(), std::vector<String>{NoRecord});
    EXPECT_TRUE(Rows().empty());
}

// Tries each bad text on six ways an amount can reach the journal: income, expense and opening
// balance of a new row, the balance of a single row, and income and expense of an edit. In each
// the conversion must fail before anything is written.
TEST_F(JournalEditTest, BadAmountsNeverReachTheDatabase)
{
    enum Path { SaveIncome, SaveExpense, OpeningBalance, SingleRowBalance, EditIncome, EditExpense };
    for (const char16_t* bad : {u"-", u".", u"1-2", u"粘贴的文字"}) {
        for (Path path : {SaveIncome, SaveExpense, OpeningBalance, SingleRowBalance, EditIncome, EditExpense}) {
            const String text = QString::fromUtf16(bad);
            SCOPED_TRACE(text.toStdString() + " " + std::to_string(path));
            Restart();
            // The number of rows selects the path: an opening balance needs an empty journal, the
            // typed balance counts only for a single row, and an edited amount needs several rows.
            if (path == EditIncome || path == EditExpense)
                AddRows({R1, R2, R3});
            else if (path != OpeningBalance)
                AddRows({R1});
            OpenEntry();
            const std::vector<String> before = Rows();
            TEdit* field = nullptr;
            switch (path) {
            case SaveIncome:
            case SaveExpense:
                field = path == SaveIncome ? Form4->Edit1 : Form4->Edit2;
                field->SetText(text);
                Form4->ComboBox1->SetText(QStringLiteral("x"));
                Press(Form4->ToolButton1);
                break;
            case OpeningBalance:
                field = Form4->Edit3;
                field->SetText(text);
                Press(Form4->ToolButton1);
                break;
            case SingleRowBalance:
                Load(1);
                field = Form4->Edit3;
                field->SetText(text);
                Press(Form4->ToolButton5);
                break;
            case EditIncome:
            case EditExpense:
                Load(2);
                // Loading row 2 put 100 in the income field. Left there, the expense path would
                // have two amounts and be refused with a message before the text is converted.
                Form4->Edit1->Clear();
                field = path == EditIncome ? Form4->Edit1 : Form4->Edit2;
                field->SetText(text);
                Press(Form4->ToolButton5);
                break;
            }
            EXPECT_EQ(Driver.Exceptions, std::vector<String>{NotAFloat(text)});
            EXPECT_EQ(Rows(), before);
            // The bad text stays in its field, so the user can correct it.
            EXPECT_EQ(field->GetText(), text);
        }
    }
}

// After a deletion the remaining rows are numbered from 0 and their balances recalculated. Without
// row 2 the chain is 1000, 1000 - 50 = 950, 950 + 20 = 970. When the first row goes, the next one
// keeps its stored balance of 1100 as the new start, and the wrong 9999 after it becomes 1050.
// Answering No leaves the numbers untouched too.
TEST_F(JournalEditTest, Delete)
{
    struct Case {
        const char* Name;
        std::vector<const char16_t*> Fixture;
        Integer Current;
        Integer Answer;
        std::vector<String> After;
    } cases[] = {
        {"No", {R1, R2, R3}, 2, mrNo, Texts({R1, R2, R3})},
        {"middle row", {R1, R2, R3, R4}, 2, mrYes,
         Texts({u"0|2016-04-01|期初余额|||1000|", u"1|2016-04-03|付款||50|950|李四", u"2|2016-04-04|收款|20||970|李四"})},
        {"first row", {R1, R2, u"3|2016-04-03|付款||50|9999|李四", R4}, 1, mrYes,
         Texts({u"0|2016-04-02|收款|100||1100|李四", u"1|2016-04-03|付款||50|1050|李四",
                u"2|2016-04-04|收款|20||1070|李四"})},
        {"last row", {R1, R2, R3, R4}, 4, mrYes,
         Texts({u"0|2016-04-01|期初余额|||1000|", u"1|2016-04-02|收款|100||1100|李四", u"2|2016-04-03|付款||50|1050|李四"})},
        {"only row", {R1}, 1, mrYes, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        AddRows(c.Fixture);
        OpenEntry();
        GoToRow(c.Current);
        // The question opens while the button press is being handled, so its answer has to be set
        // beforehand.
        DialogAnswers = {c.Answer};
        Press(Form4->ToolButton2);
        ASSERT_EQ(Dialogs.size(), 1u);
        EXPECT_EQ(Dialogs[0].Text, QStringLiteral(u"你确定要删除这条记录吗？"));
        EXPECT_EQ(Dialogs[0].ButtonTexts, (std::vector<String>{QStringLiteral(u"是"), QStringLiteral(u"否")}));
        EXPECT_EQ(Rows(), c.After);
        EXPECT_TRUE(Driver.MessageBoxes.empty());
        EXPECT_TRUE(Driver.Exceptions.empty());
        EXPECT_FALSE(Form4->ADOQuery1->ControlsDisabled());
    }
}

// With nothing to delete, no confirmation is asked; the message invites the user to enter a new
// balance, and the balance field is emptied for it.
TEST_F(JournalEditTest, DeleteOnEmptyJournal)
{
    OpenEntry();
    Form4->Edit3->SetText(QStringLiteral("5"));
    Press(Form4->ToolButton2);
    EXPECT_EQ(MessageTexts(), std::vector<String>{NothingLeft});
    EXPECT_EQ(Driver.MessageBoxes[0].Caption, Greeting);
    EXPECT_EQ(Form4->Edit3->GetText(), String());
    EXPECT_TRUE(Dialogs.empty());
}

// The income abc in row 4 stops the recalculation after row 2 has already been changed or deleted,
// so the journal is whole again only if those first steps are rolled back too. An edit lets the
// conversion error through, while a deletion replaces it with its own message.
TEST_F(JournalEditTest, FailureInTheWalkUndoesEverything)
{
    const auto fixture = {R1, R2, R3, u"4|2016-04-04|坏|abc||1070|李四", u"5|2016-04-05|收款|1||1071|李四"};
    struct Case {
        const char* Name;
        std::function<void()> Act;
        std::vector<String> Messages;
        std::vector<String> Exceptions;
    } cases[] = {
        {"edit",
         [this] {
             Load(2);
             Fill(QStringLiteral("200"), String());
             Press(Form4->ToolButton5);
         },
         {},
         {NotAFloat(QStringLiteral("abc"))}},
        {"delete",
         [this] {
             GoToRow(2);
             Press(Form4->ToolButton2);
         },
         {DeleteFailed},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        AddRows(fixture);
        const std::vector<String> before = Rows();
        AsFromInput([this] { OpenEntry(); }); // the totals cannot be read
        // Opening the window already raised an error over the same bad amount; it is dropped so
        // that only the action's own exceptions are compared.
        Driver.Exceptions.clear();
        c.Act();
        EXPECT_EQ(MessageTexts(), c.Messages);
        EXPECT_EQ(Driver.Exceptions, c.Exceptions);
        EXPECT_EQ(Rows(), before);
        // A transaction left open would take in the user's next changes as well, so it must have
        // ended along with the failure.
        EXPECT_FALSE(Form1->ADOConnection1->GetInTransaction());
        EXPECT_FALSE(Form4->ADOQuery1->ControlsDisabled());
        EXPECT_EQ(Form4->ADOQuery1->GetRecordCount(), 5);
        // After the failure the query stands on the last row with all five rows present, and the
        // balance read there is the stored 1071.
        EXPECT_EQ(Form4->ADOQuery1->GetRecNo(), 5);
        EXPECT_EQ(Form4->ADOQuery1->FieldByName(QStringLiteral(u"余额"))->GetAsString(), QStringLiteral("1071"));
    }
}
