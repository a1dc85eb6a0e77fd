// The provider's own database: a new file holds only the password record,
// opens with its password alone, and a statement binds and reads each kind
// of value.
#include "ADODB.h"
#include "ClassesStreams.h"
#include "JetProvider.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

namespace {

// The file name goes in as it stands, while the password is quoted so that it stays one value. The
// string ends after that value, which lets callers append further parts such as ";Mode=Read".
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
        // The inner scope destroys the statement and then the database, so the file is closed
        // before it is opened by password below.
        std::unique_ptr<TJetDatabase> db = TJetDatabase::Create(file, "secret");
        TSqlStatement tables = db->Prepare("select name from sqlite_master order by name");
        std::vector<std::string> names;
        while (tables.Step())
            names.emplace_back(tables.ColumnText(0));
        // SQLite makes the autoindex itself for a unique or primary key constraint, so its
        // presence also shows that jet_metadata refuses duplicate keys.
        EXPECT_EQ(names, (std::vector<std::string>{"jet_metadata", "sqlite_autoindex_jet_metadata_1"}));
    }
    EXPECT_NO_THROW(TJetDatabase::Open(ConnectionFor(file, "secret")));
    // Differs from the real password only in the case of its first letter, so a comparison that
    // ignored case would fail here.
    EXPECT_THROW(TJetDatabase::Open(ConnectionFor(file, "Secret")), EOleException);
    // Create must not replace an existing file. The Open after it shows that the refused call left
    // the file and its password intact.
    EXPECT_THROW(TJetDatabase::Create(file, "secret"), EFCreateError);
    EXPECT_NO_THROW(TJetDatabase::Open(ConnectionFor(file, "secret")));
}

TEST(Provider, StatementBindsAndReadsEveryKindOfValue)
{
    QTemporaryDir dir;
    std::unique_ptr<TJetDatabase> db = TJetDatabase::Create(dir.filePath("plain.db"), "pw");
    db->Execute("create table t(i INTEGER, r REAL, s TEXT, n TEXT)");
    TSqlStatement insert = db->Prepare("insert into t values(?, ?, ?, ?)");
    // This is 2^53 + 1, the first whole number a double cannot hold. A detour through floating
    // point would bring back 9007199254740992. Parameters count from 1, while the columns read
    // below count from 0.
    insert.BindInt64(1, 9007199254740993LL);
    insert.BindDouble(2, 2.5);
    // The UTF-8 bytes are a temporary that is gone at the end of this line, before Run, so the
    // bound value has to outlast them.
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
    // The fifth column is the expression i + 1, not a table column, so SQLite has no declared type
    // to report for it.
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
    // Create has already stored a row named 'password'. The text is valid SQL, so Prepare
    // succeeds, and the constraint is broken only once Run executes the insert.
    TSqlStatement duplicate = db->Prepare("insert into jet_metadata(name, value) values('password', 'x')");
    EXPECT_THROW(duplicate.Run(), EOleException);
}

namespace {

// Joins a group's texts; "!" is no value it takes.
class TJoined : public TTextTotal {
public:
    void Add(std::string_view utf8) override
    {
        if (utf8 == "!")
            throw EConvertError("'!' is not a value");
        // A string_view need not end in a zero byte, so its size is passed along with the pointer.
        FText += QByteArray(utf8.data(), qsizetype(utf8.size()));
    }
    QByteArray Total() const override { return FText; }

private:
    QByteArray FText;
};

} // namespace

