/*
 * Exercises the window that keeps the list of common summaries and hands one of them to the entry
 * window. The tests put rows straight into the table or type them into Form3, press its buttons,
 * and then compare the table, the list and text of Form4's combo box, and the dialogs shown. Most
 * open the windows without a modal loop through OpenSummaries; the last one takes the user's way
 * through nested modal windows.
 */
#include "EntryFixture.h"

namespace {
const String SummaryColumn = QStringLiteral(u"常用摘要");
} // namespace

class SummariesTest : public EntryTest {
protected:
    void AddSummaries(std::initializer_list<const char16_t*> Texts)
    {
        // QuotedStr doubles apostrophes, so a text like O'Brien stays one SQL literal.
        for (const char16_t* text : Texts)
            Exec(QStringLiteral("insert into changyongzheyao values(") + QuotedStr(QString::fromUtf16(text)) + u')');
    }

    // Reads the table in order of entry as one string joined with "|" and splits it again. A text
    // holding "|" would come back as two, and an empty text would vanish: "a||c" gives a and c.
    std::vector<String> Stored()
    {
        std::vector<String> texts;
        const String all = Value(QStringLiteral(u"select group_concat(常用摘要, '|') from "
                                                u"(select 常用摘要 from changyongzheyao order by rowid)"));
        // Splitting an empty string would give one empty part; skipping it makes an empty table an
        // empty list.
        for (const String& text : all.split(u'|', Qt::SkipEmptyParts))
            texts.push_back(text);
        return texts;
    }

    // The entry window shown, then the summaries window over it.
    void OpenSummaries()
    {
        // The entry window has to be open first, since adding refills its combo box and picking
        // writes into it.
        OpenEntry();
        Form3->Show();
        Driver.ProcessEvents();
    }

    String Current() const { return Form3->ADOQuery1->FieldByName(SummaryColumn)->GetAsString(); }
};

TEST_F(SummariesTest, Layout)
{
    StartProgram();
    EXPECT_EQ(Form3->GetCaption(), QStringLiteral(u"摘要设置"));
    EXPECT_EQ(Form3->GetClientWidth(), 541);
    EXPECT_EQ(Form3->GetClientHeight(), 376);
    EXPECT_EQ(Form3->ToolButton1->GetCaption(), QStringLiteral(u"增加"));
    EXPECT_EQ(Form3->ToolButton3->GetCaption(), QStringLiteral(u"删除"));
    EXPECT_EQ(Form3->ToolButton4->GetCaption(), QStringLiteral(u"选中"));
    EXPECT_EQ(Form3->ToolButton5->GetCaption(), QStringLiteral(u"返回"));
    EXPECT_EQ(Form3->ToolBar1->ButtonCount(), 7); // separators between the buttons
    EXPECT_EQ(Form3->ToolBar1->GetButtonWidth(), 77);
    EXPECT_EQ(Form3->Edit2->GetWidth(), 392);
    TDBGridQz* grid = Form3->DBGridQz1;
    EXPECT_EQ(grid->GetWidth(), 541);
    EXPECT_EQ(grid->GetHeight(), 288);
    EXPECT_FALSE(grid->GetColumns()->IsCustomized()); // the grid makes its columns from the fields
    EXPECT_EQ(grid->GetAllowedOperations(), TDBGridQzAllowedOperations{alopDeleteQz});
    // The bytes run blue, green, red: FF, F5, F5 is a very pale blue.
    EXPECT_EQ(grid->GetEvenRowColor(), TColor(0x00FFF5F5));
    EXPECT_EQ(grid->GetOddRowColor(), clMoneyGreen);
    EXPECT_FALSE(grid->GetOptions().Contains(dgAlwaysShowSelection));
    EXPECT_EQ(grid->GetDataSource()->GetDataSet(), Form3->ADOQuery1);
}

