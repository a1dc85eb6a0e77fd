/*
 * Drives the users window, Form6, as a user would and checks the outcome in its edits, in the
 * message boxes and in the users table. The fixture logs the first user in, adds two more and
 * shows the window, so the tests start from the same three rows. Double-clicking a row loads it
 * into the edits, and saving then writes to that row; adding a user or deleting the loaded one
 * ends this. The table is read back through a separate connection, so the checks see what was
 * stored and not what the grid displays.
 */
#include "UsersFixture.h"

namespace {
const String EmptyName = QStringLiteral(u"姓名不能为空.");
const String NameExists = QStringLiteral(u"你己经输过这个名字了.");
const String LoadFirst = QStringLiteral(u"你需要双击一个用户进行修改,然后再保存.");
const String NothingChanged = QStringLiteral(u"你没有作任何修改,只有修改了才能保存.");
// Three lines joined by carriage returns, shown as three lines.
const String KeepOne = QStringLiteral(u"你不能全部删完了\n必须要留一个姓名才能登录\n你可以双击修改成你的姓名.");
const String UserGone = QStringLiteral(u"当前用户已不存在,不能修改密码.");
} // namespace

class UsersWindowTest : public LoggedInTest {
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        AddUser(QStringLiteral("Bob"), QStringLiteral("111"), QStringLiteral("r1"));
        AddUser(QStringLiteral("Carol"), QStringLiteral("222"), QStringLiteral("r2"));
        ShowWindow();
    }

    void ShowWindow()
    {
        Form6->Show();
        // Show does not wait for the window to close, so the pending events are run here before a
        // test looks at it.
        Driver.ProcessEvents();
    }

    void SetEdits(const String& Name, const String& Phone, const String& Remark)
    {
        Form6->Edit1->SetText(Name);
        Form6->Edit2->SetText(Phone);
        Form6->Edit3->SetText(Remark);
    }

    std::vector<String> Edits() const
    {
        return {Form6->Edit1->GetText(), Form6->Edit2->GetText(), Form6->Edit3->GetText()};
    }

    // Makes the named row current and double-clicks the grid.
    void Load(const String& Name)
    {
        // A name that is not found fails here and leaves Load before the double-click, so no other
        // row is loaded in its place.
        ASSERT_TRUE(Form6->ADOQuery1->Locate(QStringLiteral(u"姓名"), Variant(Name), {}));
        Form6->DBGridQz1->DblClick();
    }

    String CurrentName() const { return Form6->ADOQuery1->FieldByName(QStringLiteral(u"姓名"))->GetAsString(); }

    // Row order counts in the comparisons: the first user, then the rows in the order SetUp added
    // them.
    const TRows Initial{{FirstUser, "", ""}, {"Bob", "111", "r1"}, {"Carol", "222", "r2"}};
};

TEST_F(UsersWindowTest, LayoutAndGrid)
{
    EXPECT_EQ(Form6->GetCaption(), QStringLiteral(u"用户设置"));
    EXPECT_EQ(Form6->GetClientWidth(), 484);
    EXPECT_EQ(Form6->GetClientHeight(), 334);
    TDBGridQz* grid = Form6->DBGridQz1;
    EXPECT_EQ(grid->GetAllowedOperations(), TDBGridQzAllowedOperations{});
    EXPECT_EQ(grid->GetDataSource()->GetDataSet(), Form6->ADOQuery1);
    ASSERT_EQ(grid->GetColumns()->GetCount(), 3);
    const std::pair<const char16_t*, Integer> columns[] = {{u"姓名", 109}, {u"电话", 141}, {u"备注", 200}};
    for (Integer i = 0; i < 3; ++i) {
        EXPECT_EQ(grid->GetColumns()->GetColumn(i)->GetFieldName(), QString::fromUtf16(columns[i].first));
        EXPECT_EQ(grid->GetColumns()->GetColumn(i)->GetWidth(), columns[i].second);
    }
    EXPECT_EQ(grid->GetOddRowColor(), clMoneyGreen);
    // Shown: the whole list with the last row current.
    EXPECT_EQ(CurrentName(), QStringLiteral("Carol"));
    EXPECT_EQ(Form6->ADOQuery1->GetRecordCount(), 3);
}

