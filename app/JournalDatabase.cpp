/*
 * Makes, checks and opens the journal file. One table list drives both creation and checking:
 * CreateJournalDatabase turns it into create statements, and CheckJournalTables compares an opened
 * file's columns with the same text, so a column added to the list is at once demanded of existing
 * files too. The connection string takes its password from the setting that DatabasePassword
 * reads.
 */
#include "JournalDatabase.h"

#include "IniFiles.h"
#include "JetProvider.h"
#include "SysUtils.h"

#include <QFile>
#include <QScopeGuard>
#include <string>

namespace {

// The journal's tables and their columns: what a new journal is made with
// and what an opened file must have to be a journal.
struct JournalTable {
    const char* Name;
    const char* Columns;
};

// ColumnNames splits this text at commas and takes the first word of each piece, so an entry must
// begin with its column name and may hold no comma of its own; a type such as DECIMAL(10,2) would
// yield a false column "2)".
const JournalTable JournalTables[] = {
    {"xianjing", "序号 INTEGER, 日期 TEXT, 摘要 TEXT, 收入金额 TEXT, 支出金额 TEXT, 余额 TEXT,"
                 " 经办人 TEXT, 凭证号 TEXT, 年 TEXT, 月 TEXT"},
    {"xingmin", "姓名 TEXT COLLATE NOCASE, 密码 TEXT, 电话 TEXT, 备注 TEXT"},
    {"changyongzheyao", "常用摘要 TEXT"},
};

// The column names of a table's definition: the first word of each entry.
QStringList ColumnNames(const JournalTable& table)
{
    QStringList names;
    // Trimming comes first because the blank after a comma would make the first section empty: "
    // 密码 TEXT" gives 密码.
    for (const QString& column : QString::fromUtf8(table.Columns).split(u','))
        names += column.trimmed().section(u' ', 0, 0);
    return names;
}

// The columns a table of the open file has; none when it has no such table.
QStringList ColumnsOf(const TJetDatabase& database, const char* table)
{
    TSqlStatement info = database.Prepare(QStringLiteral("select name from pragma_table_info(?)"));
    info.BindText(1, table);
    QStringList names;
    while (info.Step())
        names += QString::fromUtf8(info.ColumnText(0));
    return names;
}

const char* const JournalIndex = "create index if not exists xianjing_序号 on xianjing(序号)";

} // namespace

void CreateJournalDatabase(const String& fileName, const String& databasePassword, const String& userName,
                           const String& userPassword)
{
    std::unique_ptr<TJetDatabase> db = TJetDatabase::Create(fileName, databasePassword);
    // Armed only after Create has returned, so a file that Create refuses is not deleted. On
    // failure the statement declared below is destroyed before this guard runs, then the database,
    // and only then is the file removed.
    auto removeOnFailure = qScopeGuard([&] {
        db.reset();
        QFile::remove(fileName);
    });
    db->Execute("begin");
    for (const JournalTable& table : JournalTables)
        db->Execute((std::string("create table ") + table.Name + '(' + table.Columns + ')').c_str());
    db->Execute(JournalIndex);
    TSqlStatement user = db->Prepare(QStringLiteral(u"insert into xingmin(姓名, 密码) values(?, ?)"));
    user.BindText(1, userName.toUtf8());
    // An empty value lacks the hash prefix, so CheckPassword later compares it directly with the
    // typed text.
    user.BindText(2, userPassword.isEmpty() ? QByteArray("") : PasswordHash(userPassword).toUtf8());
    user.Run();
    db->Execute("commit");
    removeOnFailure.dismiss();
}

String JournalConnectionString(const String& fileName)
{
    return QStringLiteral("provider=Microsoft.Jet.OLEDB.4.0;user ID=Admin;Data Source=") + fileName + u';' +
           QStringLiteral("Mode=Share Deny None;Extended Properties=\"\";") +
           QStringLiteral("Jet OLEDB:System database=\"\";") + QStringLiteral("Jet OLEDB:Registry Path=\"\";") +
           QStringLiteral("Jet OLEDB:Database Password=") + QuotedConnectionValue(DatabasePassword()) + u';' +
           QStringLiteral("Jet OLEDB:Engine Type=5;") + QStringLiteral("Jet OLEDB:Database Locking Mode=1;") +
           QStringLiteral("Jet OLEDB:Global Partial Bulk Ops=2;") +
           QStringLiteral("Jet OLEDB:Global Bulk Transactions=1;") +
           QStringLiteral("Jet OLEDB:New Database Password=\"\";") +
           QStringLiteral("Jet OLEDB:Create System Database=False;") +
           QStringLiteral("Jet OLEDB:Encrypt Database=False;") + QStringLiteral("Jet OLEDB:Don") +
           QStringLiteral("'") + QStringLiteral("t Copy Locale on Compact=False;") +
           QStringLiteral("Jet OLEDB:Compact Without Replica Repair=False;") + QStringLiteral("Jet OLEDB:SFP=False");
}

void CheckJournalTables(const TJetDatabase& database)
{
    for (const JournalTable& table : JournalTables) {
        // A missing table gives an empty list here, so the error names that table's first column.
        const QStringList present = ColumnsOf(database, table.Name);
        for (const QString& column : ColumnNames(table))
            if (!present.contains(column, Qt::CaseInsensitive))
                throw Exception(QStringLiteral(u"这个数据库不是现金日记帐：表 %1 没有“%2”列。")
                                    .arg(QString::fromUtf8(table.Name), column));
    }
}

void AddJournalIndex(TJetDatabase& database)
{
    if (!database.ReadOnly())
        database.Execute(JournalIndex);
}

String DatabasePassword()
{
    TIniFile settings(IncludeTrailingPathDelimiter(UserConfigDir()) + QStringLiteral("cashjournal.ini"));
    return settings.ReadString("Database", "Password", QStringLiteral("273915"));
}
