// The database provider: a connection string with the provider
// "Microsoft.Jet.OLEDB.4.0" opens a SQLite file whose database password is
// checked against a salted hash kept in the file's metadata table. This is
// the one module that speaks to SQLite.
#pragma once

#include "ComErrors.h"
#include "System.h"

#include <QByteArray>
#include <QMap>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;
class TDatabaseUse;

extern const char* const SJetProvider;          // "Microsoft.Jet.OLEDB.4.0"
extern const char* const SProviderNotFound;     // another provider
extern const char* const SCouldNotFindFile;     // "%s": the missing file
extern const char* const SNotValidPassword;     // wrong database password
extern const char* const SCharactersAfterEnd;   // a second statement in a text
extern const char* const SCommandTextNotSet;    // an empty text
extern const char* const SUnrecognizedFormat;   // "%s": a file that is no database of this provider
extern const char* const SDatabaseBusy;         // another program uses the file

// Raises the provider's error (EOleException) with the given text.
[[noreturn]] void RaiseProviderError(const String& message);

// A parsed connection string: ';'-separated key=value pairs; keys ignore
// case, a value may be enclosed in double quotes (a doubled quote inside
// stands for one), unknown keys are kept but nobody asks for them.
class TConnectionString {
public:
    explicit TConnectionString(const String& text);
    // The value of a key, empty when the key is absent.
    String Value(const String& key) const;
    bool HasKey(const String& key) const;

private:
    QMap<String, String> FValues; // keys in lower case
};

// A value enclosed in double quotes as TConnectionString reads it back,
// whatever characters it holds.
String QuotedConnectionValue(const String& value);

// How a column value is stored.
enum class TSqlValueType { Null, Integer, Float, Text, Blob };

// One prepared statement; finalised when it goes out of scope. Parameters
// and columns are numbered as SQL numbers them: parameters from 1, columns
// from 0.
class TSqlStatement {
public:
    TSqlStatement(sqlite3* db, sqlite3_stmt* stmt) : FDb(db), FStmt(stmt) {}
    TSqlStatement(TSqlStatement&& other) noexcept : FDb(other.FDb), FStmt(other.FStmt) { other.FStmt = nullptr; }
    TSqlStatement& operator=(TSqlStatement&&) = delete;
    ~TSqlStatement();

    void BindNull(int index);
    void BindInt64(int index, Int64 value);
    void BindDouble(int index, double value);
    void BindText(int index, QByteArrayView utf8);
    void BindBlob(int index, QByteArrayView bytes);

    // Moves to the next result row; false at the end. A failure resets the
    // statement and raises the provider's error.
    bool Step();
    // Runs the statement to its end and resets it for the next run.
    void Run();
    // Ready for a new run, with no values bound.
    void Reset();

    int ColumnCount() const;
    String ColumnName(int column) const;
    // The declared type of a table column; empty for an expression.
    QByteArray ColumnDeclaredType(int column) const;
    // The current row's values.
    TSqlValueType ColumnType(int column) const;
    Int64 ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    // UTF-8, valid until the next step.
    std::string_view ColumnText(int column) const;
    // The value's bytes as they are stored (a text's as UTF-8), valid until
    // the next step.
    QByteArrayView ColumnBlob(int column) const;
    // The value made into UTF-8 text as ColumnText gives it; false for Null.
    // Asks SQLite once where ColumnType and ColumnText ask it three times.
    bool ColumnTextUnlessNull(int column, std::string_view& text) const;

private:
    sqlite3* FDb;
    sqlite3_stmt* FStmt;
};

// The running total of an aggregate SQL function that SQL cannot compute
// itself: Add takes each non-null argument as UTF-8 text, Total gives the
// result as text. An exception either raises reaches the code that runs the
// query, unchanged.
class TTextTotal {
public:
    virtual ~TTextTotal() = default;
    virtual void Add(std::string_view utf8) = 0;
    virtual QByteArray Total() const = 0;
};

// An open database file.
class TJetDatabase {
public:
    // Opens the file named by a connection string: checks the provider, that
    // the file exists (nothing is ever created here), that it is a database
    // of this provider, and the password. The connection holds a shared use
    // of the file (DatabaseLock) for its life.
    // "Mode=Read" opens it for reading only; without it the file is opened
    // for writing where it can be written, else for reading.
    static std::unique_ptr<TJetDatabase> Open(const String& connectionString);
    // Makes a database at fileName whose password is databasePassword: the
    // metadata table with the password's hash and nothing else. Refuses to
    // touch an existing file; leaves no file behind on failure.
    static std::unique_ptr<TJetDatabase> Create(const String& fileName, const String& databasePassword);
    ~TJetDatabase();
    TJetDatabase(const TJetDatabase&) = delete;
    TJetDatabase& operator=(const TJetDatabase&) = delete;

    const String& FileName() const { return FFileName; }
    // True when the file is open for reading only.
    bool ReadOnly() const;
    // A number that changes whenever another connection has committed a
    // change to the file; this connection's own changes leave it.
    Int64 DataVersion();

    // Prepares exactly one statement: the text goes to SQLite as UTF-8 with
    // its byte length; anything after the first statement raises.
    TSqlStatement Prepare(const String& sql) const;
    // A statement the database keeps for reuse, reset and unbound. For the
    // provider's own statements (writes keyed by rowid, transactions).
    TSqlStatement& Cached(const QByteArray& utf8Sql);
    // A query's statement as Prepare makes it, kept for the next run of the
    // same text, reset: the texts used most recently are kept, a few dozen.
    // Valid until the next call.
    TSqlStatement& Reusable(const String& sql);
    // A transaction; while it runs, the page cache keeps every page it
    // changes in memory, up to 64 MiB.
    void Begin();
    void Commit();
    void Rollback();
    // Runs one of the provider's own statements that take no values.
    void Execute(const char* sql);
    // Rows changed by the last insert, update or delete.
    Int64 Changes() const;
    // The rowid of the last inserted row.
    Int64 LastInsertRowId() const;
    [[noreturn]] void RaiseLastError() const;
    // Defines the aggregate SQL function name(x) on this connection: each
    // group of rows a query adds up gets its own total from MakeTotal; a
    // group without non-null values gives Null.
    void DefineTotal(const char* name, std::function<std::unique_ptr<TTextTotal>()> MakeTotal);

private:
    TJetDatabase(sqlite3* db, const String& fileName);

    sqlite3* FDb;
    String FFileName;
    std::map<QByteArray, std::unique_ptr<TSqlStatement>> FCache;
    struct TReusable {
        std::unique_ptr<TSqlStatement> Statement;
        uint64_t LastUse = 0;
    };
    std::map<String, TReusable> FReusable;
    uint64_t FUses = 0;
    std::unique_ptr<TDatabaseUse> FUse;
};

// Salted password hashes in the form the login and the provider accept.
String PasswordHash(const String& password);
bool PasswordMatches(const String& hash, const String& password);
