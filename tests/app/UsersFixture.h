// A started program with the first user logged in, and the users table read
// through a connection of its own for every look (a repaired database is a
// new file, so no connection may be kept across a repair).
#pragma once

#include "AppFixture.h"

using TRows = std::vector<std::vector<String>>;

class LoggedInTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        StartProgram();
        LogIn(FirstUser, FirstPassword);
        ASSERT_EQ(Form2->CurrentUser, FirstUser);
    }

    // Every row of a query, each value as text.
    TRows Rows(const String& Sql)
    {
        TADOConnection connection(nullptr);
        connection.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                       DatabaseFile() + QStringLiteral(";Jet OLEDB:Database Password=273915;"));
        TADOQuery query(nullptr);
        query.SetConnection(&connection);
        query.SQL()->Add(Sql);
        query.Open();
        TRows rows;
        for (; !query.GetEof(); query.Next()) {
            std::vector<String> row;
            for (Integer i = 0; i < query.GetFieldCount(); ++i)
                row.push_back(query.Fields().GetField(i)->GetAsString());
            rows.push_back(row);
        }
        return rows;
    }

    TRows Users() { return Rows(QStringLiteral(u"select 姓名, 电话, 备注 from xingmin")); }

    void AddUser(const String& Name, const String& Phone = String(), const String& Remark = String())
    {
        Exec(QStringLiteral(u"insert into xingmin(姓名, 电话, 备注) values(") + QuotedStr(Name) + u',' +
             QuotedStr(Phone) + u',' + QuotedStr(Remark) + u')');
    }

    // The texts of the message boxes shown since the last call.
    std::vector<String> TakeMessages()
    {
        std::vector<String> texts = MessageTexts();
        for (const auto& box : Driver.MessageBoxes)
            EXPECT_EQ(box.Caption, QStringLiteral(u"你好!"));
        Driver.MessageBoxes.clear();
        return texts;
    }
};
