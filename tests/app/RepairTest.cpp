/*
 * Exercises the repair of the journal database, both through the button of Form13 and by calling
 * CompactAndReplace directly. The fixture logs in, fills the journal and moves the temporary
 * folder into the test's own folder; the tests then compare rows, bytes, inode, mode and leftover
 * files before and after a repair. One test starts this same executable again, filtered to
 * RepairOtherCopy, and follows it through its output and input. Failures are injected through a
 * setting that lives outside the fixture, so TearDown has to clear it.
 */
#include "JournalDatabaseFixture.h"
#include "UsersFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <iostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const String Repaired = QStringLiteral(u"你的数据己修复成功.");
const String Trouble = QStringLiteral(u"你的数据修复可能有问题，可以与作者联系.");

// A file that cannot be opened reads as empty, so a comparison says something just when the file
// is known to exist.
QByteArray Contents(const String& FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t ModeOf(const String& FileName)
{
    // Zeroed because the result of stat is not looked at: for a missing file the mode comes out as
    // 0 and not as a random value.
    struct stat info {};
    ::stat(QFile::encodeName(FileName).constData(), &info);
    // Drops the file type and keeps the permission bits, so a regular file of 0100640 gives 0640.
    return info.st_mode & 0777;
}

// The id of a process that has ended.
qint64 EndedProcessId()
{
    // The child leaves through _exit, which skips the exit handlers and the buffered output it
    // inherited from the test. Waiting for it reaps it; until then its id would still name a
    // zombie process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Tells a replaced file from an untouched one: a rename over the path brings another inode, while
// writing into the file keeps the one it had.
ino_t Inode(const String& FileName)
{
    struct stat info {};
    ::stat(QFile::encodeName(FileName).constData(), &info);
    return info.st_ino;
}
} // namespace

// The temporary folder points into the test's folder, so that whatever a
// repair leaves there shows.
class RepairTest : public LoggedInTest {
protected:
    void SetUp() override
    {
        // Read before anything that can fail, since TearDown runs even after a failed assertion
        // here and puts this value back.
        FormerTemp = qgetenv("TMPDIR");
        LoggedInTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(TempDir()));
        qputenv("TMPDIR", QFile::encodeName(TempDir()));
        FillJournal();
    }

    void TearDown() override
    {
        // Cleared here as well as in the tests, because a test that stops at a failed ASSERT does
        // not reach its own reset and the next repair would fail too.
        SetReplaceFailureForTesting(std::nullopt);
        qputenv("TMPDIR", FormerTemp);
        LoggedInTest::TearDown();
    }

    String TempDir() const { return Folder.path() + QStringLiteral("/tmp"); }
    // Hidden entries count, so a leftover whose name starts with a dot shows; without "." and ".."
    // an empty folder gives an empty list.
    QStringList LeftInTemp() const { return QDir(TempDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    // Rows in all three tables, some deleted in between so that the order of
    // entry differs from any order of the values.
    void FillJournal()
    {
        // The numbers run down while the entry runs on: i = 1 enters number 30 with summary 摘要1,
        // amount 1 and balance 10; i = 30 enters number 1 with 摘要2 (30 % 7), amount 30 and balance
        // 300.
        for (int i = 1; i <= 30; ++i)
            Exec(QStringLiteral(u"insert into xianjing(序号, 日期, 摘要, 收入金额, 余额) values(%1, '2016-05-01', '摘要%2', '%3', '%4')")
                     .arg(31 - i).arg(i % 7).arg(i).arg(i * 10));
        // Takes out five rows from the middle (i = 17 to 21), leaving a gap in the order of entry.
        Exec(QStringLiteral(u"delete from xianjing where 序号 between 10 and 14"));
        Exec(QStringLiteral(u"insert into xianjing(序号, 摘要) values(99, '最后')"));
        AddUser(QStringLiteral("Bob"), QStringLiteral("1"), QStringLiteral("r"));
        Exec(QStringLiteral(u"insert into changyongzheyao(常用摘要) values('差旅费')"));
        Exec(QStringLiteral(u"insert into changyongzheyao(常用摘要) values('备用金')"));
    }

    // The selects have no "order by", so comparing two results also notices a repair that keeps
    // the rows but changes the order they come back in.
    TRows Everything()
    {
        TRows all = Rows(QStringLiteral("select * from xianjing"));
        for (const char* table : {"xingmin", "changyongzheyao"})
            for (const auto& row : Rows(QStringLiteral("select * from ") + QString::fromLatin1(table)))
                all.push_back(row);
        return all;
    }

    QByteArray FormerTemp;
};

TEST_F(RepairTest, RepairsInPlaceAndReopens)
{
    Form6->Show(); // an open query of a window
    Driver.ProcessEvents();
    Form6->Close();
    const TRows before = Everything();
    const ino_t formerFile = Inode(DatabaseFile());

    Form13->BitBtn1->Click();

    EXPECT_EQ(TakeMessages(), std::vector<String>{Repaired});
    EXPECT_EQ(Everything(), before);
    EXPECT_NE(Inode(DatabaseFile()), formerFile);
    EXPECT_EQ(LeftInTemp(), QStringList());
    // The names SQLite gives to its rollback journal, write-ahead log and shared memory file. One
    // left from the former file would not belong to the new one.
    for (const char* side : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(QFile::exists(DatabaseFile() + QString::fromLatin1(side)));
    // The pattern together with Hidden would also find a copy such as ".wvk.mdb.<pid>-AbC123" left
    // beside the journal.
    EXPECT_EQ(QDir(Folder.path()).entryList({"*wvk*"}, QDir::Files | QDir::Hidden),
              (QStringList{"wvk.mdb", "wvk.mdb.lock"}));
    EXPECT_TRUE(Form1->ADOConnection1->GetConnected());
    // The windows read the repaired file when next shown.
    EXPECT_FALSE(Form6->ADOQuery1->GetActive());
    Form6->Show();
    Driver.ProcessEvents();
    // Bob, added by FillJournal, and the one user there before him.
    EXPECT_EQ(Form6->ADOQuery1->GetRecordCount(), 2);
}

// Another copy of the program, a process of its own, has the journal open:
// the repair fails and leaves the file as it was, so that the other copy
// goes on with the journal it has open. Once that copy has ended, the
// repair goes through.
TEST_F(RepairTest, AnotherCopyOfTheProgramWithTheJournalOpenStopsTheRepair)
{
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CJ_OTHER_COPY_JOURNAL"), DatabaseFile());
    environment.remove(QStringLiteral("TMPDIR")); // its own temporary files stay out of the test's
    // With no former value the variable stays removed, and the copy falls back to the system's
    // default folder.
    if (!FormerTemp.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), QString::fromLocal8Bit(FormerTemp));
    copy.setProcessEnvironment(environment);
    copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RepairOtherCopy.*")});
    QByteArray said;
    // Output may arrive in pieces, so it is gathered until the whole line is there. The wait gives
    // up when the copy ends or stays silent for 60 seconds, and the assertion below then prints
    // what it said.
    while (!said.contains("journal open\n") && copy.waitForReadyRead(60000))
        said += copy.readAllStandardOutput();
    ASSERT_TRUE(said.contains("journal open\n")) << said.toStdString();
    // Taken after the copy reports the journal open, so that anything the opening itself writes is
    // not put down to the repair.
    const QByteArray before = Contents(DatabaseFile());
    const ino_t formerFile = Inode(DatabaseFile());

    Form13->BitBtn1->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{Trouble});
    EXPECT_EQ(Inode(DatabaseFile()), formerFile);
    EXPECT_EQ(Contents(DatabaseFile()), before);
    EXPECT_EQ(LeftInTemp(), QStringList());
    EXPECT_TRUE(Form1->ADOConnection1->GetConnected());

    // The copy sits in getline; the end of its input lets it finish and release the journal.
    // Waiting for its exit keeps the second repair from running against a journal still held.
    copy.closeWriteChannel();
    ASSERT_TRUE(copy.waitForFinished(60000));
    Form13->BitBtn1->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{Repaired});
    EXPECT_NE(Inode(DatabaseFile()), formerFile);
}

