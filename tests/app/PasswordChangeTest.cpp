/*
 * Drives the password window, Form8, through its three boxes and two buttons and compares
 * messages, box contents and the stored password. Each test begins with the first user logged in
 * and the window open. A change is confirmed both in the database and, where it matters, by
 * restarting the program and logging in, which replaces the forms the test was using.
 */
#include "UsersFixture.h"

#include "Passwords.h"

namespace {
// The messages are compared whole, so even their ASCII commas and full stops count.
const String WrongOld = QStringLiteral(u"你的旧密码输入不正确,请重新输入.");
const String Differing = QStringLiteral(u"你的新密码两次输入不相同,请重新输入.");
const String Changed = QStringLiteral(u"你的密码修改成功,请记住密码.");
} // namespace

class PasswordChangeTest : public LoggedInTest {
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        ShowWindow();
    }

    // Also used to reopen the window within a test. Events are served before returning, so the
    // window has finished showing when the boxes are filled.
    void ShowWindow()
    {
        Form8->Show();
        Driver.ProcessEvents();
    }

    // Sets the texts directly, without key presses, so focus does not move and no button is
    // triggered.
    void Type(const String& Old, const String& New, const String& Again)
    {
        Form8->Edit1->SetText(Old);
        Form8->Edit2->SetText(New);
        Form8->Edit3->SetText(Again);
    }

    std::vector<String> Boxes() const
    {
        return {Form8->Edit1->GetText(), Form8->Edit2->GetText(), Form8->Edit3->GetText()};
    }

    // Takes the first row with no condition on the name, so it stands for the first user only
    // while the table holds just that one.
    String Stored() { return Rows(QStringLiteral(u"select 密码 from xingmin")).at(0).at(0); }

    // Whether a fresh run of the program logs the first user in with Password.
    bool LogsInWith(const String& Password)
    {
        // This destroys the current forms, so whatever a test wants to see in Form8 must be
        // checked before this call.
        FreeForms();
        StartProgram();
        LogIn(FirstUser, Password);
        // A refused login leaves a message behind; it is dropped here because the answer rests on
        // CurrentUser alone.
        Driver.MessageBoxes.clear();
        return Form2->CurrentUser == FirstUser;
    }
};

TEST_F(PasswordChangeTest, Layout)
{
    EXPECT_EQ(Form8->GetCaption(), QStringLiteral(u"密码设置"));
    EXPECT_EQ(Form8->GetClientWidth(), 361);
    EXPECT_EQ(Form8->GetClientHeight(), 193);
    EXPECT_EQ(Form8->Label2->GetCaption(), FirstUser);
    for (TEdit* box : {Form8->Edit1, Form8->Edit2, Form8->Edit3})
        EXPECT_EQ(box->GetPasswordChar(), u'*');
    EXPECT_LT(Form8->Edit1->GetTabOrder(), Form8->Edit2->GetTabOrder());
    EXPECT_LT(Form8->Edit2->GetTabOrder(), Form8->Edit3->GetTabOrder());
    EXPECT_TRUE(Form8->BitBtn1->GetDefault());
}

TEST_F(PasswordChangeTest, RefusalsKeepTheStoredPassword)
{
    struct Case {
        const char* Old;
        const char* New;
        const char* Again;
        const String* Message;
    } cases[] = {
        {"adm1n", "a", "a", &WrongOld}, // letter case matters
        {"", "a", "a", &WrongOld},
        {"Adm1n", "a", "b", &Differing},
        {"Adm1n", "a", "", &Differing},
    };
    // Hashes are salted, so even saving the same password again would change this text and be
    // noticed.
    const String before = Stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Old + std::string("/") + c.New + "/" + c.Again);
        Type(c.Old, c.New, c.Again);
        Form8->BitBtn1->Click();
        EXPECT_EQ(TakeMessages(), std::vector<String>{*c.Message});
        EXPECT_EQ(Boxes(), (std::vector<String>{c.Old, "", ""})); // the old box keeps its text
        EXPECT_TRUE(Form8->GetVisible());
        EXPECT_EQ(Stored(), before);
    }
}

TEST_F(PasswordChangeTest, ChangesToATrimmedHash)
{
    // Surrounding spaces are dropped from all three boxes: " Adm1n " becomes the right old
    // password, and the two differently padded entries both become "n3w" and so agree.
    Type(QStringLiteral(" Adm1n "), QStringLiteral("  n3w "), QStringLiteral("n3w  "));
    Form8->BitBtn1->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{Changed});
    // Three empty strings: after a successful change the old password's box is cleared as well,
    // unlike after a refusal.
    EXPECT_EQ(Boxes(), std::vector<String>(3));
    EXPECT_FALSE(Form8->GetVisible());
    EXPECT_TRUE(IsPasswordHash(Stored()));
    EXPECT_TRUE(CheckPassword(Stored(), QStringLiteral("n3w")));
    EXPECT_FALSE(LogsInWith(FirstPassword));
    EXPECT_TRUE(LogsInWith(QStringLiteral("n3w")));
}

TEST_F(PasswordChangeTest, EmptyNewPasswordIsAccepted)
{
    // The three spaces trim to nothing and therefore match the empty new password.
    Type(FirstPassword, String(), QStringLiteral("   "));
    Form8->BitBtn1->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{Changed});
    EXPECT_TRUE(LogsInWith(String()));
}

TEST_F(PasswordChangeTest, LegacyPlainPasswordIsAcceptedAsTheOldOne)
{
    // Written behind the window's back, to a plain value such as an older journal may hold. The
    // window must be reopened afterwards to see it.
    Exec(QStringLiteral(u"update xingmin set 密码='plain'"));
    Form8->Close();
    ShowWindow(); // reads the row again
    Type(QStringLiteral("plain"), QStringLiteral("x"), QStringLiteral("x"));
    Form8->BitBtn1->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{Changed});
    EXPECT_TRUE(CheckPassword(Stored(), QStringLiteral("x")));
}

TEST_F(PasswordChangeTest, EnterInAnyBoxPressesSave)
{
    for (TEdit* box : {Form8->Edit1, Form8->Edit2, Form8->Edit3}) {
        // Filled again on each pass because a refusal empties the two new boxes. The wrong old
        // password makes the key press visible through its message while the window stays open for
        // the next box.
        Type(QStringLiteral("bad"), QStringLiteral("a"), QStringLiteral("a"));
        box->SetFocus();
        Driver.PressKey(VK_RETURN);
        EXPECT_EQ(TakeMessages(), std::vector<String>{WrongOld});
    }
}

TEST_F(PasswordChangeTest, CancelKeepsTheBoxes)
{
    // Three different values, so that boxes mixed up on reopening would be noticed.
    Type(QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("m"));
    Form8->BitBtn2->Click();
    EXPECT_FALSE(Form8->GetVisible());
    ShowWindow();
    EXPECT_EQ(Boxes(), (std::vector<String>{"o", "n", "m"}));
    EXPECT_TRUE(TakeMessages().empty());
}
