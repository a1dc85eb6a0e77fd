// Database passwords of every printable ASCII character, and a Chinese one:
// a journal made by mkjournal with the password of cashjournal.ini opens
// through the main window's connection string and repairs through the
// repair window's.
#include "AppFixture.h"

#include <QFile>
#include <QProcess>

namespace {

class DatabasePasswordTest : public AppTest {
protected:
    // Writes the setting as a user would (ini files are code page 936),
    // then makes the journal with mkjournal; the fixture's own journal
    // makes way.
    void MakeJournal(const String& Password)
    {
        QFile::remove(DatabaseFile());
        QFile ini(Folder.path() + QStringLiteral("/cashjournal.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Database]\nPassword=" + StringToAnsi(Password) + "\n");
        ini.close();
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Folder.path());
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(CJ_MKJOURNAL), {DatabaseFile()});
        tool.write("Adm1n\n");
        tool.closeWriteChannel();
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }
};

} // namespace

TEST_F(DatabasePasswordTest, EveryCharacterOpensAndRepairs)
{
    std::vector<String> passwords;
    for (char16_t first = 0x20; first <= 0x7E; first += 8) {
        String group;
        for (char16_t c = first; c < first + 8 && c <= 0x7E; ++c)
            group += QChar(c);
        passwords.push_back(u'p' + group + u'q');
    }
    passwords.push_back(QStringLiteral(u"现金日记帐\"密码"));
    for (const String& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        MakeJournal(password);
        ASSERT_EQ(DatabasePassword(), password);
        StartProgram();
        EXPECT_TRUE(Driver.Exceptions.empty());
        EXPECT_TRUE(Form1->ADOConnection1->GetConnected());
        Form1->ADOConnection1->Close();
        EXPECT_TRUE(Form13->CompactAndReplace(DatabaseFile(), DatabasePassword()));
        FreeForms();
    }
}
