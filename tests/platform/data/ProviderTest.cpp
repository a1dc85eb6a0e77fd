// The provider's own database: a new file holds only the password record,
// opens with its password alone, and a statement binds and reads each kind
// of value.
#include "ClassesStreams.h"
#include "JetProvider.h"

#include <QTemporaryDir>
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