// No test of its own: the other copy of the program for the test above. Run
// as a process of its own, it opens the journal it is given, says so, and
// keeps it open until its input ends.
TEST(RepairOtherCopy, HoldsTheJournalOpenUntilItsInputEnds)
{
    // An ordinary run of the whole suite has no such variable and skips here; otherwise it would
    // stop below, waiting for input.
    const String journal = qEnvironmentVariable("CJ_OTHER_COPY_JOURNAL");
    if (journal.isEmpty())
        GTEST_SKIP() << "run by AnotherCopyOfTheProgramWithTheJournalOpenStopsTheRepair";
    // Held in a local until the test returns, which is what keeps the journal open while getline
    // waits.
    const auto open = TJetDatabase::Open(ProgramConnectionString(journal));
    // The flush of endl matters: into a pipe the text could stay in the buffer while the parent
    // waits for it.
    std::cout << "journal open" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

TEST_F(RepairTest, TheJournalKeepsItsMode)
{
    // The repair puts a new file in the journal's place, so the mode has to be carried over. 0640
    // differs from the 0600 of a private temporary file and the 0644 common for new files, so
    // neither can pass by chance.
    ASSERT_EQ(::chmod(QFile::encodeName(DatabaseFile()).constData(), 0640), 0);
    Form13->BitBtn1->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{Repaired});
    EXPECT_EQ(ModeOf(DatabaseFile()), 0640u);
}

