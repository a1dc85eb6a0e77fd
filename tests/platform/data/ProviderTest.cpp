// The provider's own database: a new file holds only the password record,
// opens with its password alone, and a statement binds and reads each kind
// of value.
#include "ClassesStreams.h"
#include "JetProvider.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

namespace {

String ConnectionFor(const String& fileName, const String& password)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + fileName + ";Jet OLEDB:Database Password="
           + QuotedConnectionValue(password);
}

} // namespace

TEST(Provider, NewDatabaseHoldsOnlyThePasswordAndOpensWithIt)
{
    QTemporaryDir dir;
    const String file = dir.filePath("plain.db");
    {
        std::unique_ptr<TJetDatabase> db = TJetDatabase::Create(file, "secret");
        TSqlStatement tables = db->Prepare("select name from sqlite_master order by name");
        std::vector<std::string> names;
        while (tables.Step())
            names.emplace_back(tables.ColumnText(0));
        EXPECT_EQ(names, (std::vector<std::string>{"jet_metadata", "sqlite_autoindex_jet_metadata_1"}));
    }
    EXPECT_NO_THROW(TJetDatabase::Open(ConnectionFor(file, "secret")));
    EXPECT_THROW(TJetDatabase::Open(ConnectionFor(file, "Secret")), EOleException);
    EXPECT_THROW(TJetDatabase::Create(file, "secret"), EFCreateError);
    EXPECT_NO_THROW(TJetDatabase::Open(ConnectionFor(file, "secret")));
}

TEST(Provider, StatementBindsAndReadsEveryKindOfValue)
{
    QTemporaryDir dir;
    std::unique_ptr<TJetDatabase> db = TJetDatabase::Create(dir.filePath("plain.db"), "pw");
    db->Execute("create table t(i INTEGER, r REAL, s TEXT, n TEXT)");
    TSqlStatement insert = db->Prepare("insert into t values(?, ?, ?, ?)");
    insert.BindInt64(1, 9007199254740993LL);
    insert.BindDouble(2, 2.5);
    insert.BindText(3, QStringLiteral(u"现金").toUtf8());
    insert.BindNull(4);
    insert.Run();
    EXPECT_EQ(db->Changes(), 1);
    EXPECT_EQ(db->LastInsertRowId(), 1);

    TSqlStatement select = db->Prepare("select i, r, s, n, i + 1 from t");
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.ColumnCount(), 5);
    EXPECT_EQ(select.ColumnName(2), "s");
    EXPECT_EQ(select.ColumnDeclaredType(1), "REAL");
    EXPECT_TRUE(select.ColumnDeclaredType(4).isEmpty());
    EXPECT_EQ(select.ColumnType(0), TSqlValueType::Integer);
    EXPECT_EQ(select.ColumnInt64(0), 9007199254740993LL);
    EXPECT_EQ(select.ColumnType(1), TSqlValueType::Float);
    EXPECT_EQ(select.ColumnDouble(1), 2.5);
    EXPECT_EQ(select.ColumnType(2), TSqlValueType::Text);
    EXPECT_EQ(select.ColumnText(2), "现金");
    EXPECT_EQ(select.ColumnType(3), TSqlValueType::Null);
    EXPECT_FALSE(select.Step());
}

TEST(Provider, AFailingStepRaisesTheProvidersError)
{
    QTemporaryDir dir;
    std::unique_ptr<TJetDatabase> db = TJetDatabase::Create(dir.filePath("plain.db"), "pw");
    TSqlStatement duplicate = db->Prepare("insert into jet_metadata(name, value) values('password', 'x')");
    EXPECT_THROW(duplicate.Run(), EOleException);
}

TEST(Provider, ModeReadOpensForReadingOnly)
{
    QTemporaryDir dir;
    const String file = dir.filePath("plain.db");
    TJetDatabase::Create(file, "secret");
    std::unique_ptr<TJetDatabase> writable = TJetDatabase::Open(ConnectionFor(file, "secret"));
    EXPECT_FALSE(writable->ReadOnly());
    writable.reset();
    std::unique_ptr<TJetDatabase> db = TJetDatabase::Open(ConnectionFor(file, "secret") + ";Mode=Read");
    EXPECT_TRUE(db->ReadOnly());
    EXPECT_THROW(db->Execute("create table t(a)"), EOleException);
}

TEST(Provider, ALockedFileFailsWithinOneBusyTimeoutAndOpensWithItsSettingsLater)
{
    QTemporaryDir dir;
    const String file = dir.filePath("plain.db");
    TJetDatabase::Create(file, "secret");
    auto holder = TJetDatabase::Open(ConnectionFor(file, "secret"));
    holder->Execute("begin exclusive");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(TJetDatabase::Open(ConnectionFor(file, "secret")), EOleException);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 4.5);
    EXPECT_LT(seconds, 7.5); // one busy timeout of 5 s and a margin
    holder->Execute("commit");
    auto db = TJetDatabase::Open(ConnectionFor(file, "secret"));
    auto pragma = [&](const char* sql) {
        TSqlStatement stmt = db->Prepare(sql);
        EXPECT_TRUE(stmt.Step());
        return stmt.ColumnInt64(0);
    };
    EXPECT_EQ(pragma("pragma synchronous"), 2); // FULL
    EXPECT_EQ(pragma("pragma cache_size"), -65536);
}

TEST(Provider, AFileThatIsNoDatabaseOfTheProviderIsNamedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const String made = dir.filePath("made.db");
    TJetDatabase::Create(made, "secret");
    {
        auto db = TJetDatabase::Open(ConnectionFor(made, "secret"));
        db->Execute("create table filler(a)");
        for (int i = 0; i < 200; ++i)
            db->Execute("insert into filler values(randomblob(500))");
    }
    QFile madeFile(made);
    ASSERT_TRUE(madeFile.open(QIODevice::ReadOnly));
    const QByteArray database = madeFile.readAll();
    QByteArray random(4096, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    QByteArray otherSqlite;
    {
        const String other = dir.filePath("other.db");
        TJetDatabase::Create(other, "secret");
        {
            auto db = TJetDatabase::Open(ConnectionFor(other, "secret"));
            db->Execute("drop table jet_metadata");
        }
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        otherSqlite = f.readAll();
    }
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"random bytes", random},
        {"truncated database", database.left(database.size() / 3)},
        {"SQLite file without the metadata table", otherSqlite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const String file = dir.filePath(QStringLiteral("case.db"));
        QFile::remove(file);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.Bytes);
        out.close();
        try {
            TJetDatabase::Open(ConnectionFor(file, "secret"));
            ADD_FAILURE() << "opened";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message(), "Unrecognized database format '" + file + "'.");
        }
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), c.Bytes);
        EXPECT_FALSE(QFile::exists(file + "-journal"));
    }
}