// A total the program defines adds up each group of a query apart, skips
// Null, and its error reaches the query's caller as raised; the statement
// is usable again afterwards.
TEST(Provider, ADefinedTotalAddsEachGroupAndPassesItsErrorOn)
{
    QTemporaryDir dir;
    std::unique_ptr<TJetDatabase> db = TJetDatabase::Create(dir.filePath("plain.db"), "pw");
    db->Execute("create table t(g INTEGER, s TEXT)");
    // Group 1 mixes texts with a Null, group 2 holds nothing but Null, and group 3 has the refused
    // "!" between two good values.
    db->Execute("insert into t values(1, 'a'), (1, NULL), (1, '现金'), (2, NULL), (3, 'x'), (3, '!'), (3, 'y')");
    // A factory is registered instead of one object, so that groups can have a TJoined, and with
    // it an FText, of their own.
    db->DefineTotal("joined", [] { return std::make_unique<TJoined>(); });

    // The condition g < 3 keeps "!" out of this query, so it runs to its end without an error.
    TSqlStatement groups = db->Prepare("select g, joined(s) from t where g < 3 group by g order by g");
    std::vector<std::pair<Int64, std::string>> totals;
    while (groups.Step())
        totals.emplace_back(groups.ColumnInt64(0),
                            groups.ColumnType(1) == TSqlValueType::Null ? "Null" : std::string(groups.ColumnText(1)));
    // Group 1 adds "a", skips the Null and adds "现金". Group 2 adds nothing and its total is Null,
    // which the loop spells out as "Null" to tell it from an empty text.
    EXPECT_EQ(totals, (std::vector<std::pair<Int64, std::string>>{{1, "a现金"}, {2, "Null"}}));

    TSqlStatement all = db->Prepare("select joined(s) from t");
    // The second pass steps the same statement after it has thrown. It must run from the start and
    // meet "!" again, not end quietly or raise some other error.
    for (int run = 0; run < 2; ++run) {
        try {
            all.Step();
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'!' is not a value"));
        }
    }
    // Comparing Null with '!' gives Null, so the condition drops the Null rows as well as "!".
    // That leaves a, 现金, x and y.
    TSqlStatement rest = db->Prepare("select joined(s) from t where s <> '!'");
    ASSERT_TRUE(rest.Step());
    EXPECT_EQ(rest.ColumnText(0), "a现金xy");
    // An unknown function is found while the text is compiled, so Prepare itself throws and no
    // Step is needed.
    EXPECT_THROW(db->Prepare("select nosuch(s) from t"), EOleException);
}

// A query run again is the statement prepared the first time, from its
// first row; a text with a second statement is refused as Prepare refuses
// it.
TEST(Provider, AReusableQueryComesBackResetFromItsFirstRow)
{
    QTemporaryDir dir;
    std::unique_ptr<TJetDatabase> db = TJetDatabase::Create(dir.filePath("plain.db"), "pw");
    db->Execute("create table t(i INTEGER)");
    db->Execute("insert into t values(1), (2)");
    TSqlStatement& first = db->Reusable("select i from t order by i");
    ASSERT_TRUE(first.Step());
    EXPECT_EQ(first.ColumnInt64(0), 1);
    TSqlStatement& again = db->Reusable("select i from t order by i");
    // Equal addresses show that one statement is handed out twice. It had already stepped to the
    // row with 1, so without a reset the next Step would give 2.
    EXPECT_EQ(&again, &first);
    ASSERT_TRUE(again.Step());
    EXPECT_EQ(again.ColumnInt64(0), 1);
    // Many other texts later the query still runs, prepared anew.
    for (int i = 0; i < 40; ++i)
        db->Reusable(QStringLiteral("select %1").arg(i)).Run();
    // The result is taken as a new reference. Neither first nor again is used after the loop,
    // because the statement they refer to may have been dropped by then.
    TSqlStatement& later = db->Reusable("select i from t order by i");
    ASSERT_TRUE(later.Step());
    EXPECT_EQ(later.ColumnInt64(0), 1);
    EXPECT_THROW(db->Reusable("select 1; select 2"), EOleException);
    EXPECT_THROW(db->Reusable("  "), EOleException);
}