// A repair killed during the copy leaves its folder in the temporary folder
// and, killed before the rename, a copy beside the journal.
TEST_F(RepairTest, NextStartRemovesWhatKilledRepairsLeft)
{
    // The names of the leftovers carry the id of the process that made them. The test's own id
    // stands for a repair still running, whose files have to stay.
    const String ended = QString::number(EndedProcessId()), running = QString::number(::getpid());
    const QDir program(Folder.path()), temp(TempDir());
    for (const String& pid : {ended, running}) {
        QFile(program.filePath(".wvk.mdb." + pid + "-AbC123")).open(QIODevice::WriteOnly);
        ASSERT_TRUE(temp.mkdir("cashjournal-repair-" + pid + "-Xy12Zq"));
        QFile(temp.filePath("cashjournal-repair-" + pid + "-Xy12Zq/~SM.tmp")).open(QIODevice::WriteOnly);
    }
    // Freeing the windows and starting again plays the next start within the same process.
    FreeForms();
    StartProgram();
    QStringList beside = program.entryList({"*wvk*"}, QDir::Files | QDir::Hidden);
    // Sorted by character code to give a fixed order: "." comes before "w".
    beside.sort();
    EXPECT_EQ(beside, (QStringList{".wvk.mdb." + running + "-AbC123", "wvk.mdb", "wvk.mdb.lock"}));
    EXPECT_EQ(LeftInTemp(), QStringList{"cashjournal-repair-" + running + "-Xy12Zq"});
    // A repair clears them too, once their process has gone.
    QFile(program.filePath(".wvk.mdb." + ended + "-AbC123")).open(QIODevice::WriteOnly);
    // CompactAndReplace is called here without the window's button, so the test closes the
    // program's own connection first.
    Form1->ADOConnection1->Close();
    EXPECT_TRUE(Form13->CompactAndReplace(DatabaseFile(), QStringLiteral("273915")));
    EXPECT_FALSE(QFile::exists(program.filePath(".wvk.mdb." + ended + "-AbC123")));
    QDir(temp.filePath("cashjournal-repair-" + running + "-Xy12Zq")).removeRecursively();
}

TEST_F(RepairTest, TempFileLiesInANewPrivateFolder)
{
    const String first = Form13->GetTempFile();
    const String second = Form13->GetTempFile();
    for (const String& name : {first, second}) {
        EXPECT_TRUE(ExtractFileName(name).startsWith(QStringLiteral("~SM")));
        // GetTempFile makes the folder and hands out a name in it; the file itself does not exist
        // yet.
        EXPECT_FALSE(QFile::exists(name));
        const String folder = ExtractFilePath(name);
        // ExtractFilePath leaves a slash at the end. Without cleanPath, the path of "/t/tmp/x/"
        // would be "/t/tmp/x" and not the parent "/t/tmp".
        EXPECT_EQ(QFileInfo(QDir::cleanPath(folder)).path(), QDir::cleanPath(TempDir()));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        QDir(folder).removeRecursively();
    }
    EXPECT_NE(ExtractFilePath(first), ExtractFilePath(second));
}

