/*
 * Creates journal databases in temporary folders and checks them by two routes: the schema through
 * SQLite directly, the first user's row through the ADO classes with the database password.
 * Further tests cover the refusal to replace an existing file and the source of the database
 * password. That last test redirects the user configuration folder for the whole process and has
 * to set it back.
 */
#include "JetProvider.h"
#include "JournalDatabaseFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <sqlite3.h>

using ::testing::ElementsAre;

namespace {

// Column names and declared types per PRAGMA table_info.
std::vector<QString> TableInfo(const QString& fileName, const QString& table)
{
    sqlite3* db = nullptr;
    // Opened read-only so that a missing file is not created by the check itself. If opening or
    // preparing fails, stmt stays null, stepping it gives no row, and the caller sees an empty
    // list that matches no expected schema.
    sqlite3_open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, QString("pragma table_info(%1)").arg(table).toUtf8().constData(), -1, &stmt, nullptr);
    std::vector<QString> columns;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        columns.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))) + " "
                          + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2))));
    // The statement is finalized first, since sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return columns;
}

} // namespace

TEST(NewJournalDatabase, MakesTheSchemaAndTheFirstUser)
{
    QTemporaryDir dir;
    QString file = dir.filePath("wvk.mdb");
    // The two passwords differ, so swapping the database's and the user's would show up below.
    CreateJournalDatabase(file, "db-secret", "boss", "user-secret");

    EXPECT_THAT(TableInfo(file, "xianjing"),
                ElementsAre("序号 INTEGER", "日期 TEXT", "摘要 TEXT", "收入金额 TEXT", "支出金额 TEXT", "余额 TEXT",
                            "经办人 TEXT", "凭证号 TEXT", "年 TEXT", "月 TEXT"));
    EXPECT_THAT(TableInfo(file, "xingmin"), ElementsAre("姓名 TEXT", "密码 TEXT", "电话 TEXT", "备注 TEXT"));
    EXPECT_THAT(TableInfo(file, "changyongzheyao"), ElementsAre("常用摘要 TEXT"));

    TADOConnection connection(nullptr);
    connection.SetConnectionString(ProgramConnectionString(file, "db-secret"));
    // Declared after the connection, so it is destroyed before the connection it points to.
    TADOQuery users(nullptr);
    users.SetConnection(&connection);
    users.SQL()->Add("select * from xingmin");
    users.Open();
    ASSERT_EQ(users.GetRecordCount(), 1);
    EXPECT_EQ(users.FieldByName("姓名")->GetAsString(), "boss");
    QString stored = users.FieldByName("密码")->GetAsString();
    // The column must not hold the typed text, yet it must verify against it; the last check
    // changes only the case of the final letter.
    EXPECT_NE(stored, "user-secret");
    EXPECT_TRUE(PasswordMatches(stored, "user-secret"));
    EXPECT_FALSE(PasswordMatches(stored, "user-secreT"));
}

TEST(NewJournalDatabase, RefusesToOverwriteAFile)
{
    QTemporaryDir dir;
    QString file = dir.filePath("wvk.mdb");
    {
        // The inner scope closes the file, so its content is on disk before the creation is
        // attempted.
        QFile existing(file);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
    }
    EXPECT_THROW(CreateJournalDatabase(file, "x", "admin", ""), EFCreateError);
    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    // The exception alone would not show that the file was left untouched; its content does.
    EXPECT_EQ(existing.readAll(), "keep me");
}

TEST(DatabasePasswordSetting, ComesFromTheIniFileOrTheBuiltInValue)
{
    QTemporaryDir dir;
    SetUserConfigDirForTesting(dir.path());
    // No ini file exists yet, so this is the built-in value. The same call after the file is
    // written must return the new one, so the result may not be cached.
    EXPECT_EQ(DatabasePassword(), "273915");
    {
        QFile ini(dir.filePath("cashjournal.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\r\nPassword=s3cret\r\n");
    }
    EXPECT_EQ(DatabasePassword(), "s3cret");
    SetUserConfigDirForTesting(QString());
}
