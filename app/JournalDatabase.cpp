#include "JournalDatabase.h"

#include "IniFiles.h"
#include "JetProvider.h"
#include "SysUtils.h"

#include <QFile>
#include <QScopeGuard>

namespace {

const char* const JournalTables[] = {
    "create table xianjing(序号 INTEGER, 日期 TEXT, 摘要 TEXT, 收入金额 TEXT, 支出金额 TEXT, 余额 TEXT,"
    " 经办人 TEXT, 凭证号 TEXT, 年 TEXT, 月 TEXT)",
    "create table xingmin(姓名 TEXT COLLATE NOCASE, 密码 TEXT, 电话 TEXT, 备注 TEXT)",
    "create table changyongzheyao(常用摘要 TEXT)",
};

} // namespace

void CreateJournalDatabase(const String& fileName, const String& databasePassword, const String& userName,
                           const String& userPassword)
{
    std::unique_ptr<TJetDatabase> db = TJetDatabase::Create(fileName, databasePassword);
    auto removeOnFailure = qScopeGuard([&] {
        db.reset();
        QFile::remove(fileName);
    });
    db->Execute("begin");
    for (const char* table : JournalTables)
        db->Execute(table);
    TSqlStatement user = db->Prepare(QStringLiteral(u"insert into xingmin(姓名, 密码) values(?, ?)"));
    user.BindText(1, userName.toUtf8());
    user.BindText(2, userPassword.isEmpty() ? QByteArray("") : PasswordHash(userPassword).toUtf8());
    user.Run();
    db->Execute("commit");
    removeOnFailure.dismiss();
}

String DatabasePassword()
{
    TIniFile settings(IncludeTrailingPathDelimiter(UserConfigDir()) + QStringLiteral("cashjournal.ini"));
    return settings.ReadString("Database", "Password", QStringLiteral("273915"));
}
