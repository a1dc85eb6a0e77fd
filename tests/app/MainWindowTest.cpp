/*
 * Starts the program against a database prepared beforehand and checks the state it comes up in:
 * form placement, the login form over the main form, the status panels and the connection string.
 * Files, settings and the current directory have to be arranged before StartProgram, since the
 * checks read what that call leaves in Form1, Form2 and Driver. The last test repeats the start
 * with a database that cannot be opened, and has to free the forms and reset Application between
 * rounds.
 */
#include "AppFixture.h"

#include <QDir>

using MainWindowTest = AppTest;

namespace {

// The 19 pieces of the journal's connection string.
String ExpectedConnectionString(const String& folder, const String& password)
{
    // The folder is joined straight to wvk.mdb, so callers must pass it with its trailing
    // separator. The password goes between double quotes unescaped, so this helper suits only
    // passwords that contain no quote.
    return QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;user ID=Admin;Data Source=") + folder +
           QStringLiteral("wvk.mdb;") + QStringLiteral("Mode=Share Deny None;Extended Properties=\"\";") +
           QStringLiteral("Jet OLEDB:System database=\"\";") + QStringLiteral("Jet OLEDB:Registry Path=\"\";") +
           QStringLiteral("Jet OLEDB:Database Password=\"") + password + QStringLiteral("\";") +
           QStringLiteral("Jet OLEDB:Engine Type=5;") + QStringLiteral("Jet OLEDB:Database Locking Mode=1;") +
           QStringLiteral("Jet OLEDB:Global Partial Bulk Ops=2;") +
           QStringLiteral("Jet OLEDB:Global Bulk Transactions=1;") +
           QStringLiteral("Jet OLEDB:New Database Password=\"\";") +
           QStringLiteral("Jet OLEDB:Create System Database=False;") +
           QStringLiteral("Jet OLEDB:Encrypt Database=False;") + QStringLiteral("Jet OLEDB:Don") +
           QStringLiteral("'") + QStringLiteral("t Copy Locale on Compact=False;") +
           QStringLiteral("Jet OLEDB:Compact Without Replica Repair=False;") +
           QStringLiteral("Jet OLEDB:SFP=False");
}

} // namespace

TEST_F(MainWindowTest, ShowDisablesTheToolbarAndShowsTheLoginOnTop)
{
    StartProgram();
    EXPECT_TRUE(ToolbarDisabled());
    const TRect work = Screen->GetWorkAreaRect();
    EXPECT_EQ(Form1->GetBoundsRect(), work);
    ASSERT_TRUE(Form2->GetVisible());
    EXPECT_EQ(Form2->GetFormStyle(), fsStayOnTop);
    EXPECT_EQ(Form2->GetWidth(), 298);
    EXPECT_EQ(Form2->GetHeight(), 161);
    // Centring uses integer division, so an odd remainder is dropped: on a screen 1024 wide the
    // left edge is (1024 - 298) / 2 = 363.
    EXPECT_EQ(Form2->GetLeft(), (Screen->GetWidth() - 298) / 2);
    EXPECT_EQ(Form2->GetTop(), (Screen->GetHeight() - 161) / 2);
    EXPECT_EQ(Form2->ComboBox1->GetItemIndex(), 0);
    EXPECT_EQ(Form2->ComboBox1->GetText(), FirstUser);
    EXPECT_TRUE(Form2->Edit1->Focused());
    EXPECT_EQ(Panel(0), String());
    // The date is a constant, so this holds only while the program's clock is pinned to that day.
    EXPECT_EQ(Panel(1), QStringLiteral(u"当前日期：2016-05-01"));
    EXPECT_EQ(Panel(2), QStringLiteral(u"邮箱：support@example.com 电话：010-00000000"));
    EXPECT_TRUE(Driver.Exceptions.empty());
}

