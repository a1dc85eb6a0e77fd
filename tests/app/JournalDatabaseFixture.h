// A fresh journal database in a temporary folder for each test, made by the
// same code as the new-database tool, and the program's connection string.
#pragma once

#include "ADODB.h"
#include "JournalDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline const QString TestDatabasePassword = QStringLiteral("273915");

// The program's connection string of nineteen pieces for a file.
inline String ProgramConnectionString(const String& fileName, const String& password = TestDatabasePassword)
{
    return "provider=Microsoft.Jet.OLEDB.4.0;user ID=Admin;Data Source=" + fileName + ";"
           + "Mode=Share Deny None;Extended Properties=\"\";" + "Jet OLEDB:System database=\"\";"
           + "Jet OLEDB:Registry Path=\"\";" + "Jet OLEDB:Database Password=" + QuotedConnectionValue(password) + ";"
           + "Jet OLEDB:Engine Type=5;" + "Jet OLEDB:Database Locking Mode=1;"
           + "Jet OLEDB:Global Partial Bulk Ops=2;" + "Jet OLEDB:Global Bulk Transactions=1;"
           + "Jet OLEDB:New Database Password=\"\";" + "Jet OLEDB:Create System Database=False;"
           + "Jet OLEDB:Encrypt Database=False;" + "Jet OLEDB:Don" + "'" + "t Copy Locale on Compact=False;"
           + "Jet OLEDB:Compact Without Replica Repair=False;" + "Jet OLEDB:SFP=False";
}

class JournalDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FileName = FDir.filePath("wvk.mdb");
        ASSERT_TRUE(QFile::copy(TemplateFile(), FileName));
        Connection.SetLoginPrompt(false);
        Connection.SetConnectionString(ProgramConnectionString(FileName));
    }

    // A query on the connection, opened on one line of SQL.
    std::unique_ptr<TADOQuery> Open(const String& sql)
    {
        auto query = std::make_unique<TADOQuery>(nullptr);
        query->SetConnection(&Connection);
        Reopen(*query, sql);
        return query;
    }

    // Close, clear the lines, add the one new line, open: as every window does.
    static void Reopen(TADOQuery& query, const String& sql)
    {
        query.Close();
        query.SQL()->Clear();
        query.SQL()->Add(sql);
        query.Open();
    }

    Integer Exec(const String& sql)
    {
        TADOQuery query(nullptr);
        query.SetConnection(&Connection);
        query.SQL()->Add(sql);
        return query.ExecSQL();
    }

    // Adds a journal row through a query, as the entry window does.
    void AddJournalRow(TADOQuery& query, int n, const QString& date, const QString& summary, const QString& balance)
    {
        query.Append();
        query.FieldByName("序号")->SetAsInteger(n);
        query.FieldByName("日期")->SetAsString(date);
        query.FieldByName("摘要")->SetAsString(summary);
        query.FieldByName("余额")->SetAsString(balance);
        query.Post();
    }

    static QString TemplateFile()
    {
        static QTemporaryDir dir;
        static QString file = [] {
            QString name = dir.filePath("template.mdb");
            CreateJournalDatabase(name, TestDatabasePassword, "admin", "");
            return name;
        }();
        return file;
    }

    QTemporaryDir FDir;
    QString FileName;
    TADOConnection Connection{nullptr};
};
