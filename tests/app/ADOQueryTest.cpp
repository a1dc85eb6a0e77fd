/*
 * Exercises the ADO-style connection, query and field classes over a journal file that sqlite3 can
 * also open. Most tests open a query through the fixture, move and edit its cursor, then check the
 * outcome either through the dataset or by reading the file on a separate connection, which shows
 * what was really written. The fixture's Connection is shared by the queries of a test, so
 * opening, closing or rolling it back affects the datasets on it. The tests without the fixture
 * check the connection string syntax and the rewriting of a select into an updatable form.
 */
#include "JournalDatabaseFixture.h"

#include <QFileInfo>
#include <gmock/gmock.h>
#include <sqlite3.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Walks the dataset itself, so the cursor is left at the end; callers that go on to edit must
// position it again with First, Last or SetRecNo. Null and empty fields both come back as "", so
// use IsNull where the difference matters.
std::vector<QString> Column(TDataSet& ds, const QString& name)
{
    std::vector<QString> values;
    for (ds.First(); !ds.GetEof(); ds.Next())
        values.push_back(ds.FieldByName(name)->GetAsString());
    return values;
}

// Reads a value straight from the file, past the provider.
QString FileValue(const QString& fileName, const char* sql)
{
    // Opened read-only, so the check can neither create a missing file nor change an existing one.
    // If the open or the prepare fails, stmt stays null and the result is an empty string, which
    // then fails the caller's comparison.
    sqlite3* db = nullptr;
    sqlite3_open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    QString result;
    if (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // The text was copied into result before this, because finalizing frees the column's memory.
    // The statement has to go before the connection: sqlite3_close refuses to close while a
    // statement is still open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// Connection strings and opening

TEST(ConnectionString, KeysIgnoreCaseAndValuesMayBeQuoted)
{
    // The password holds the separator character, so it survives only if the builder quotes it and
    // the parser honours the quotes.
    TConnectionString params(ProgramConnectionString("/a b/wvk.mdb", "x;y"));
    EXPECT_EQ(params.Value("PROVIDER"), "Microsoft.Jet.OLEDB.4.0");
    EXPECT_EQ(params.Value("data source"), "/a b/wvk.mdb");
    EXPECT_EQ(params.Value("Jet OLEDB:Database Password"), "x;y");
    EXPECT_EQ(params.Value("Extended Properties"), "");
    EXPECT_EQ(params.Value("Jet OLEDB:Don't Copy Locale on Compact"), "False");
    EXPECT_EQ(params.Value("Jet OLEDB:SFP"), "False");
    EXPECT_FALSE(params.HasKey("Unknown"));
}

TEST(ConnectionString, QuotedValuesReadBackUnchanged)
{
    // The printable ASCII range, 95 characters, which includes both kinds of quote, the semicolon,
    // the equals sign and the blank.
    String everyCharacter;
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        everyCharacter += QChar(c);
    for (const String& value : {everyCharacter, String("ab\"cd"), String("\""), String("\"\""), String("x\";y=\""),
                                String(" a; b "), String(), QStringLiteral(u"现金\"日记帐")}) {
        SCOPED_TRACE(value.toStdString());
        // The value is placed between two other settings, so a quoting mistake shows up twice: the
        // password is cut short, or the setting after it is swallowed. The value x";y=" would, if
        // its quotes were not escaped, end early and introduce a key named y.
        TConnectionString params("Data Source=f;Jet OLEDB:Database Password=" + QuotedConnectionValue(value) +
                                 ";Jet OLEDB:SFP=False");
        EXPECT_EQ(params.Value("Jet OLEDB:Database Password"), value);
        EXPECT_EQ(params.Value("Jet OLEDB:SFP"), "False");
    }
}

TEST_F(JournalDatabaseTest, TheProgramsConnectionStringOpensWhenTheFirstQueryOpens)
{
    // The connection is opened on demand: the fixture leaves it closed, and opening the first
    // query connects it.
    EXPECT_FALSE(Connection.GetConnected());
    auto users = Open("select * from xingmin");
    EXPECT_TRUE(Connection.GetConnected());
    EXPECT_THAT(Column(*users, "姓名"), ElementsAre("admin"));
    EXPECT_EQ(users->FieldByName("密码")->GetAsString(), "");
}

TEST_F(JournalDatabaseTest, OpeningFailuresCarryTheProviderTexts)
{
    const QString missing = FDir.filePath("missing.mdb");
    struct Case {
        QString ConnectionString;
        QString Message;
    };
    // The cases cover an unknown provider, a missing file, a wrong password and an empty one. The
    // last two must give the same message.
    const std::vector<Case> cases = {
        {"Provider=Other.Provider;Data Source=" + FileName, "Provider cannot be found. It may not be properly installed."},
        {ProgramConnectionString(missing), u"找不到文件“"_qs + missing + u"”。"_qs},
        {ProgramConnectionString(FileName, "wrong-secret"), u"不是有效的密码。"_qs},
        {ProgramConnectionString(FileName, ""), u"不是有效的密码。"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ConnectionString.toStdString());
        TADOConnection connection(nullptr);
        connection.SetConnectionString(c.ConnectionString);
        try {
            connection.Open();
            // FAIL returns from the whole test, so an open that wrongly succeeds also skips the
            // remaining cases.
            FAIL();
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message(), c.Message);
            // The error text must not repeat the password that was tried, nor the names of the
            // connection string's keys.
            EXPECT_THAT(e.Message().toStdString(), Not(HasSubstr("wrong-secret")));
            EXPECT_THAT(e.Message().toStdString(), Not(HasSubstr("Jet OLEDB")));
        }
        EXPECT_FALSE(connection.GetConnected());
    }
    // Opening a database in SQLite's create mode would leave a new empty file behind; a failed
    // open here must not.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(JournalDatabaseTest, OneStatementPerText)
{
    TADOQuery query(nullptr);
    query.SetConnection(&Connection);
    query.SQL()->Add("select * from xingmin; delete from xingmin");
    try {
        query.Open();
        FAIL();
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), "Characters found after end of SQL statement.");
    }
    // The count is still 1, so the delete after the semicolon did not run, and the text was
    // refused as a whole. A lone trailing semicolon, tried next, is accepted.
    EXPECT_EQ(FileValue(FileName, "select count(*) from xingmin"), "1");
    query.SQL()->Clear();
    query.SQL()->Add("select * from xingmin;");
    EXPECT_NO_THROW(query.Open());
}