TEST_F(SummariesTest, ShowGoesToTheLastRow)
{
    AddSummaries({u"a", u"b", u"c"});
    OpenSummaries();
    EXPECT_EQ(Current(), QStringLiteral("c"));
}

TEST_F(SummariesTest, AddRefusesAnEmptyText)
{
    OpenSummaries();
    // Blanks alone, so the refusal has to come after trimming; a plain check for an empty box
    // would let them through.
    Form3->Edit2->SetText(QStringLiteral("   "));
    Press(Form3->ToolButton1);
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Caption, QStringLiteral(u"你好"));
    EXPECT_EQ(Dialogs[0].Text, QStringLiteral(u"常用摘要不能输入空"));
    // The refusal also changes the application's title, not just the caption of its own box.
    EXPECT_EQ(Application->GetTitle(), QStringLiteral(u"你好"));
    EXPECT_TRUE(Stored().empty());
}

TEST_F(SummariesTest, AddStoresTrimmedTextAndRefillsTheEntryList)
{
    AddSummaries({u"旧"});
    OpenSummaries();
    // Typed text that the refill is expected to wipe, as checked below.
    Form4->ComboBox1->SetText(QStringLiteral("typed"));
    // Both texts are the same once trimmed, and both are stored: the list does not refuse
    // duplicates. The apostrophe and the double quotes would break an insert that did not quote
    // its value.
    for (const char16_t* text : {u"  O'Brien 的 \"费用\" ", u"O'Brien 的 \"费用\""}) {
        Form3->Edit2->SetText(QString::fromUtf16(text));
        Press(Form3->ToolButton1);
    }
    const String quoted = QStringLiteral(u"O'Brien 的 \"费用\"");
    EXPECT_EQ(Stored(), (std::vector<String>{QStringLiteral(u"旧"), quoted, quoted}));
    EXPECT_EQ(Form3->Edit2->GetText(), String());
    EXPECT_EQ(Items(Form4->ComboBox1->GetItems()), (std::vector<String>{QStringLiteral(u"旧"), quoted, quoted}));
    EXPECT_EQ(Form4->ComboBox1->GetText(), String());
    EXPECT_TRUE(Form3->ADOQuery1->GetEof());
    EXPECT_TRUE(Dialogs.empty());
}

TEST_F(SummariesTest, EnterAddsAndEmptiesTheBox)
{
    OpenSummaries();
    // PressKey has no target of its own, so the box needs the focus for Enter to reach it.
    Form3->Edit2->SetFocus();
    Form3->Edit2->SetText(QStringLiteral(u"差旅费"));
    Driver.PressKey(VK_RETURN);
    EXPECT_EQ(Stored(), std::vector<String>{QStringLiteral(u"差旅费")});
    EXPECT_EQ(Form3->Edit2->GetText(), String());
    EXPECT_TRUE(Form3->Edit2->Focused());
}

