#include "JetProvider.h"

#include "Classes.h"
#include "IniFiles.h"

#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#include <sqlite3.h>

const char* const SJetProvider = "Microsoft.Jet.OLEDB.4.0";
const char* const SProviderNotFound = "Provider cannot be found. It may not be properly installed.";
const char* const SCouldNotFindFile = "Could not find file '%s'.";
const char* const SNotValidPassword = "Not a valid password.";
const char* const SCharactersAfterEnd = "Characters found after end of SQL statement.";
const char* const SCommandTextNotSet = "Command text was not set for the command object.";

namespace {

constexpr int BusyTimeoutMs = 5000;

const char* const JournalSchema =
    "create table xianjing(序号 INTEGER, 日期 TEXT, 摘要 TEXT, 收入金额 TEXT, 支出金额 TEXT, 余额 TEXT,"
    " 经办人 TEXT, 凭证号 TEXT, 年 TEXT, 月 TEXT);"
    "create table xingmin(姓名 TEXT COLLATE NOCASE, 密码 TEXT, 电话 TEXT, 备注 TEXT);"
    "create table changyongzheyao(常用摘要 TEXT);"
    // The hash of the database password; no query of the program names it.
    "create table jet_metadata(name TEXT PRIMARY KEY, value TEXT);";

void InitSodium()
{
    if (sodium_init() < 0)
        throw Exception("The password library cannot be initialised.");
}

QString ErrorText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool OnlyBlanksFrom(const char* tail, const char* end)
{
    for (const char* p = tail; p < end; ++p)
        if (!QChar::isSpace(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

void BindText(sqlite3_stmt* stmt, int index, const QByteArray& utf8)
{
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Opens an existing file for reading and writing with the provider's
// settings: the default rollback journal, synchronous FULL, a busy timeout.
// A connection serves one thread, so SQLite need not lock it per call; its
// page cache holds a whole journal, so that reading the journal again and
// a long walk of writes stay in memory until the commit.
sqlite3* OpenExisting(const QString& fileName)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        QString message = db ? ErrorText(db) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        RaiseProviderError(message);
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    sqlite3_exec(db, "pragma synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "pragma cache_size=-65536", nullptr, nullptr, nullptr); // 64 MiB
    return db;
}

} // namespace

void RaiseProviderError(const String& message)
{
    throw EOleException(message, E_FAIL, QString::fromLatin1(SJetProvider));
}

// ---------------------------------------------------------------------------
// Connection strings

TConnectionString::TConnectionString(const String& text)
{
    int pos = 0;
    const int n = int(text.size());
    while (pos < n) {
        int eq = int(text.indexOf(u'=', pos));
        int semi = int(text.indexOf(u';', pos));
        if (semi < 0)
            semi = n;
        if (eq < 0 || eq > semi) { // a piece without a value
            pos = semi + 1;
            continue;
        }
        QString key = text.mid(pos, eq - pos).trimmed().toLower();
        int valueStart = eq + 1;
        while (valueStart < n && text[valueStart] == u' ')
            ++valueStart;
        QString value;
        if (valueStart < n && text[valueStart] == u'"') {
            int close = valueStart + 1;
            for (; close < n; ++close) {
                if (text[close] == u'"' && (close + 1 >= n || text[close + 1] != u'"'))
                    break;
                value += text[close];
                close += text[close] == u'"'; // a doubled quote stands for one
            }
            semi = int(text.indexOf(u';', close));
            if (semi < 0)
                semi = n;
        } else {
            value = text.mid(valueStart, semi - valueStart).trimmed();
        }
        if (!key.isEmpty())
            FValues.insert(key, value);
        pos = semi + 1;
    }
}

String TConnectionString::Value(const String& key) const
{
    return FValues.value(key.toLower());
}

String QuotedConnectionValue(const String& value)
{
    return u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool TConnectionString::HasKey(const String& key) const
{
    return FValues.contains(key.toLower());
}

// ---------------------------------------------------------------------------
// Statements and the database

TSqlStatement::~TSqlStatement()
{
    sqlite3_finalize(FStmt);
}

std::unique_ptr<TJetDatabase> TJetDatabase::Open(const String& connectionString)
{
    TConnectionString params(connectionString);
    if (params.Value("Provider").compare(QLatin1String(SJetProvider), Qt::CaseInsensitive) != 0)
        RaiseProviderError(SProviderNotFound);
    QString fileName = params.Value("Data Source");
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        RaiseProviderError(QString::fromUtf8(SCouldNotFindFile).replace("%s", fileName));
    std::unique_ptr<TJetDatabase> db(new TJetDatabase(OpenExisting(fileName), fileName));
    db->CheckPassword(params.Value("Jet OLEDB:Database Password"));
    return db;
}

TJetDatabase::~TJetDatabase()
{
    for (sqlite3_stmt* stmt : std::as_const(FCache))
        sqlite3_finalize(stmt);
    sqlite3_close(FDb);
}

void TJetDatabase::CheckPassword(const String& password) const
{
    TSqlStatement stmt = Prepare("select value from jet_metadata where name='password'");
    bool found = sqlite3_step(stmt.Handle()) == SQLITE_ROW;
    QString hash = found ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt.Handle(), 0)))
                         : QString();
    if (!found || !PasswordMatches(hash, password))
        RaiseProviderError(SNotValidPassword);
}

TSqlStatement TJetDatabase::Prepare(const String& sql) const
{
    QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(FDb, utf8.constData(), int(utf8.size()), &stmt, &tail) != SQLITE_OK)
        RaiseLastError();
    TSqlStatement result(stmt);
    if (!stmt)
        RaiseProviderError(SCommandTextNotSet);
    if (!OnlyBlanksFrom(tail, utf8.constData() + utf8.size()))
        RaiseProviderError(SCharactersAfterEnd);
    return result;
}

sqlite3_stmt* TJetDatabase::Cached(const QByteArray& utf8Sql)
{
    sqlite3_stmt*& stmt = FCache[utf8Sql];
    if (!stmt) {
        if (sqlite3_prepare_v3(FDb, utf8Sql.constData(), int(utf8Sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK) {
            FCache.remove(utf8Sql);
            RaiseLastError();
        }
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return stmt;
}

void TJetDatabase::Step(sqlite3_stmt* stmt) const
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        RaiseLastError();
    }
    sqlite3_reset(stmt);
}

void TJetDatabase::Execute(const char* sql)
{
    Step(Cached(QByteArray(sql)));
}

void TJetDatabase::RaiseLastError() const
{
    RaiseProviderError(ErrorText(FDb));
}

// ---------------------------------------------------------------------------
// Passwords

String PasswordHash(const String& password)
{
    InitSodium();
    QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, utf8.constData(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Exception("Out of memory while hashing a password.");
    return QString::fromLatin1(hash);
}

bool PasswordMatches(const String& hash, const String& password)
{
    InitSodium();
    QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.toLatin1().constData(), utf8.constData(), utf8.size()) == 0;
}

// ---------------------------------------------------------------------------
// A new journal database

namespace {

void ExecOrRaise(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        RaiseProviderError(ErrorText(db));
}

void InsertRow(sqlite3* db, const char* sql, const QList<QByteArray>& values)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        RaiseProviderError(ErrorText(db));
    TSqlStatement owner(stmt);
    for (int i = 0; i < values.size(); ++i)
        BindText(stmt, i + 1, values[i]);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        RaiseProviderError(ErrorText(db));
}

void FillNewDatabase(sqlite3* db, const String& databasePassword, const String& userName, const String& userPassword)
{
    ExecOrRaise(db, "begin");
    ExecOrRaise(db, JournalSchema);
    InsertRow(db, "insert into jet_metadata(name, value) values('password', ?)",
              {PasswordHash(databasePassword).toUtf8()});
    QString storedUserPassword = userPassword.isEmpty() ? QString() : PasswordHash(userPassword);
    InsertRow(db, "insert into xingmin(姓名, 密码) values(?, ?)", {userName.toUtf8(), storedUserPassword.toUtf8()});
    ExecOrRaise(db, "commit");
}

} // namespace

void CreateJournalDatabase(const String& fileName, const String& databasePassword, const String& userName,
                           const String& userPassword)
{
    // Claiming the name first makes the refusal safe against a file that
    // appears between a check and the creation.
    QFile claim(fileName);
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EFCreateError(Format("Cannot create file \"%s\". %s", {fileName, claim.errorString()}));
    claim.close();
    sqlite3* db = OpenExisting(fileName);
    try {
        FillNewDatabase(db, databasePassword, userName, userPassword);
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(fileName);
        throw;
    }
    sqlite3_close(db);
}

// ---------------------------------------------------------------------------
// The password setting

String DatabasePassword()
{
    TIniFile settings(IncludeTrailingPathDelimiter(UserConfigDir()) + QStringLiteral("cashjournal.ini"));
    return settings.ReadString("Database", "Password", QStringLiteral("273915"));
}