// ---------------------------------------------------------------------------
// The program's SQL texts

TEST_F(JournalDatabaseTest, TheJournalQueriesRunUnchanged)
{
    // An aggregate over an empty table still yields one row, whose value is null. That null reads
    // as "", and the result cannot be edited because its row does not stand for a row of the
    // table.
    auto max = Open("select max(序号) as yy from xianjing");
    EXPECT_TRUE(max->FieldByName("yy")->IsNull());
    EXPECT_EQ(max->FieldByName("yy")->GetAsString(), "");
    EXPECT_FALSE(max->CanModify());

    auto journal = Open("select * from xianjing");
    EXPECT_TRUE(journal->IsEmpty());
    AddJournalRow(*journal, 20160501, "2016-05-01", "期初余额", "2000");
    AddJournalRow(*journal, 20160502, "2016-05-02", "it's cash", "3000");
    AddJournalRow(*journal, 20160503, "2016-05-31", "支出", "2500");

    Reopen(*max, "select max(序号) as yy from xianjing");
    EXPECT_EQ(max->FieldByName("yy")->GetAsString(), "20160503");
    EXPECT_EQ(max->FieldByName("yy")->GetAsInteger(), 20160503);

    // The search box: no blank before "or", a quote in the text.
    auto search = [this](const QString& text) {
        // QuotedStr doubles inner quotes and adds outer ones, so it's becomes '%it''s%'. The outer
        // quotes also end the token, which is why the words that follow need no blank before them.
        QString q = QuotedStr("%" + text + "%");
        return Open("select * from xianjing where  日期 like" + q + "or 摘要 like" + q + "or 收入金额 like" + q
                    + "or 支出金额 like" + q + "or 余额 like" + q + "or 经办人 like" + q + "or 凭证号 like" + q);
    };
    EXPECT_THAT(Column(*search("it's"), "摘要"), ElementsAre("it's cash"));
    EXPECT_THAT(Column(*search("2016-05"), "序号"), ElementsAre("20160501", "20160502", "20160503"));
    EXPECT_THAT(Column(*search("'"), "摘要"), ElementsAre("it's cash"));

    // The date range: no blank before "and" and "order".
    auto range = Open("select * from xianjing where 日期>=" + QuotedStr("2016-05-01 10:30:00") + "and 日期<"
                      + QuotedStr("2016-05-31 10:30:00") + "order by 序号");
    // Dates are compared as text, and a shorter text sorts before a longer one that starts with
    // it. So 2016-05-01 is below 2016-05-01 10:30:00 and drops out, while 2016-05-31 is below
    // 2016-05-31 10:30:00 and stays in.
    EXPECT_THAT(Column(*range, "日期"), ElementsAre("2016-05-02", "2016-05-31"));
    EXPECT_TRUE(range->CanModify());

    auto ordered = Open("select * from xianjing order by 序号");
    ordered->Last();
    EXPECT_EQ(ordered->FieldByName("余额")->GetAsString(), "2500");
    EXPECT_EQ(ordered->GetRecordCount(), 3);
}