TEST_F(SummariesTest, DeleteWithoutConfirmation)
{
    AddSummaries({u"a", u"b", u"c"});
    OpenSummaries();
    // Moves from c, where showing the window left it, to b, so the test would notice if the last
    // row went instead of the current one.
    Form3->ADOQuery1->SetRecNo(2);
    Press(Form3->ToolButton3);
    EXPECT_EQ(Stored(), (std::vector<String>{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_TRUE(Dialogs.empty());
    // The entry window's list waits for its next showing.
    EXPECT_EQ(Form4->ComboBox1->GetItems()->GetCount(), 3);

    // The trigger makes SQLite abort the next delete, which brings out the error path: a message
    // box in place of an exception, and both rows still there.
    Exec(QStringLiteral("create trigger keep before delete on changyongzheyao begin "
                        "select raise(abort, 'kept'); end"));
    Press(Form3->ToolButton3);
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Caption, QStringLiteral(u"你好!"));
    EXPECT_EQ(Dialogs[0].Text, QStringLiteral(u"很抱谦!你可能需要返回重新打开,就可以删除了"));
    EXPECT_EQ(Application->GetTitle(), QStringLiteral(u"你好!"));
    EXPECT_EQ(Stored().size(), 2u);
    EXPECT_TRUE(Driver.Exceptions.empty());
}

TEST_F(SummariesTest, DeleteOnEmptyTableDoesNothing)
{
    OpenSummaries();
    // There is no current row to delete; the press has to pass without a message or an exception.
    Press(Form3->ToolButton3);
    EXPECT_TRUE(Dialogs.empty());
    EXPECT_TRUE(Driver.Exceptions.empty());
}

TEST_F(SummariesTest, PickHandsTheSummaryToTheEntryWindow)
{
    // Picked is b where the table has rows, because showing the window goes to the last one. With
    // an empty table the pick still closes the window and hands over an empty text.
    struct Case {
        const char* Name;
        std::vector<const char16_t*> Table;
        bool DoubleClick;
        const char16_t* Picked;
    } cases[] = {
        {"选中", {u"a", u"b"}, false, u"b"},
        {"double click", {u"a", u"b"}, true, u"b"},
        {"empty table", {}, false, u""},
        {"empty table, double click", {}, true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts afresh for each case, so the rows of the one before do not stay in the table.
        Restart();
        for (const char16_t* text : c.Table)
            AddSummaries({text});
        OpenSummaries();
        // Makes the empty cases tell something: the pick has to overwrite this text, not leave the
        // box alone.
        Form4->ComboBox1->SetText(QStringLiteral("typed"));
        if (c.DoubleClick)
            AsFromInput([] { Form3->DBGridQz1->DblClick(); });
        else
            Press(Form3->ToolButton4);
        EXPECT_EQ(Form4->ComboBox1->GetText(), QString::fromUtf16(c.Picked));
        EXPECT_FALSE(Form3->GetVisible());
    }
}

TEST_F(SummariesTest, ReturnCloses)
{
    OpenSummaries();
    Press(Form3->ToolButton5);
    EXPECT_FALSE(Form3->GetVisible());
}

// The user's way: from the program's start through the main window's and
// the entry window's buttons, typing into the summaries window that the
// entry window's modal loop opened.
TEST_F(SummariesTest, ChosenThroughTheWindowsTheProgramOpens)
{
    StartProgram();
    LogIn(FirstUser, FirstPassword);
    bool picked = false;
    // Runs once for each modal window, and the calls nest: the click on BitBtn2 opens Form3, whose
    // call runs to its end before that click returns. The checks after the click therefore see
    // Form3 closed and the picked text in place.
    Driver.OnModal([&](TCustomForm& form) {
        if (&form == Form4) {
            Driver.Click(Form4->BitBtn2, TPoint(10, 10));
            Driver.ProcessEvents();
            EXPECT_FALSE(Form3->GetVisible());
            EXPECT_EQ(Form4->ComboBox1->GetText(), QStringLiteral(u"备用金"));
        } else if (&form == Form3) {
            Driver.Click(Form3->Edit2, TPoint(5, 5));
            Driver.TypeText(QStringLiteral(u"备用金"));
            Driver.PressKey(VK_RETURN);
            Driver.ProcessEvents();
            EXPECT_EQ(Form3->Edit2->GetText(), String());
            // Enter has stored the text and left the new row current, so this button picks it and
            // closes the window, which ends the inner modal loop.
            Press(Form3->ToolButton4);
            picked = true;
        }
    });
    Press(Form1->ToolButton1);
    // Without this the test could pass over the checks for Form3 if that window did not open.
    EXPECT_TRUE(picked);
    EXPECT_EQ(Stored(), std::vector<String>{QStringLiteral(u"备用金")});
    EXPECT_EQ(Driver.ModalCaptions, (std::vector<String>{QStringLiteral(u"日记帐录入"), QStringLiteral(u"摘要设置")}));
}