TEST_F(UsersWindowTest, Adding)
{
    struct Case {
        const char16_t* Name;
        const String* Message; // nullptr: added
        // A blank name leaves the edits as typed, while a duplicate empties them just as a
        // successful add does.
        bool EditsEmptied;
    } cases[] = {
        {u"   ", &EmptyName, false},
        {u"BOB", &NameExists, true}, // the database compares names ignoring case
        {u" Dave ", nullptr, true},
        {u"O'Neil", nullptr, true},
        {u"O'Neil", &NameExists, true},
    };
    // The cases share one database and build on each other: the first O'Neil is added and makes
    // the second a duplicate. The list grows from three rows to four with Dave and to five with
    // O'Neil, then stays.
    TRows expected = Initial;
    for (const Case& c : cases) {
        const String name = QString::fromUtf16(c.Name);
        SCOPED_TRACE(name.toStdString());
        SetEdits(name, QStringLiteral(" 123 "), QStringLiteral(" note "));
        Form6->ToolButton1->Click();
        if (c.Message) {
            EXPECT_EQ(TakeMessages(), std::vector<String>{*c.Message});
        } else {
            EXPECT_TRUE(TakeMessages().empty());
            expected.push_back({name.trimmed(), "123", "note"});
            EXPECT_EQ(CurrentName(), name.trimmed()); // reopened, last row current
        }
        EXPECT_EQ(Edits() == std::vector<String>(3), c.EditsEmptied);
        EXPECT_EQ(Users(), expected);
        // Checked after refusals too: a dataset left with its controls disabled would no longer
        // update the grid.
        EXPECT_FALSE(Form6->ADOQuery1->ControlsDisabled());
    }
    // A user added here logs in with an empty password box.
    FreeForms();
    StartProgram();
    LogIn(QStringLiteral("O'Neil"), String());
    EXPECT_EQ(Form2->CurrentUser, QStringLiteral("O'Neil"));
}

TEST_F(UsersWindowTest, EnterMovesThroughTheEditsAndAdds)
{
    Form6->Edit1->SetFocus();
    // TypeText and PressKey name no control, so the input goes where the focus is and the steps
    // rely on the ones before.
    Driver.TypeText(QStringLiteral("Eve"));
    Driver.PressKey(VK_RETURN);
    EXPECT_TRUE(Form6->Edit2->Focused());
    Driver.TypeText(QStringLiteral("9"));
    Driver.PressKey(VK_RETURN);
    EXPECT_TRUE(Form6->Edit3->Focused());
    Driver.TypeText(QStringLiteral("x"));
    Driver.PressKey(VK_RETURN);
    // Enter in the last edit adds the user and returns to the name, ready for the next one.
    EXPECT_TRUE(Form6->Edit1->Focused());
    EXPECT_EQ(Edits(), std::vector<String>(3));
    EXPECT_EQ(Users().back(), (std::vector<String>{"Eve", "9", "x"}));
}

struct SaveCase {
    const char* Label;
    // The class is only declared here, since it is defined below and needs SaveCase as its
    // parameter type.
    std::function<void(class UsersSaveTest&)> Act;
    std::vector<String> Messages;
    TRows Expected;
};

// The using lines make the protected helpers public, because the case lambdas are not members and
// reach them through a reference.
class UsersSaveTest : public UsersWindowTest, public ::testing::WithParamInterface<SaveCase> {
public:
    using UsersWindowTest::Load;
    using UsersWindowTest::SetEdits;
    void Save() { Form6->ToolButton2->Click(); }
};

TEST_P(UsersSaveTest, SavesOnlyTheLoadedRow)
{
    GetParam().Act(*this);
    EXPECT_EQ(TakeMessages(), GetParam().Messages);
    EXPECT_EQ(Users(), GetParam().Expected);
}

namespace {
const String Admin = FirstUser;
using T = UsersSaveTest;
} // namespace