TEST_F(JournalDatabaseTest, UsersAndSummariesQueriesRunUnchanged)
{
    auto users = Open("select * from xingmin");
    users->Edit();
    users->FieldByName("姓名")->SetAsString("Admin");
    users->Post();

    // The stored name is now Admin, so the match shows that = on this column ignores case. The
    // search for O'NEIL further down relies on the same rule.
    auto login = Open("select * from xingmin where 姓名=" + QuotedStr("admin"));
    EXPECT_THAT(Column(*login, "姓名"), ElementsAre("Admin"));
    auto quoted = Open("select * from xingmin where 姓名=" + QuotedStr("o'neil"));
    EXPECT_TRUE(quoted->IsEmpty());
    // A result without rows can still take an append: the columns are known from the select, and
    // the new row goes to its table.
    quoted->Append();
    quoted->FieldByName("姓名")->SetAsString("o'neil");
    quoted->FieldByName("电话")->SetAsString("123");
    quoted->Post();
    Reopen(*quoted, "select * from xingmin where 姓名=" + QuotedStr("O'NEIL"));
    EXPECT_THAT(Column(*quoted, "电话"), ElementsAre("123"));

    auto summaries = Open("select * from changyongzheyao");
    // The same text is entered twice on purpose: the table accepts duplicates, and the delete
    // below must remove one of them, leaving a count of 1.
    summaries->Append();
    summaries->FieldByName("常用摘要")->SetAsString("差旅费");
    summaries->Post();
    summaries->Append();
    summaries->FieldByName("常用摘要")->SetAsString("差旅费");
    summaries->Post();
    Reopen(*summaries, "select * from changyongzheyao");
    EXPECT_THAT(Column(*summaries, "常用摘要"), ElementsAre("差旅费", "差旅费"));
    summaries->Last();
    summaries->Delete();
    EXPECT_EQ(FileValue(FileName, "select count(*) from changyongzheyao"), "1");
}

TEST_F(JournalDatabaseTest, RowsComeInOrderOfEntryAfterDeletesAndAppends)
{
    auto journal = Open("select * from xianjing");
    // The numbers run 9, 8, 7, 6 while the rows are entered as r1 to r4, so order of entry and
    // order by 序号 are opposite and cannot be confused. After the deletes, r2 has 8, r3 has 7 and
    // r5 has 1.
    for (int i = 1; i <= 4; ++i)
        AddJournalRow(*journal, 10 - i, "2016-05-0" + QString::number(i), "r" + QString::number(i), "0");
    journal->Last();
    journal->Delete(); // r4, the newest row
    journal->First();
    journal->Delete(); // r1
    AddJournalRow(*journal, 1, "2016-05-05", "r5", "0");
    Reopen(*journal, "select * from xianjing");
    EXPECT_THAT(Column(*journal, "摘要"), ElementsAre("r2", "r3", "r5"));
    Reopen(*journal, "select * from xianjing order by 序号");
    EXPECT_THAT(Column(*journal, "摘要"), ElementsAre("r5", "r3", "r2"));
}

TEST_F(JournalDatabaseTest, WritesChangeExactlyTheirRow)
{
    // Two rows equal in all their columns. An update that located its row by the column values
    // would change both, so the write has to identify the row in another way.
    Exec("insert into xianjing(序号, 摘要) values(1, 'same')");
    Exec("insert into xianjing(序号, 摘要) values(1, 'same')");
    auto journal = Open("select * from xianjing");
    journal->Last();
    journal->Edit();
    journal->FieldByName("摘要")->SetAsString("changed");
    journal->Post();
    Reopen(*journal, "select * from xianjing");
    EXPECT_THAT(Column(*journal, "摘要"), ElementsAre("same", "changed"));

    // Reading the column left the cursor at the end, so it is moved back before the delete. The
    // surviving row must be the changed one.
    journal->First();
    journal->Delete();
    EXPECT_EQ(FileValue(FileName, "select count(*) || ':' || max(摘要) from xianjing"), "1:changed");
}

