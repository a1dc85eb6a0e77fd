/*
 * Drives the login window through its controls and checks who gets in, what a refusal shows and
 * how the window is left. The fixture fills the user table once per test. A test then starts the
 * program, logs in and looks at the message boxes, the toolbar, the status panel and the stored
 * password. Forms can be freed and created again within one test while the database stays, so a
 * password rewritten by one login is what the next login meets. Recorded message boxes pile up, so
 * they are cleared before a later success is checked.
 */
#include "AppFixture.h"

#include "Passwords.h"

#include <QCoreApplication>
#include <QImage>

namespace {
// The case table keeps the addresses of these two strings, and the refusal checks tell the cases
// apart by address, not by text.
const String UnknownName = QStringLiteral(u"你输入的姓名不正确,没有这人,你可以重新输过.");
const String WrongPassword = QStringLiteral(u"你的密码没有输入正确.");
} // namespace

class LoginTest : public AppTest {
protected:
    // The base set-up comes first because the inserts need its database. The four users cover a
    // hashed password, a plain one, a name with a quote in it and a row whose password column is
    // not filled.
    void SetUp() override
    {
        AppTest::SetUp();
        AddUser(QStringLiteral(u"张三"), HashPassword(QStringLiteral("pw1")));
        AddUser(QStringLiteral("Bob"), QStringLiteral("Secret"));
        AddUser(QStringLiteral("O'Brien"), QStringLiteral("q"));
        Exec(QStringLiteral(u"insert into xingmin(姓名) values('无密码')"));
    }

    // The password is stored exactly as given, so the caller decides between hash and plain text.
    // QuotedStr doubles inner quotes: O'Brien goes into the statement as 'O''Brien'.
    void AddUser(const String& Name, const String& StoredPassword)
    {
        Exec(QStringLiteral(u"insert into xingmin(姓名, 密码) values(") + QuotedStr(Name) + QStringLiteral(", ") +
             QuotedStr(StoredPassword) + QStringLiteral(")"));
    }

    String StoredPassword(const String& Name)
    {
        return Value(QStringLiteral(u"select 密码 from xingmin where 姓名=") + QuotedStr(Name));
    }

    // Takes the name as the database spells it, which may differ from what was typed: after a
    // login as bob, the panel and CurrentUser must say Bob.
    void ExpectLoggedIn(const String& StoredName)
    {
        EXPECT_TRUE(Driver.MessageBoxes.empty());
        EXPECT_FALSE(Form2->GetVisible());
        EXPECT_TRUE(ToolbarEnabled());
        EXPECT_EQ(Panel(0), QStringLiteral(u"当前用户：") + StoredName);
        EXPECT_EQ(Form2->CurrentUser, StoredName);
    }
};

// Each case gets freshly made forms but the same database. The login as bob therefore turns Bob's
// plain password into a hash, and the next case tests the wrong capitals against that hash. Blanks
// around a typed password are dropped, so three spaces match the user without one.
TEST_F(LoginTest, NamesAndPasswords)
{
    struct Case {
        const char16_t* Name;
        const char16_t* Password;
        const char16_t* LoggedInAs; // nullptr: refused
        const String* Message;
    } cases[] = {
        {u"nobody", u"x", nullptr, &UnknownName},
        {u"张三", u"bad", nullptr, &WrongPassword},
        {u"张三", u"PW1", nullptr, &WrongPassword},
        {u"张三", u"  pw1 ", u"张三", nullptr},
        {u"bob", u"Secret", u"Bob", nullptr},       // the database compares names ignoring case
        {u"Bob", u"secret", nullptr, &WrongPassword}, // passwords do not
        {u"无密码", u"   ", u"无密码", nullptr},
        {u"O'Brien", u"q", u"O'Brien", nullptr},
        {u"O'Brien' or '1'='1", u"q", nullptr, &UnknownName},
        {u"管理员", u"Adm1n", u"管理员", nullptr}, // made by the new-database code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Name).toStdString());
        StartProgram();
        // Drops boxes left by earlier cases, since exactly one or none is expected below.
        Driver.MessageBoxes.clear();
        LogIn(QString::fromUtf16(c.Name), QString::fromUtf16(c.Password));
        if (c.LoggedInAs) {
            ExpectLoggedIn(QString::fromUtf16(c.LoggedInAs));
        } else {
            ASSERT_EQ(Driver.MessageBoxes.size(), 1u);
            EXPECT_EQ(Driver.MessageBoxes[0].Text, *c.Message);
            EXPECT_EQ(Driver.MessageBoxes[0].Caption, QStringLiteral(u"你好!"));
            EXPECT_EQ(Driver.MessageBoxes[0].Buttons.size(), 1u);
            EXPECT_TRUE(Form2->GetVisible());
            EXPECT_TRUE(ToolbarDisabled());
            EXPECT_EQ(Panel(0), String());
            // An unknown name opens the list of names to choose from, while a wrong password
            // empties the password box and puts the focus there.
            if (c.Message == &UnknownName) {
                EXPECT_TRUE(Form2->ComboBox1->GetDroppedDown());
            } else {
                EXPECT_EQ(Form2->Edit1->GetText(), String());
                EXPECT_TRUE(Form2->Edit1->Focused());
            }
        }
        FreeForms();
    }
}

