/*
 * Compacts a password-protected journal through the JRO.JetEngine COM object and compares the copy
 * with its source. Each test starts from a fresh database in its own temporary folder, with rows
 * deleted so that the numbering has gaps. One test checks that content, row order and password
 * carry over, the other that a refused call throws and leaves the destination as it was.
 * Connections live only inside the helpers, so none made here is open while a compaction runs.
 */
#include "ComObj.h"
#include "JetEngine.h"
#include "JetProvider.h"
#include "JournalDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

String ConnectionText(const String& FileName, const String& Password)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + FileName +
           QStringLiteral(";Jet OLEDB:Database Password=\"") + Password + QStringLiteral("\";");
}

// The values of one column in the order the table gives them.
std::vector<String> Column(const String& ConnectionString, const char* Sql)
{
    std::unique_ptr<TJetDatabase> db = TJetDatabase::Open(ConnectionString);
    TSqlStatement stmt = db->Prepare(QString::fromUtf8(Sql));
    std::vector<String> values;
    // The view does not own its bytes, so each value is copied into a String before the next Step.
    while (stmt.Step()) {
        const std::string_view text = stmt.ColumnText(0);
        values.push_back(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    return values;
}

} // namespace

class CompactDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterJetEngine();
        CreateJournalDatabase(Source(), Password, QStringLiteral(u"管理员"), QStringLiteral("pw"));
        std::unique_ptr<TJetDatabase> db = TJetDatabase::Open(ConnectionText(Source(), Password));
        // Values go in descending, 19 down to 0, so a copy that sorted the rows by value would not
        // match the source.
        for (int i = 0; i < 20; ++i)
            db->Execute(QStringLiteral(u"insert into changyongzheyao values('%1')").arg(19 - i).toUtf8().constData());
        // Deleting from the middle and then adding a row makes the table's order differ from a
        // plain unbroken run of inserts.
        db->Execute("delete from changyongzheyao where rowid in (3, 7, 8)");
        db->Execute("insert into changyongzheyao values('后来')");
    }

    void Compact(const String& SourcePassword, const String& DestinationPassword)
    {
        OleCall(CreateOleObject(QStringLiteral("JRO.JetEngine")), QStringLiteral("CompactDatabase"),
                {Variant(ConnectionText(Source(), SourcePassword)),
                 Variant(ConnectionText(Destination(), DestinationPassword))});
    }

    String Source() const { return Folder.path() + QStringLiteral("/wvk.mdb"); }
    String Destination() const { return Folder.path() + QStringLiteral("/~SM.tmp"); }

    const String Password = QStringLiteral("273915");
    QTemporaryDir Folder;
};

TEST_F(CompactDatabaseTest, CopyKeepsRowsOrderAndPassword)
{
    const char* summaries = "select 常用摘要 from changyongzheyao";
    // Read before compacting; Column closes its connection on return, so the source is free when
    // Compact opens it.
    const std::vector<String> before = Column(ConnectionText(Source(), Password), summaries);
    Compact(Password, Password);
    EXPECT_EQ(Column(ConnectionText(Destination(), Password), summaries), before);
    EXPECT_EQ(Column(ConnectionText(Destination(), Password), "select 姓名 from xingmin"),
              std::vector<String>{QStringLiteral(u"管理员")});
    EXPECT_THROW(TJetDatabase::Open(ConnectionText(Destination(), QStringLiteral("other"))), EOleException);
    // The engine's connection is closed: the source can be replaced and removed.
    EXPECT_TRUE(QFile::remove(Source()));
}

TEST_F(CompactDatabaseTest, Refusals)
{
    struct Case {
        const char* Label;
        String SourcePassword;
        String DestinationPassword;
        bool DestinationExists;
    } cases[] = {
        {"wrong source password", QStringLiteral("273916"), Password, false},
        {"destination under another password", Password, QStringLiteral("other"), false},
        {"existing destination", Password, Password, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // The temporary QFile closes at the end of the statement, leaving an empty file.
        if (c.DestinationExists)
            QFile(Destination()).open(QIODevice::WriteOnly);
        EXPECT_THROW(Compact(c.SourcePassword, c.DestinationPassword), EOleException);
        // A file that was there stays as it was; none is made otherwise.
        EXPECT_EQ(QFile::exists(Destination()), c.DestinationExists);
        // QFileInfo gives size 0 for a missing file too, so this check holds in all three cases.
        EXPECT_EQ(QFileInfo(Destination()).size(), 0);
        // Clears the way for the next case, and after the last one for the missing-source check
        // below.
        QFile::remove(Destination());
    }
    QFile::remove(Source());
    EXPECT_THROW(Compact(Password, Password), EOleException);
    EXPECT_FALSE(QFile::exists(Destination()));
}