// A blob column's values come to a blob field as their bytes and go back
// as a blob; an untyped column holding blobs is a blob column too.
TEST(Provider, BlobColumnsReadAndWriteTheirBytes)
{
    QTemporaryDir dir;
    const String file = dir.filePath("plain.db");
    QByteArray bytes;
    // Runs from 255 down to 0, so each byte value occurs once. Bytes that are not valid UTF-8, and
    // the zero at the end, would expose a detour through text.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(255 - i));
    {
        std::unique_ptr<TJetDatabase> db = TJetDatabase::Create(file, "pw");
        db->Execute("create table pics(名称 text, 图片 blob, 其他)");
        db->Execute("insert into pics values('a', X'" + bytes.toHex() + "', X'00ff')");
        // SQLite does not convert values in a blob or an untyped column, so this row keeps a text
        // and an integer where the first row has blobs.
        db->Execute("insert into pics values('b', 'text', 7)");
    }
    TADOConnection connection(nullptr);
    connection.SetLoginPrompt(false);
    connection.SetConnectionString(ConnectionFor(file, "pw"));
    TADOQuery pics(nullptr);
    pics.SetConnection(&connection);
    pics.SQL()->Add("select * from pics");
    pics.Open();
    auto* picture = dynamic_cast<TBlobField*>(pics.FieldByName("图片"));
    auto* other = dynamic_cast<TBlobField*>(pics.FieldByName("其他"));
    // The cast gives null for a field of another class. The test stops here because both pointers
    // are used from now on.
    ASSERT_TRUE(picture && other);
    EXPECT_EQ(picture->GetDataType(), ftBlob);
    EXPECT_EQ(picture->GetAsBytes(), bytes);
    // The length is given because the value starts with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(other->GetAsBytes(), QByteArray("\x00\xff", 2));
    pics.Next();
    // The field pointers follow the current record, so picture now reads the second row without
    // being looked up again.
    EXPECT_EQ(picture->GetAsBytes(), "text");

    pics.First();
    pics.Edit();
    picture->SetAsBytes(bytes.left(3));
    pics.Post();
    // The second edit changes only the name. It shows that a row can be posted again after its
    // picture changed, and that the picture is still a blob afterwards.
    pics.Edit();
    pics.FieldByName("名称")->SetAsString("z");
    pics.Post();
    // Closing first means the check below reads what reached the file, not what the query still
    // holds.
    connection.Close();

    std::unique_ptr<TJetDatabase> db = TJetDatabase::Open(ConnectionFor(file, "pw"));
    TSqlStatement stored =
        db->Prepare("select group_concat(typeof(图片) || ':' || hex(图片) || ':' || hex(其他), ' ') from pics");
    ASSERT_TRUE(stored.Step());
    // In the first row the picture is cut to its first three bytes, 255, 254 and 253. The
    // untouched second row keeps its storage: "text" is 74657874, and hex turns 7 into the text
    // "7", which is 37.
    EXPECT_EQ(stored.ColumnText(0), "blob:FFFEFD:00FF text:74657874:37");
}

TEST(Provider, ModeReadOpensForReadingOnly)
{
    QTemporaryDir dir;
    const String file = dir.filePath("plain.db");
    TJetDatabase::Create(file, "secret");
    std::unique_ptr<TJetDatabase> writable = TJetDatabase::Open(ConnectionFor(file, "secret"));
    EXPECT_FALSE(writable->ReadOnly());
    // Closes the writable connection, so that the read-only one is alone on the file.
    writable.reset();
    std::unique_ptr<TJetDatabase> db = TJetDatabase::Open(ConnectionFor(file, "secret") + ";Mode=Read");
    EXPECT_TRUE(db->ReadOnly());
    EXPECT_THROW(db->Execute("create table t(a)"), EOleException);
}

// A new or changed row that the file refuses is cancelled, so that no later
// move posts it; the refusal reads in Chinese.
TEST(Provider, ARowTheFileRefusesIsCancelledAndItsReasonIsChinese)
{
    QTemporaryDir dir;
    const String file = dir.filePath("plain.db");
    {
        auto db = TJetDatabase::Create(file, "secret");
        db->Execute("create table t(a TEXT)");
        db->Execute("insert into t values('stored')");
    }
    TADOConnection connection(nullptr);
    connection.SetConnectionString(ConnectionFor(file, "secret") + ";Mode=Read");
    TADOQuery query(nullptr);
    query.SetConnection(&connection);
    query.SQL()->Add("select * from t");
    query.Open();
    // Both passes use the same query, so the second also depends on the first having left it
    // browsing with a single record.
    for (bool inserting : {true, false}) {
        SCOPED_TRACE(inserting ? "insert" : "edit");
        if (inserting)
            query.Append();
        else
            query.Edit();
        query.FieldByName("a")->SetAsString("typed");
        try {
            query.Post();
            ADD_FAILURE() << "posted";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message(), u"数据库是只读的，不能写入。"_qs);
        }
        EXPECT_EQ(query.GetState(), dsBrowse);
        // A move would post a row still being edited. Here it must pass quietly, with the count
        // still 1 and "typed" gone.
        query.Last();
        EXPECT_EQ(query.GetRecordCount(), 1);
        EXPECT_EQ(query.FieldByName("a")->GetAsString(), "stored");
    }
}

