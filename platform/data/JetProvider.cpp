#include "JetProvider.h"

#include "Classes.h"
#include "DatabaseLock.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <new>
#include <utility>
#include <thread>
#include <sodium.h>
#include <sqlite3.h>

const char* const SJetProvider = "Microsoft.Jet.OLEDB.4.0";
const char* const SProviderNotFound = "Provider cannot be found. It may not be properly installed.";
const char* const SCouldNotFindFile = "找不到文件“%s”。";
const char* const SNotValidPassword = "不是有效的密码。";
const char* const SCharactersAfterEnd = "Characters found after end of SQL statement.";
const char* const SCommandTextNotSet = "Command text was not set for the command object.";
const char* const SUnrecognizedFormat = "不可识别的数据库格式“%s”。";
const char* const SDatabaseBusy = "数据库正被另一个程序使用，请稍后再试。";

namespace {

constexpr int BusyTimeoutMs = 5000;

void InitSodium()
{
    if (sodium_init() < 0)
        throw Exception("The password library cannot be initialised.");
}

// What a person reads of an SQLite error: the usual ones in Chinese, the
// others as SQLite words them.
QString ErrorText(int code, const char* sqliteText)
{
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QString::fromUtf8(SDatabaseBusy);
    case SQLITE_READONLY:
        return QStringLiteral(u"数据库是只读的，不能写入。");
    case SQLITE_FULL:
        return QStringLiteral(u"磁盘空间不足，数据库不能写入。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral(u"数据库文件已损坏。");
    case SQLITE_CANTOPEN:
        return QStringLiteral(u"无法打开数据库文件。");
    case SQLITE_IOERR:
        return QStringLiteral(u"读写数据库文件时出错。");
    default:
        return QString::fromUtf8(sqliteText);
    }
}

QString ErrorText(sqlite3* db)
{
    return ErrorText(sqlite3_errcode(db), sqlite3_errmsg(db));
}

bool OnlyBlanksFrom(const char* tail, const char* end)
{
    for (const char* p = tail; p < end; ++p)
        if (!QChar::isSpace(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

// Waits for another connection's lock until one deadline for the whole
// open, so that its several statements together wait at most one busy
// timeout.
int WaitUntilDeadline(void* deadline, int)
{
    if (std::chrono::steady_clock::now() >= *static_cast<std::chrono::steady_clock::time_point*>(deadline))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
}

// Runs one statement of the open to its first row; gives SQLite's result
// code (SQLITE_OK when it ran) and the first column of that row as text.
int RunOpenStatement(sqlite3* db, const char* sql, QByteArray* firstColumn = nullptr)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && firstColumn)
            *firstColumn = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        if (rc == SQLITE_ROW || rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// The page cache: a pass over the journal reads each page once and needs
// little; a transaction's changed pages stay in memory until its commit, so
// that a long walk of writes is not written out twice.
const char* const PassCache = "pragma cache_size=-2048";          // 2 MiB
const char* const TransactionCache = "pragma cache_size=-65536";  // 64 MiB

// Opens an existing file with the provider's settings: the default rollback
// journal, synchronous FULL and the page cache of a pass. A connection
// serves one thread, so SQLite need not lock
// it per call. The open reads the password's hash; a file that is no
// database of this provider gives one message naming it, and nothing is
// written to it. A failure closes the file again. The whole open waits at
// most one busy timeout for another connection's lock; afterwards each
// statement may wait that long.
sqlite3* OpenFile(const QString& fileName, int access)
{
    // Nothing asks SQLite how much memory it holds: without that count its
    // allocations take no global lock. Set before SQLite starts.
    static const int noMemoryCount = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)noMemoryCount;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &db, access | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? ErrorText(db) : ErrorText(rc, sqlite3_errstr(rc));
        sqlite3_close(db);
        RaiseProviderError(message);
    }
    return db;
}

// The error of a failed statement of the open: a file that SQLite cannot
// read as a database, or one without the provider's metadata, is named.
[[noreturn]] void RaiseOpenError(sqlite3* db, int rc, const QString& fileName)
{
    const bool noMetadata = rc == SQLITE_ERROR && sqlite3_errmsg(db) == QByteArrayView("no such table: jet_metadata");
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || noMetadata)
        RaiseProviderError(QString::fromUtf8(SUnrecognizedFormat).replace("%s", fileName));
    RaiseProviderError(ErrorText(db));
}

void ApplySettings(sqlite3* db, const QString& fileName)
{
    for (const char* setting : {"pragma synchronous=FULL", PassCache})
        if (const int rc = RunOpenStatement(db, setting); rc != SQLITE_OK)
            RaiseOpenError(db, rc, fileName);
}

sqlite3* OpenExisting(const QString& fileName, bool readOnly, std::chrono::steady_clock::time_point deadline,
                      QByteArray& passwordHash)
{
    sqlite3* db = OpenFile(fileName, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    auto closeOnFailure = qScopeGuard([&] { sqlite3_close(db); });
    sqlite3_busy_handler(db, WaitUntilDeadline, &deadline);
    ApplySettings(db, fileName);
    const int rc = RunOpenStatement(db, "select value from jet_metadata where name='password'", &passwordHash);
    if (rc != SQLITE_OK)
        RaiseOpenError(db, rc, fileName);
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    closeOnFailure.dismiss();
    return db;
}

// The empty file a new database is made in, with the provider's settings.
sqlite3* OpenNew(const QString& fileName)
{
    sqlite3* db = OpenFile(fileName, SQLITE_OPEN_READWRITE);
    auto closeOnFailure = qScopeGuard([&] { sqlite3_close(db); });
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    ApplySettings(db, fileName);
    closeOnFailure.dismiss();
    return db;
}

// An exception raised in a function SQLite called back, kept until the step
// that ran it returns: it must not cross SQLite's frames.
thread_local std::exception_ptr CallbackError;

using TMakeTotal = std::function<std::unique_ptr<TTextTotal>()>;

void FailCallback(sqlite3_context* context)
{
    if (!CallbackError)
        CallbackError = std::current_exception();
    sqlite3_result_error(context, "a function of the query failed", -1);
}

// A total's state is a pointer to it in SQLite's aggregate context; a
// failed Add drops the total, as the step ends the query.
void StepTotal(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL)
        return;
    auto** total = static_cast<TTextTotal**>(sqlite3_aggregate_context(context, sizeof(TTextTotal*)));
    if (!total) {
        sqlite3_result_error_nomem(context);
        return;
    }
    try {
        if (!*total)
            *total = (*static_cast<TMakeTotal*>(sqlite3_user_data(context)))().release();
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
        if (!text)
            throw std::bad_alloc();
        (*total)->Add(std::string_view(text, size_t(sqlite3_value_bytes(arguments[0]))));
    } catch (...) {
        delete std::exchange(*total, nullptr);
        FailCallback(context);
    }
}

void FinalTotal(sqlite3_context* context)
{
    auto** state = static_cast<TTextTotal**>(sqlite3_aggregate_context(context, 0));
    std::unique_ptr<TTextTotal> total(state ? *state : nullptr);
    if (!total) {
        sqlite3_result_null(context);
        return;
    }
    try {
        const QByteArray text = total->Total();
        sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } catch (...) {
        FailCallback(context);
    }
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

void TSqlStatement::BindText(int index, QByteArrayView utf8)
{
    sqlite3_bind_text(FStmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void TSqlStatement::BindBlob(int index, QByteArrayView bytes)
{
    if (bytes.isEmpty()) // a null pointer would bind Null
        sqlite3_bind_zeroblob(FStmt, index, 0);
    else
        sqlite3_bind_blob64(FStmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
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
    if (std::exception_ptr error = std::exchange(CallbackError, nullptr))
        std::rethrow_exception(error);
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
    case SQLITE_BLOB: return TSqlValueType::Blob;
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

QByteArrayView TSqlStatement::ColumnBlob(int column) const
{
    const void* data = sqlite3_column_blob(FStmt, column);
    return QByteArrayView(static_cast<const char*>(data), data ? qsizetype(sqlite3_column_bytes(FStmt, column)) : 0);
}

bool TSqlStatement::ColumnTextUnlessNull(int column, std::string_view& text) const
{
    const char* data = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
    if (!data) {
        if (sqlite3_column_type(FStmt, column) != SQLITE_NULL)
            throw std::bad_alloc(); // SQLite could not make the text
        return false;
    }
    text = std::string_view(data, size_t(sqlite3_column_bytes(FStmt, column)));
    return true;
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMs);
    auto use = std::make_unique<TDatabaseUse>(fileName, deadline);
    QByteArray passwordHash;
    std::unique_ptr<TJetDatabase> db(
        new TJetDatabase(OpenExisting(fileName, readOnly, deadline, passwordHash), fileName));
    db->FUse = std::move(use);
    if (passwordHash.isEmpty() || !PasswordMatches(QString::fromUtf8(passwordHash), params.Value("Jet OLEDB:Database Password")))
        RaiseProviderError(SNotValidPassword);
    return db;
}

TJetDatabase::TJetDatabase(sqlite3* db, const String& fileName) : FDb(db), FFileName(fileName) {}

TJetDatabase::~TJetDatabase()
{
    FCache.clear(); // statements first: a connection closes only without them
    FReusable.clear();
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

TSqlStatement& TJetDatabase::Reusable(const String& sql)
{
    constexpr size_t Kept = 32;
    auto known = FReusable.find(sql);
    if (known == FReusable.end()) {
        auto statement = std::make_unique<TSqlStatement>(Prepare(sql));
        if (FReusable.size() >= Kept)
            FReusable.erase(std::min_element(FReusable.begin(), FReusable.end(), [](const auto& a, const auto& b) {
                return a.second.LastUse < b.second.LastUse;
            }));
        known = FReusable.emplace(sql, TReusable{std::move(statement)}).first;
    }
    known->second.LastUse = ++FUses;
    known->second.Statement->Reset();
    return *known->second.Statement;
}

void TJetDatabase::Begin()
{
    Execute(TransactionCache);
    auto passCache = qScopeGuard([this] { Execute(PassCache); });
    Execute("begin");
    passCache.dismiss();
}

void TJetDatabase::Commit()
{
    Execute("commit");
    Execute(PassCache);
}

void TJetDatabase::Rollback()
{
    Execute("rollback");
    Execute(PassCache);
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

void TJetDatabase::DefineTotal(const char* name, std::function<std::unique_ptr<TTextTotal>()> MakeTotal)
{
    // SQLite owns the maker from here on and frees it with the function,
    // also when the definition fails.
    auto* make = new TMakeTotal(std::move(MakeTotal));
    if (sqlite3_create_function_v2(FDb, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, make, nullptr, StepTotal,
                                   FinalTotal, [](void* p) { delete static_cast<TMakeTotal*>(p); }) != SQLITE_OK)
        RaiseLastError();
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
        throw EFCreateError(CannotCreateFileText(fileName, errno));
    claim.close();
    std::unique_ptr<TJetDatabase> db;
    auto removeOnFailure = qScopeGuard([&] {
        db.reset();
        QFile::remove(fileName);
    });
    db.reset(new TJetDatabase(OpenNew(fileName), fileName));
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
