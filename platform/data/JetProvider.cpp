#include "JetProvider.h"

#include "Classes.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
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

// Opens an existing file for reading and writing with the provider's
// settings: the default rollback journal, synchronous FULL, a busy timeout.
// A connection serves one thread, so SQLite need not lock it per call; its
// page cache holds a whole journal, so that reading the journal again and
// a long walk of writes stay in memory until the commit.
sqlite3* OpenExisting(const QString& fileName, bool readOnly = false)
{
    sqlite3* db = nullptr;
    const int access = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &db, access | SQLITE_OPEN_NOMUTEX, nullptr);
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

void TSqlStatement::BindNull(int index)
{
    sqlite3_bind_null(FStmt, index);
}

void TSqlStatement::BindInt64(int index, Int64 value)
{
    sqlite3_bind_int64(FStmt, index, value);
}

void TSqlStatement::BindDouble(int index, double value)
{
    sqlite3_bind_double(FStmt, index, value);
}

void TSqlStatement::BindText(int index, const QByteArray& utf8)
{
    sqlite3_bind_text(FStmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool TSqlStatement::Step()
{
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = ErrorText(FDb);
    sqlite3_reset(FStmt);
    RaiseProviderError(message);
}

void TSqlStatement::Run()
{
    while (Step()) {
    }
    sqlite3_reset(FStmt);
}

void TSqlStatement::Reset()
{
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
}

int TSqlStatement::ColumnCount() const
{
    return sqlite3_column_count(FStmt);
}

String TSqlStatement::ColumnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(FStmt, column));
}

QByteArray TSqlStatement::ColumnDeclaredType(int column) const
{
    return QByteArray(sqlite3_column_decltype(FStmt, column));
}

TSqlValueType TSqlStatement::ColumnType(int column) const
{
    switch (sqlite3_column_type(FStmt, column)) {
    case SQLITE_NULL: return TSqlValueType::Null;
    case SQLITE_INTEGER: return TSqlValueType::Integer;
    case SQLITE_FLOAT: return TSqlValueType::Float;
    default: return TSqlValueType::Text;
    }
}

Int64 TSqlStatement::ColumnInt64(int column) const
{
    return sqlite3_column_int64(FStmt, column);
}

double TSqlStatement::ColumnDouble(int column) const
{
    return sqlite3_column_double(FStmt, column);
}

std::string_view TSqlStatement::ColumnText(int column) const
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
    return std::string_view(text ? text : "", size_t(sqlite3_column_bytes(FStmt, column)));
}

std::unique_ptr<TJetDatabase> TJetDatabase::Open(const String& connectionString)
{
    TConnectionString params(connectionString);
    if (params.Value("Provider").compare(QLatin1String(SJetProvider), Qt::CaseInsensitive) != 0)
        RaiseProviderError(SProviderNotFound);
    QString fileName = params.Value("Data Source");
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        RaiseProviderError(QString::fromUtf8(SCouldNotFindFile).replace("%s", fileName));
    const bool readOnly = params.Value("Mode").compare(QLatin1String("Read"), Qt::CaseInsensitive) == 0;
    std::unique_ptr<TJetDatabase> db(new TJetDatabase(OpenExisting(fileName, readOnly), fileName));
    db->CheckPassword(params.Value("Jet OLEDB:Database Password"));
    return db;
}

TJetDatabase::~TJetDatabase()
{
    FCache.clear(); // statements first: a connection closes only without them
    sqlite3_close(FDb);
}

bool TJetDatabase::ReadOnly() const
{
    return sqlite3_db_readonly(FDb, "main") == 1;
}

Int64 TJetDatabase::DataVersion()
{
    TSqlStatement& version = Cached("pragma data_version");
    version.Step();
    const Int64 value = version.ColumnInt64(0);
    version.Reset();
    return value;
}

void TJetDatabase::CheckPassword(const String& password) const
{
    TSqlStatement stmt = Prepare("select value from jet_metadata where name='password'");
    const bool found = stmt.Step();
    const std::string_view text = found ? stmt.ColumnText(0) : std::string_view();
    const QString hash = QString::fromUtf8(text.data(), qsizetype(text.size()));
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
    TSqlStatement result(FDb, stmt);
    if (!stmt)
        RaiseProviderError(SCommandTextNotSet);
    if (!OnlyBlanksFrom(tail, utf8.constData() + utf8.size()))
        RaiseProviderError(SCharactersAfterEnd);
    return result;
}

TSqlStatement& TJetDatabase::Cached(const QByteArray& utf8Sql)
{
    std::unique_ptr<TSqlStatement>& cached = FCache[utf8Sql];
    if (!cached) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(FDb, utf8Sql.constData(), int(utf8Sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK) {
            FCache.erase(utf8Sql);
            RaiseLastError();
        }
        cached = std::make_unique<TSqlStatement>(FDb, stmt);
    }
    cached->Reset();
    return *cached;
}

void TJetDatabase::Execute(const char* sql)
{
    Cached(QByteArray(sql)).Run();
}

Int64 TJetDatabase::Changes() const
{
    return sqlite3_changes64(FDb);
}

Int64 TJetDatabase::LastInsertRowId() const
{
    return sqlite3_last_insert_rowid(FDb);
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
// A new database

std::unique_ptr<TJetDatabase> TJetDatabase::Create(const String& fileName, const String& databasePassword)
{
    // Claiming the name first makes the refusal safe against a file that
    // appears between a check and the creation.
    QFile claim(fileName);
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EFCreateError(Format("Cannot create file \"%s\". %s", {fileName, claim.errorString()}));
    claim.close();
    std::unique_ptr<TJetDatabase> db;
    auto removeOnFailure = qScopeGuard([&] {
        db.reset();
        QFile::remove(fileName);
    });
    db.reset(new TJetDatabase(OpenExisting(fileName), fileName));
    // The hash of the database password; no query of a program names it.
    db->Execute("begin");
    db->Execute("create table jet_metadata(name TEXT PRIMARY KEY, value TEXT)");
    TSqlStatement insert = db->Prepare("insert into jet_metadata(name, value) values('password', ?)");
    insert.BindText(1, PasswordHash(databasePassword).toUtf8());
    insert.Run();
    db->Execute("commit");
    removeOnFailure.dismiss();
    return db;
}
