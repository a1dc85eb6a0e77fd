// Every key with every modifier in the program's four grids (entry, query,
// users, summaries), with each column as the grid's current one, which a
// grid that selects whole rows keeps hidden and Left and Right move: the
// stored rows stay byte for byte as they were. Only the grid's own
// Ctrl+Delete in the summaries window changes a row, after its question.
#include "EntryFixture.h"
#include "X11Desktop.h"

#include "Clipbrd.h"
#include "Menus.h"

#include <QApplication>
#include <QMenu>

namespace {

const TShiftState Modifiers[] = {{}, {ssShift}, {ssCtrl}, {ssCtrl, ssShift}, {ssAlt}, {ssCtrl, ssAlt}};

std::string ModifierNames(TShiftState Shift)
{
    std::string names;
    if (Shift.Contains(ssCtrl))
        names += "Ctrl+";
    if (Shift.Contains(ssAlt))
        names += "Alt+";
    if (Shift.Contains(ssShift))
        names += "Shift+";
    return names;
}

std::string KeyName(Word Key, TShiftState Shift)
{
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", unsigned(Key));
    return ModifierNames(Shift) + code;
}

} // namespace

class JournalGridKeysTest : public EntryTest {
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        AddRows({u"1|2016-04-30|期初余额|1000||1000|李四", u"2|2016-05-01|买纸||12.5|987.5|张三",
                 u"3|2016-05-02|收回借款|300||1287.5|王五", u"4|2016-05-03|邮费||8|1279.5|张三",
                 u"5|2016-05-04|报销差旅||420|859.5|赵六"});
        for (const char16_t* summary : {u"备用金", u"差旅费", u"办公用品", u"邮费"})
            Exec(QStringLiteral("insert into changyongzheyao values(") + QuotedStr(QString::fromUtf16(summary)) +
                 u')');
        Exec(QStringLiteral(u"insert into xingmin(姓名, 电话, 备注) values('张三', '5550101', '出纳'), "
                            u"('李四', '5550102', '会计'), ('王五', '', '')"));
        // The grid's confirmations are refused and counted by key.
        SetDialogHandler([this](TDialogRequest&) {
            Questions.push_back(FPressed);
            return Integer(mrCancel);
        });
        SetPopupMenuHook([this](TPopupMenu&, QMenu&) { Menus.push_back(FPressed); });
        StartProgram();
        LogIn(FirstUser, FirstPassword);
    }

    void TearDown() override
    {
        SetPopupMenuHook({});
        FReader.reset();
        EntryTest::TearDown();
    }

    // Shows a window of the program and clicks its grid's third row.
    void Open(TForm* Window, TDBGridQz* Grid)
    {
        Window->Show();
        Driver.ProcessEvents();
        ClickThirdRow(Grid);
    }

    // Presses every key from 0x08 to 0xFE with each modifier on the grid, at
    // each column, from the third row. A key that leaves the grid's data set
    // editing fails at once; the stored rows are compared after each
    // column's keys with one modifier.
    void PressEveryKey(TDBGridQz* Grid)
    {
        const std::vector<String> before = StoredRows();
        TDataSet* rows = Grid->GetDataSource()->GetDataSet();
        std::vector<std::string> faults;
        for (Integer col = 0; col < Grid->GetColumns()->GetCount(); ++col)
            for (const TShiftState& shift : Modifiers) {
                for (Word key = 0x08; key <= 0xFE; ++key) {
                    FPressed = KeyName(key, shift) + " at column " + std::to_string(col);
                    Place(Grid, col);
                    Driver.PressKey(key, shift);
                    if (rows->GetState() != dsBrowse) {
                        faults.push_back(FPressed + " left the rows editing");
                        rows->Cancel();
                    }
                }
                Driver.ProcessEvents();
                if (StoredRows() != before)
                    faults.push_back("the rows changed by the keys " + ModifierNames(shift) + "... at column " +
                                     std::to_string(col));
            }
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
        EXPECT_EQ(StoredRows(), before);
        EXPECT_TRUE(Driver.Exceptions.empty());
    }

    // The third row current and Col the grid's current column, the focus in
    // the grid (given back by a click when a key took it away).
    void Place(TDBGridQz* Grid, Integer Col)
    {
        if (!Grid->Focused() || !Grid->GetVisible())
            ClickThirdRow(Grid);
        Grid->GetDataSource()->GetDataSet()->SetRecNo(3);
        Grid->FocusDataColumn(Col);
    }

    void ClickThirdRow(TDBGridQz* Grid)
    {
        const TRect cell = Grid->CellRect(Grid->GetIndicatorColCount(), Grid->GetTopDataOffset() + 2);
        Driver.Click(Grid, Point((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
        Driver.ProcessEvents();
    }

    // Every row of the journal's three tables, each value quoted by SQLite:
    // its type and its bytes.
    std::vector<String> StoredRows()
    {
        if (!FReader) {
            FReader = std::make_unique<TADOConnection>(nullptr);
            FReader->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                         DatabaseFile() + QStringLiteral(";Jet OLEDB:Database Password=273915;"));
        }
        std::vector<String> rows;
        for (const char* table : {"xianjing", "xingmin", "changyongzheyao"}) {
            TADOQuery columns(nullptr);
            columns.SetConnection(FReader.get());
            columns.SQL()->Add(QStringLiteral("select * from %1 limit 0").arg(QLatin1String(table)));
            columns.Open();
            QStringList quoted;
            for (TField* field : columns.Fields())
                quoted << QStringLiteral("quote(%1)").arg(field->GetFieldName());
            TADOQuery query(nullptr);
            query.SetConnection(FReader.get());
            query.SQL()->Add(QStringLiteral("select %1 from %2 order by rowid")
                                 .arg(quoted.join(QStringLiteral(" || '|' || ")), QLatin1String(table)));
            query.Open();
            for (; !query.GetEof(); query.Next())
                rows.push_back(QString::fromLatin1(table) + u':' + query.Fields().GetField(0)->GetAsString());
        }
        return rows;
    }

    std::vector<std::string> Questions;
    std::vector<std::string> Menus;

private:
    std::string FPressed;
    std::unique_ptr<TADOConnection> FReader;
};

// One program of tests per grid, so that the four tables run side by side.
class EntryGridKeysTest : public JournalGridKeysTest {};
class QueryGridKeysTest : public JournalGridKeysTest {};
class UsersGridKeysTest : public JournalGridKeysTest {};
class SummariesGridKeysTest : public JournalGridKeysTest {};

TEST_F(EntryGridKeysTest, NoKeyChangesAStoredRow)
{
    Open(Form4, Form4->DBGridQz1);
    PressEveryKey(Form4->DBGridQz1);
    EXPECT_TRUE(Questions.empty());
    EXPECT_TRUE(Menus.empty());
}

TEST_F(QueryGridKeysTest, NoKeyChangesAStoredRow)
{
    Open(Form5, Form5->DBGridQz1);
    PressEveryKey(Form5->DBGridQz1);
    EXPECT_TRUE(Questions.empty());
    EXPECT_TRUE(Menus.empty());
}

TEST_F(UsersGridKeysTest, NoKeyChangesAStoredRow)
{
    Open(Form6, Form6->DBGridQz1);
    PressEveryKey(Form6->DBGridQz1);
    EXPECT_TRUE(Questions.empty());
}

// Ctrl+Delete, with Shift or Alt too, asks to delete the summary; refused,
// nothing changes. Confirmed, the current summary goes, and only it.
TEST_F(SummariesGridKeysTest, OnlyCtrlDeleteChangesAStoredRowAfterTheQuestion)
{
    OpenEntry();
    Open(Form3, Form3->DBGridQz1);
    PressEveryKey(Form3->DBGridQz1);
    EXPECT_EQ(Questions, (std::vector<std::string>{"Ctrl+0x2E at column 0", "Ctrl+Shift+0x2E at column 0",
                                                   "Ctrl+Alt+0x2E at column 0"}));
    SetDialogHandler([](TDialogRequest&) { return Integer(mrOk); });
    Place(Form3->DBGridQz1, 0);
    Driver.PressKey(VK_DELETE, {ssCtrl});
    Driver.ProcessEvents();
    EXPECT_EQ(Value(QStringLiteral(u"select group_concat(常用摘要, '|') from "
                                   u"(select 常用摘要 from changyongzheyao order by rowid)")),
              QStringLiteral(u"备用金|差旅费|邮费"));
}

// The keys that wrote a cell before, on a real X server under the window
// manager, where the focus decides which control a key reaches: a click on
// a row, Left and Right to each column, then Ctrl+', pasting, Insert, Space,
// Delete, cutting, F2 and a digit, and Down past the last row and back.
class JournalGridKeysX11 : public JournalGridKeysTest {
protected:
    void PressWritingKeys(TForm* Window, TDBGridQz* Grid)
    {
        using namespace X11Desktop;
        Window->Show();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == Window->Widget(); }))
            << Window->GetCaption().toStdString() << " is active";
        const std::vector<String> before = StoredRows();
        const QWidget& window = *Window->Widget();
        const TSpontaneousEvents releases(window, QEvent::KeyRelease);
        const TRect cell = Grid->CellRect(Grid->GetIndicatorColCount(), Grid->GetTopDataOffset() + 2);
        const TPoint row = Grid->ClientToScreen(Point((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
        ASSERT_TRUE(ClickOn(window, QPoint(row.X, row.Y)));
        for (Integer col = 0; col < Grid->GetColumns()->GetCount(); ++col) {
            QStringList keys(8, QStringLiteral("Left"));
            keys += QStringList(col, QStringLiteral("Right"));
            keys += QStringList{QStringLiteral("ctrl+apostrophe"), QStringLiteral("ctrl+v"), QStringLiteral("shift+Insert"),
                                QStringLiteral("Insert"), QStringLiteral("space"), QStringLiteral("Delete"),
                                QStringLiteral("shift+Delete"), QStringLiteral("ctrl+x"), QStringLiteral("F2"),
                                QStringLiteral("1"), QStringLiteral("Down"), QStringLiteral("Down"),
                                QStringLiteral("Down"), QStringLiteral("Up"), QStringLiteral("Up")};
            const int released = releases.Count;
            EXPECT_TRUE(XDoTool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("15")} + keys,
                                [&] { return releases.Count >= released + int(keys.size()); }, 20000))
                << Window->GetCaption().toStdString() << ", column " << col;
            EXPECT_TRUE(Grid->Focused());
            EXPECT_EQ(Grid->GetDataSource()->GetDataSet()->GetState(), dsBrowse);
        }
        EXPECT_EQ(StoredRows(), before) << Window->GetCaption().toStdString();
        Window->Close();
        Driver.ProcessEvents();
    }
};

TEST_F(JournalGridKeysX11, NoKeyWritesIntoTheJournalsGrids)
{
    if (!X11Desktop::OnX11())
        GTEST_SKIP() << "needs a real X server";
    // What a paste would write.
    Clipboard()->SetAsText(QStringLiteral("777"));
    PressWritingKeys(Form4, Form4->DBGridQz1);
    PressWritingKeys(Form5, Form5->DBGridQz1);
    PressWritingKeys(Form6, Form6->DBGridQz1);
    OpenEntry();
    PressWritingKeys(Form3, Form3->DBGridQz1);
    EXPECT_TRUE(Questions.empty());
    EXPECT_TRUE(Driver.Exceptions.empty());
}