TEST_F(MainWindowTest, ConnectionStringCarriesTheFolderAndThePasswordSetting)
{
    StartProgram();
    // The slash is added here because ExpectedConnectionString puts no separator before the file
    // name.
    const String folder = Folder.path() + QStringLiteral("/");
    EXPECT_EQ(Form1->ADOConnection1->GetConnectionString(), ExpectedConnectionString(folder, QStringLiteral("273915")));
    EXPECT_FALSE(Form1->ADOConnection1->GetLoginPrompt());

    SetPasswordSetting(QStringLiteral("an0ther"));
    // The new setting is picked up by calling SetConnectionString again; no restart is needed, so
    // the password must be read at each call and not kept from the first.
    Form1->SetConnectionString();
    EXPECT_EQ(Form1->ADOConnection1->GetConnectionString(), ExpectedConnectionString(folder, QStringLiteral("an0ther")));
}

TEST_F(MainWindowTest, StartedFromAnotherFolderOpensTheDatabaseInTheProgramFolder)
{
    SetAppFolderForTesting({});
    // With no test folder set, the program is expected to look beside itself, so this database is
    // made in ProgramFolder().
    const String programDatabase = ProgramFolder() + QStringLiteral("wvk.mdb");
    DeleteFile(programDatabase); // left by an interrupted run
    CreateJournalDatabase(programDatabase, QStringLiteral("273915"), QStringLiteral(u"程序目录的用户"), String());
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    // The new current directory holds no wvk.mdb. A lookup relative to it would miss the database,
    // and the single user name expected below would not appear.
    QDir::setCurrent(elsewhere.path());

    StartProgram();
    EXPECT_EQ(Form2->ComboBox1->GetItems()->GetCount(), 1);
    EXPECT_EQ(Form2->ComboBox1->GetText(), QStringLiteral(u"程序目录的用户"));

    // The forms go before the file is deleted, so that none of them still holds the database. The
    // current directory is put back before elsewhere goes out of scope and removes its folder.
    FreeForms();
    QDir::setCurrent(previous);
    DeleteFile(programDatabase);
}

TEST_F(MainWindowTest, UnopenableDatabaseGivesOneMessageAndTheProgramKeepsRunning)
{
    struct Case {
        const char* Name;
        std::function<void()> Break;
        // Null means the exact wording is left open; the checks for leaked connection details
        // apply either way.
        const char16_t* Says = nullptr;
    } cases[] = {
        {"a database that is not a journal", [this] { Exec(QStringLiteral(u"alter table xianjing drop column 余额")); },
         u"这个数据库不是现金日记帐：表 xianjing 没有“余额”列。"},
        {"wrong password", [this] { SetPasswordSetting(QStringLiteral("wr0ngSecret")); }},
        {"missing file", [this] { DeleteFile(DatabaseFile()); }},
    };
    // Nothing in this loop undoes a break, so the cases build on each other and their order
    // matters: the wrong password is tried on a database that has already lost its column, and the
    // file is deleted while the wrong password is still set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Break();
        // Emptied so that the count below covers this start alone, without anything reported
        // earlier.
        Driver.Exceptions.clear();
        StartProgram();
        // An assertion that stops the test, because the next line reads element 0.
        ASSERT_EQ(Driver.Exceptions.size(), 1u);
        const String message = Driver.Exceptions[0];
        if (c.Says)
            EXPECT_EQ(message, QString::fromUtf16(c.Says));
        // The message must reveal neither the password that was tried, nor the usual one, nor any
        // part of the connection string, which carries the password.
        EXPECT_FALSE(message.contains(QStringLiteral("wr0ngSecret")));
        EXPECT_FALSE(message.contains(QStringLiteral("273915")));
        EXPECT_FALSE(message.contains(QStringLiteral("Jet OLEDB")));
        EXPECT_TRUE(Driver.MessageBoxes.empty());
        EXPECT_TRUE(Form2->GetVisible());
        EXPECT_EQ(Form2->ComboBox1->GetItems()->GetCount(), 0);
        EXPECT_TRUE(ToolbarDisabled());
        EXPECT_FALSE(Application->Terminated());
        // Closing the main window must still end the program although the login was never
        // completed.
        Form1->Perform(WM_CLOSE);
        EXPECT_TRUE(Application->Terminated());
        FreeForms();
        // Clears the terminated state, which the next round expects to find false after its own
        // start.
        Application->ResetForRun();
    }
}