TEST_F(JournalDatabaseTest, EachPostWritesTheColumnsItChanged)
{
    Exec("insert into xianjing(序号, 摘要, 余额) values(1, 'x', '1')");
    Exec("insert into xianjing(序号, 摘要, 余额) values(2, 'y', '2')");
    auto journal = Open("select * from xianjing");
    auto change = [&](const char* field, const char* value) {
        journal->Edit();
        journal->FieldByName(field)->SetAsString(value);
        journal->Post();
    };
    // Successive posts change different columns on different rows. If the second post kept the
    // column list of the first, the 9 would be lost or y overwritten; the third returns to the
    // first list with a new value.
    change("摘要", "a");
    journal->Next();
    change("余额", "9");
    journal->First();
    change("摘要", "b");
    EXPECT_EQ(FileValue(FileName, "select group_concat(摘要 || ':' || 余额, ' ') from xianjing"), "b:1 y:9");
}

TEST_F(JournalDatabaseTest, RepeatedEmptyAndNullTextsReadAsStored)
{
    Exec("insert into xianjing(序号, 摘要) values(1, '')");
    Exec("insert into xianjing(序号, 摘要) values(2, 'same')");
    Exec("insert into xianjing(序号, 摘要) values(3, 'same')");
    Exec("insert into xianjing(序号) values(4)");
    auto journal = Open("select * from xianjing");
    // The field object is fetched once and follows the cursor, so the loop reads the current row
    // through the same pointer. It is used again for the edit below.
    TField* summary = journal->FieldByName("摘要");
    std::vector<bool> nulls;
    for (journal->First(); !journal->GetEof(); journal->Next())
        nulls.push_back(summary->IsNull());
    // Only the row inserted without a text is null. The first row holds an empty text, which
    // Column cannot tell from null but IsNull can.
    EXPECT_THAT(nulls, ElementsAre(false, false, false, true));
    EXPECT_THAT(Column(*journal, "摘要"), ElementsAre("", "same", "same", ""));

    // Record numbers start at 1, so 2 is the first of the two equal rows.
    journal->SetRecNo(2); // one of two equal texts changes alone
    journal->Edit();
    summary->SetAsString("changed");
    journal->Post();
    EXPECT_THAT(Column(*journal, "摘要"), ElementsAre("", "changed", "same", ""));
}

TEST_F(JournalDatabaseTest, ValuesKeepTheColumnsTypes)
{
    auto journal = Open("select * from xianjing order by 序号");
    journal->Append();
    // The column decides the stored type, not the setter: text "5" becomes an integer in 序号, the
    // float 12.5 becomes text in 余额, and 0012.50 keeps its zeros because its column is text.
    journal->FieldByName("序号")->SetAsString("5");
    journal->FieldByName("收入金额")->SetAsString("0012.50");
    journal->FieldByName("余额")->SetAsFloat(12.5);
    journal->Post();
    EXPECT_EQ(FileValue(FileName, "select typeof(收入金额) || ':' || 收入金额 from xianjing"), "text:0012.50");
    EXPECT_EQ(FileValue(FileName, "select typeof(序号) || ':' || typeof(余额) from xianjing"), "integer:text");
    Reopen(*journal, "select * from xianjing");
    EXPECT_EQ(journal->FieldByName("收入金额")->GetAsString(), "0012.50");
    EXPECT_EQ(journal->FieldByName("余额")->GetAsString(), "12.5");
    EXPECT_EQ(journal->FieldByName("序号")->GetDataType(), ftInteger);
    EXPECT_EQ(journal->FieldByName("摘要")->GetDataType(), ftWideString);
    // A column that was not set before the post stays null rather than becoming an empty text.
    EXPECT_TRUE(journal->FieldByName("经办人")->IsNull());
}

// ---------------------------------------------------------------------------
// Transactions and closing