// Saving goes by the loaded row, not the current one: with Bob loaded and Last making Carol
// current, 555 is still stored for Bob. Values are trimmed before they are compared, so " Bob" and
// "111 " count as unchanged. The name check ignores case but leaves out the loaded row itself:
// cAROL is refused for Bob, while BOB is accepted and stored in its new spelling. A blank name
// gets the load-first message even with a row loaded. The labels become part of the test names, so
// they must be unique and hold no blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsersSaveTest,
    ::testing::Values(
        SaveCase{"EmptyName",
                 [](T& t) { t.Load("Bob"), t.SetEdits(" ", "5", ""), t.Save(); },
                 {LoadFirst},
                 {{Admin, "", ""}, {"Bob", "111", "r1"}, {"Carol", "222", "r2"}}},
        SaveCase{"NothingLoaded",
                 [](T& t) { t.SetEdits("Bob", "5", ""), t.Save(); },
                 {LoadFirst},
                 {{Admin, "", ""}, {"Bob", "111", "r1"}, {"Carol", "222", "r2"}}},
        SaveCase{"NothingChanged",
                 [](T& t) { t.Load("Bob"), t.SetEdits(" Bob", "111 ", "r1"), t.Save(); },
                 {NothingChanged},
                 {{Admin, "", ""}, {"Bob", "111", "r1"}, {"Carol", "222", "r2"}}},
        SaveCase{"WrittenToTheLoadedRowAfterTheCurrentRowMoved",
                 [](T& t) { t.Load("Bob"), t.SetEdits("Bob", " 555 ", "r9"), Form6->ADOQuery1->Last(), t.Save(); },
                 {},
                 {{Admin, "", ""}, {"Bob", "555", "r9"}, {"Carol", "222", "r2"}}},
        SaveCase{"LoadedRowDeletedMeanwhile",
                 [](T& t) { t.Load("Bob"), Form6->ToolButton3->Click(), t.SetEdits("Bob", "5", ""), t.Save(); },
                 {LoadFirst},
                 {{Admin, "", ""}, {"Carol", "222", "r2"}}},
        SaveCase{"LoadedRowForgottenByAdding",
                 [](T& t) { t.Load("Bob"), t.SetEdits("Dave", "", ""), Form6->ToolButton1->Click(),
                            t.SetEdits("Bob", "5", ""), t.Save(); },
                 {LoadFirst},
                 {{Admin, "", ""}, {"Bob", "111", "r1"}, {"Carol", "222", "r2"}, {"Dave", "", ""}}},
        SaveCase{"RenameOntoAnotherUser",
                 [](T& t) { t.Load("Bob"), t.SetEdits("Carol", "111", "r1"), t.Save(); },
                 {NameExists},
                 {{Admin, "", ""}, {"Bob", "111", "r1"}, {"Carol", "222", "r2"}}},
        SaveCase{"RenameOntoAnotherUserInOtherCase",
                 [](T& t) { t.Load("Bob"), t.SetEdits("cAROL", "111", "r1"), t.Save(); },
                 {NameExists},
                 {{Admin, "", ""}, {"Bob", "111", "r1"}, {"Carol", "222", "r2"}}},
        SaveCase{"OwnNameInOtherCase",
                 [](T& t) { t.Load("Bob"), t.SetEdits("BOB", "111", "r1"), t.Save(); },
                 {},
                 {{Admin, "", ""}, {"BOB", "111", "r1"}, {"Carol", "222", "r2"}}}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(UsersWindowTest, RefusedRenameKeepsTheEdits)
{
    Load(QStringLiteral("Bob"));
    // The name differs from Carol only in case and is still refused; unlike an add refused as a
    // duplicate, the edits stay so the name can be corrected.
    SetEdits(QStringLiteral("carol"), QStringLiteral("7"), String());
    Form6->ToolButton2->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{NameExists});
    EXPECT_EQ(Edits(), (std::vector<String>{"carol", "7", ""}));
}

TEST_F(UsersWindowTest, RenamingTheLoggedInUserMovesTheCurrentUser)
{
    Load(FirstUser);
    SetEdits(QStringLiteral(u"老板"), String(), String());
    Form6->ToolButton2->Click();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Edits(), std::vector<String>(3));
    // The login name is held outside the table, so a rename must carry it along; the panel and the
    // password window show it too.
    EXPECT_EQ(Form2->CurrentUser, QStringLiteral(u"老板"));
    EXPECT_EQ(Panel(0), QStringLiteral(u"当前用户：老板"));
    // Renaming another user leaves the current user alone.
    Load(QStringLiteral("Bob"));
    SetEdits(QStringLiteral("Bobby"), String(), String());
    Form6->ToolButton2->Click();
    EXPECT_EQ(Form2->CurrentUser, QStringLiteral(u"老板"));
    // The password window follows the new name.
    Form8->Show();
    Driver.ProcessEvents();
    EXPECT_EQ(Form8->Label2->GetCaption(), QStringLiteral(u"老板"));
}

TEST_F(UsersWindowTest, Deleting)
{
    // The current row goes at once, without a question.
    Load(QStringLiteral("Bob"));
    // The button deletes the query's current row; Load serves here to move to it.
    Form6->ToolButton3->Click();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Users(), (TRows{{FirstUser, "", ""}, {"Carol", "222", "r2"}}));
    // The logged-in user may go while others remain...
    Load(FirstUser);
    Form6->ToolButton3->Click();
    EXPECT_EQ(Users(), (TRows{{"Carol", "222", "r2"}}));
    // ...but never the last one.
    Form6->ToolButton3->Click();
    // No messages were taken after the previous delete, so a single text here also shows that it
    // raised none.
    EXPECT_EQ(TakeMessages(), std::vector<String>{KeepOne});
    EXPECT_EQ(Users(), (TRows{{"Carol", "222", "r2"}}));
    // The password window cannot change the deleted user's password.
    Form8->Show();
    Driver.ProcessEvents();
    EXPECT_EQ(Form8->Label2->GetCaption(), String());
    Form8->Edit1->SetText(FirstPassword);
    // The right old password is entered, so the refusal comes from the missing user and not from a
    // wrong password.
    Form8->BitBtn1->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{UserGone});
    EXPECT_EQ(Users(), (TRows{{"Carol", "222", "r2"}}));
}

TEST_F(UsersWindowTest, TheGridsOwnDeleteKeyRemovesNoUser)
{
    Form6->DBGridQz1->SetFocus();
    Driver.ProcessEvents();
    // Ctrl+Delete is the grid's usual key for deleting the current record, here Carol's; the focus
    // must be on the grid for it to arrive.
    Driver.PressKey(VK_DELETE, {ssCtrl});
    Driver.ProcessEvents();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Users(), Initial);
}