TEST(Provider, ALockedFileFailsWithinOneBusyTimeoutAndOpensWithItsSettingsLater)
{
    QTemporaryDir dir;
    const String file = dir.filePath("plain.db");
    TJetDatabase::Create(file, "secret");
    auto holder = TJetDatabase::Open(ConnectionFor(file, "secret"));
    // The exclusive transaction keeps other connections from even reading the file until the
    // commit below.
    holder->Execute("begin exclusive");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(TJetDatabase::Open(ConnectionFor(file, "secret")), EOleException);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound shows that Open waits for the lock instead of failing at once. The upper
    // bound rules out a second wait, which would take about 10 s.
    EXPECT_GE(seconds, 4.5);
    EXPECT_LT(seconds, 7.5); // one busy timeout of 5 s and a margin
    holder->Execute("commit");
    auto db = TJetDatabase::Open(ConnectionFor(file, "secret"));
    // The statement is destroyed on return, so no open read is left when Begin, Commit or Rollback
    // follows.
    auto pragma = [&](const char* sql) {
        TSqlStatement stmt = db->Prepare(sql);
        EXPECT_TRUE(stmt.Step());
        return stmt.ColumnInt64(0);
    };
    EXPECT_EQ(pragma("pragma synchronous"), 2); // FULL
    EXPECT_EQ(pragma("pragma cache_size"), -2048);
    db->Begin();
    // SQLite reads a negative cache size as KiB, so the cache grows from 2 MiB to 64 MiB for a
    // transaction. Both Commit and Rollback must bring it back.
    EXPECT_EQ(pragma("pragma cache_size"), -65536);
    db->Commit();
    EXPECT_EQ(pragma("pragma cache_size"), -2048);
    db->Begin();
    db->Rollback();
    EXPECT_EQ(pragma("pragma cache_size"), -2048);
}

TEST(Provider, AFileThatIsNoDatabaseOfTheProviderIsNamedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const String made = dir.filePath("made.db");
    TJetDatabase::Create(made, "secret");
    {
        auto db = TJetDatabase::Open(ConnectionFor(made, "secret"));
        db->Execute("create table filler(a)");
        // About 100,000 bytes of filler make the file span many pages, so the third kept for the
        // truncated case still has an intact header but lacks later pages.
        for (int i = 0; i < 200; ++i)
            db->Execute("insert into filler values(randomblob(500))");
    }
    QFile madeFile(made);
    ASSERT_TRUE(madeFile.open(QIODevice::ReadOnly));
    const QByteArray database = madeFile.readAll();
    QByteArray random(4096, '\0');
    // A formula gives the same bytes on each run, starting with 13 and 151, so the content cannot
    // match SQLite's file header by chance.
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    QByteArray otherSqlite;
    {
        const String other = dir.filePath("other.db");
        TJetDatabase::Create(other, "secret");
        {
            auto db = TJetDatabase::Open(ConnectionFor(other, "secret"));
            // What remains is a sound SQLite file, so only the missing table can give it away.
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
    // SQLite alone would accept the empty file as a new database, so that refusal has to come from
    // the provider.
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
            EXPECT_EQ(e.Message(), u"不可识别的数据库格式“"_qs + file + u"”。"_qs);
        }
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), c.Bytes);
        // SQLite keeps its rollback journal beside the database under this name, so a leftover
        // would show that a write had begun.
        EXPECT_FALSE(QFile::exists(file + "-journal"));
    }
}

// A background open hands the file, or its error, to the next Open, and
// reports its end in the message loop, unless the connection is gone.
TEST(Provider, AConnectionOpensInTheBackground)
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so they
    // are declared before app and destroyed after it. Only one instance may exist, hence the check
    // below.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    QTemporaryDir dir;
    const String file = dir.filePath("plain.db");
    TJetDatabase::Create(file, "secret");
    int ready = 0, late = 0;

    TADOConnection connection(nullptr);
    connection.SetConnectionString(ConnectionFor(file, "secret"));
    connection.OpenInBackground([&] { ++ready; });
    // Adds 10 where the first callback adds 1, so the final count of 1 shows that this one was
    // dropped.
    connection.OpenInBackground([&] { ready += 10; }); // already opening
    connection.Open();
    EXPECT_TRUE(connection.GetConnected());
    // Open has finished, but the callback waits for the message loop and runs only in
    // processEvents.
    EXPECT_EQ(ready, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ready, 1);

    TADOConnection refused(nullptr);
    refused.SetConnectionString(ConnectionFor(file, "Secret"));
    refused.OpenInBackground([] {});
    // The first Open receives the error of the background attempt. The second has no such result
    // to take, so it tries the wrong password itself.
    EXPECT_THROW(refused.Open(), EOleException);
    EXPECT_THROW(refused.Open(), EOleException); // tried again
    EXPECT_FALSE(refused.GetConnected());

    {
        TADOConnection gone(nullptr);
        gone.SetConnectionString(ConnectionFor(file, "secret"));
        // The connection is destroyed right after the start. A callback that outlived it would
        // raise late in the processEvents call below.
        gone.OpenInBackground([&] { ++late; });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(late, 0);
}