TEST_F(JournalDatabaseTest, RollbackRestoresTheFileAndTheOpenRows)
{
    auto journal = Open("select * from xianjing");
    AddJournalRow(*journal, 1, "2016-05-01", "a", "100");
    AddJournalRow(*journal, 2, "2016-05-02", "b", "200");
    journal->First();

    // Inside the transaction both balances become 0 and a third row is added. The cursor is then
    // put on row b, so the checks can tell whether the rollback keeps the position as well as
    // restoring the values.
    Connection.BeginTrans();
    for (; !journal->GetEof(); journal->Next()) {
        journal->Edit();
        journal->FieldByName("余额")->SetAsString("0");
        journal->Post();
    }
    AddJournalRow(*journal, 3, "2016-05-03", "c", "300");
    journal->First();
    journal->Next();
    Connection.RollbackTrans();

    EXPECT_TRUE(journal->GetActive());
    EXPECT_EQ(journal->FieldByName("摘要")->GetAsString(), "b"); // the current row stays
    // The open dataset must drop the added row and show the old balances without being reopened;
    // the read from the file confirms the same there.
    EXPECT_THAT(Column(*journal, "余额"), ElementsAre("100", "200"));
    EXPECT_EQ(FileValue(FileName, "select group_concat(余额) from xianjing"), "100,200");
}

TEST_F(JournalDatabaseTest, CloseClosesEveryQueryAndTheFileHoldsEveryRow)
{
    auto journal = Open("select * from xianjing");
    auto users = Open("select * from xingmin");
    // One row is written in an explicit transaction and the other outside it, so both ways of
    // saving are covered before the close.
    Connection.BeginTrans();
    AddJournalRow(*journal, 1, "2016-05-01", "a", "100");
    Connection.CommitTrans();
    AddJournalRow(*journal, 2, "2016-05-02", "b", "200");
    Connection.Close();
    EXPECT_FALSE(journal->GetActive());
    EXPECT_FALSE(users->GetActive());
    EXPECT_FALSE(Connection.GetConnected());
    // SQLite keeps a file with this suffix while a rollback-journal transaction is pending, so its
    // absence shows that nothing was left unfinished.
    EXPECT_FALSE(QFileInfo::exists(FileName + "-journal"));
    EXPECT_EQ(FileValue(FileName, "select group_concat(摘要) from xianjing"), "a,b");

    journal->Open(); // reopens the connection
    EXPECT_EQ(journal->GetRecordCount(), 2);
}

TEST_F(JournalDatabaseTest, ChangingTheTextClosesAndOtherResultsAreReadOnly)
{
    auto query = Open("select 姓名, 电话 from xingmin");
    EXPECT_FALSE(query->CanModify());
    try {
        query->Edit();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Cannot modify a read-only dataset");
    }
    // Editing the text is enough to close the dataset, so old rows are not shown under a new
    // statement. The added line is not executed here.
    query->SQL()->Add("where 1=1");
    EXPECT_FALSE(query->GetActive());
}

TEST(SingleTableSelect, OnlyPlainSelectsOfOneTableCanChange)
{
    struct Case {
        const char* Sql;
        const char* Rewritten; // nullptr: not updatable
    };
    // An updatable select gets rowid as its first column, which identifies the row to write. Order
    // by rowid is added only if the text has no order of its own; the words order by inside a
    // quoted value do not count. A trailing semicolon and line break are dropped. Aggregates,
    // joins, lists of tables, groups and unions are refused.
    const std::vector<Case> cases = {
        {"select * from xianjing", "select rowid, * from xianjing order by rowid"},
        {"SELECT * FROM xingmin where 姓名='a order by b';\r\n",
         "select rowid, * from xingmin where 姓名='a order by b' order by rowid"},
        {"select * from xianjing where 日期>='a'and 日期<'b'order by 序号",
         "select rowid, * from xianjing where 日期>='a'and 日期<'b'order by 序号"},
        {"select max(序号) as yy from xianjing", nullptr},
        {"select * from a, b", nullptr},
        {"select * from a join b on 1", nullptr},
        {"select * from a group by x", nullptr},
        {"select * from a union select * from b", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sql);
        String table, rewritten;
        bool updatable = SplitSingleTableSelect(QString::fromUtf8(c.Sql), table, rewritten);
        // The rewritten text is compared only for accepted selects; what it holds after a refusal
        // is left open.
        EXPECT_EQ(updatable, c.Rewritten != nullptr);
        if (c.Rewritten)
            EXPECT_EQ(rewritten, QString::fromUtf8(c.Rewritten));
    }
}