TEST_F(RepairTest, FailuresLeaveTheDatabaseUntouched)
{
    // One way for the repair to fail. An empty FailingStep injects nothing, and a null SideFile
    // puts nothing beside the journal; the wrong password, the missing file or the side file then
    // has to cause the failure.
    struct Case {
        const char* Label;
        String File;
        String Password;
        std::optional<TReplaceStep> FailingStep;
        const char* SideFile;
    } cases[] = {
        {"wrong password", DatabaseFile(), "273916", std::nullopt, nullptr},
        {"missing database", Folder.path() + "/missing.mdb", "273915", std::nullopt, nullptr},
        {"copy fails", DatabaseFile(), "273915", TReplaceStep::Write, nullptr},
        {"flush fails", DatabaseFile(), "273915", TReplaceStep::Sync, nullptr},
        {"rename fails", DatabaseFile(), "273915", TReplaceStep::Rename, nullptr},
        {"a log beside the file", DatabaseFile(), "273915", std::nullopt, "-wal"},
    };
    Form1->ADOConnection1->Close();
    const QByteArray before = Contents(DatabaseFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        SetReplaceFailureForTesting(c.FailingStep);
        const String side = c.SideFile ? DatabaseFile() + QString::fromLatin1(c.SideFile) : String();
        // Opening for writing creates an empty file, and its presence is enough for the repair to
        // refuse.
        if (c.SideFile)
            QFile(side).open(QIODevice::WriteOnly);
        EXPECT_FALSE(Form13->CompactAndReplace(c.File, c.Password));
        EXPECT_EQ(Contents(DatabaseFile()), before);
        // Trying to open the missing database must not create it.
        EXPECT_FALSE(QFile::exists(Folder.path() + "/missing.mdb"));
        EXPECT_EQ(LeftInTemp(), QStringList());
        // The journal and its lock file make two; the "-wal" file, which the repair must leave
        // alone, makes three.
        EXPECT_EQ(QDir(Folder.path()).entryList({"*wvk*"}, QDir::Files | QDir::Hidden).size(), c.SideFile ? 3 : 2);
        SetReplaceFailureForTesting(std::nullopt);
        if (c.SideFile)
            QFile::remove(side);
    }
}

TEST_F(RepairTest, FailureThroughTheWindowReopensTheConnection)
{
    // The rename comes once the copy lies beside the journal, so this failure leaves the most to
    // clear away. The connection is not closed by the test: the click has to release it and open
    // it again even though the repair fails.
    SetReplaceFailureForTesting(TReplaceStep::Rename);
    const QByteArray before = Contents(DatabaseFile());
    Form13->BitBtn1->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{Trouble});
    EXPECT_TRUE(Form1->ADOConnection1->GetConnected());
    EXPECT_EQ(Contents(DatabaseFile()), before);
    EXPECT_EQ(LeftInTemp(), QStringList());
}

TEST_F(RepairTest, Layout)
{
    EXPECT_EQ(Form13->GetCaption(), QStringLiteral(u"数据修复"));
    EXPECT_EQ(Form13->GetBorderStyle(), bsDialog);
    EXPECT_EQ(Form13->GetClientWidth(), 409);
    EXPECT_EQ(Form13->GetClientHeight(), 144);
    EXPECT_EQ(Form13->Label1->GetFont()->GetColor(), clBlue);
    EXPECT_EQ(Form13->BitBtn1->GetWidth(), 113);
    EXPECT_EQ(Form13->BitBtn2->GetWidth(), 105);
    Form13->Show();
    Form13->BitBtn2->Click();
    EXPECT_FALSE(Form13->GetVisible());
}