TEST_F(LoginTest, AnyNumberOfRetries)
{
    StartProgram();
    for (int i = 0; i < 3; ++i)
        LogIn(QStringLiteral(u"张三"), QStringLiteral("nope"));
    EXPECT_EQ(MessageTexts(), std::vector<String>(3, WrongPassword));
    // ExpectLoggedIn wants no message boxes, so the three refusals have to go first.
    Driver.MessageBoxes.clear();
    LogIn(QStringLiteral(u"张三"), QStringLiteral("pw1"));
    ExpectLoggedIn(QStringLiteral(u"张三"));
}

// The first login types blanks around the password and the last one does not. Both succeed, so the
// hash is made from the trimmed text.
TEST_F(LoginTest, LegacyPlainPasswordIsStoredAsHashAfterItsLogin)
{
    StartProgram();
    LogIn(QStringLiteral("Bob"), QStringLiteral(" Secret "));
    ExpectLoggedIn(QStringLiteral("Bob"));
    const String stored = StoredPassword(QStringLiteral("Bob"));
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret")));
    FreeForms();

    StartProgram();
    LogIn(QStringLiteral("Bob"), QStringLiteral("secret"));
    EXPECT_EQ(MessageTexts(), std::vector<String>{WrongPassword});
    Driver.MessageBoxes.clear();
    LogIn(QStringLiteral("Bob"), QStringLiteral("Secret"));
    ExpectLoggedIn(QStringLiteral("Bob"));
    EXPECT_EQ(StoredPassword(QStringLiteral("Bob")), stored); // a hash is kept as it is
}

// Pixels along the frame (the outer four) that differ between two grabs of
// one control: a focus frame changes a side's length at least, a caret none.
int FrameChanges(const QImage& A, const QImage& B)
{
    // Both grabs must have the same size, as B is read at A's coordinates. For a control of 100 by
    // 20 the frame holds 2000 - 92 * 12 = 896 pixels.
    int changed = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            const bool onFrame = x < 4 || y < 4 || x >= A.width() - 4 || y >= A.height() - 4;
            changed += onFrame && A.pixel(x, y) != B.pixel(x, y);
        }
    return changed;
}

TEST_F(LoginTest, EnterMovesFromNameToPasswordToConfirmShowingTheFocus)
{
    StartProgram();
    Form2->ComboBox1->SetFocus();
    Form2->ComboBox1->SetText(QStringLiteral(u"张三"));
    // The grabs without focus have to be taken before the first Enter moves it.
    const QImage passwordUnfocused = Driver.Grab(Form2->Edit1);
    const QImage confirmUnfocused = Driver.Grab(Form2->BitBtn1);
    Driver.PressKey(VK_RETURN);
    EXPECT_TRUE(Form2->Edit1->Focused());
    // The control's width is the threshold: one full horizontal side of the frame must have
    // changed.
    EXPECT_GE(FrameChanges(Driver.Grab(Form2->Edit1), passwordUnfocused), Form2->Edit1->GetWidth())
        << "the password box shows its focus frame";
    Driver.TypeText(QStringLiteral("pw1"));
    Driver.PressKey(VK_RETURN);
    EXPECT_TRUE(Form2->BitBtn1->Focused());
    EXPECT_GE(FrameChanges(Driver.Grab(Form2->BitBtn1), confirmUnfocused), Form2->BitBtn1->GetWidth())
        << "确认 shows its focus frame";
    EXPECT_TRUE(Form2->GetVisible()); // not pressed yet
    EXPECT_TRUE(Driver.MessageBoxes.empty());
    Driver.PressKey(VK_RETURN);
    Driver.ProcessEvents();
    ExpectLoggedIn(QStringLiteral(u"张三"));
}

TEST_F(LoginTest, EscapeInTheLoginWindowEndsTheRun)
{
    for (bool inNameBox : {false, true}) {
        SCOPED_TRACE(inNameBox ? "name box" : "password box");
        // Only the forms are created here, because the test calls Run itself.
        CreateApplicationForms();
        bool forcedEnd = false;
        // Queued so that they run inside Run's loop, once the windows show.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                if (inNameBox)
                    Form2->ComboBox1->SetFocus();
                Driver.PressKey(VK_ESCAPE);
            },
            Qt::QueuedConnection);
        // Posted second, so it runs after the key press. If Escape has not ended the run by then,
        // it notes that and terminates, which makes the test fail instead of hanging in Run.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                forcedEnd = !Application->Terminated();
                Application->Terminate();
            },
            Qt::QueuedConnection);
        Application->Run();
        EXPECT_FALSE(forcedEnd);
        EXPECT_FALSE(Form2->GetVisible());
        FreeForms();
        // The Application object outlives the forms and is still terminated, so it is reset for
        // the next pass.
        Application->ResetForRun();
    }
}

// Unlike Escape, the close box only dismisses the login: the main window stays, unusable, and the
// run goes on.
TEST_F(LoginTest, ClosingTheLoginLeavesTheToolbarDisabled)
{
    StartProgram();
    Form2->Perform(WM_CLOSE);
    Driver.ProcessEvents();
    EXPECT_FALSE(Form2->GetVisible());
    EXPECT_TRUE(Form1->GetVisible());
    EXPECT_TRUE(ToolbarDisabled());
    EXPECT_FALSE(Application->Terminated());
    Form1->Perform(WM_CLOSE); // the main window's close box still ends the run
    EXPECT_TRUE(Application->Terminated());
}
