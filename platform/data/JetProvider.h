// The journal database provider: a connection string with the provider
// "Microsoft.Jet.OLEDB.4.0" opens a SQLite file whose database password is
// checked against a salted hash kept in the file. Also the making of a new
// journal database, shared by the new-database tool, tests and benchmarks.
#pragma once

#include "ComErrors.h"
#include "System.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

extern const char* const SJetProvider;          // "Microsoft.Jet.OLEDB.4.0"
extern const char* const SProviderNotFound;     // another provider
extern const char* const SCouldNotFindFile;     // "%s": the missing file
extern const char* const SNotValidPassword;     // wrong database password
extern const char* const SCharactersAfterEnd;   // a second statement in a text
extern const char* const SCommandTextNotSet;    // an empty text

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

// One prepared statement; finalised when it goes out of scope.
class TSqlStatement {
public:
    explicit TSqlStatement(sqlite3_stmt* stmt) : FStmt(stmt) {}
    TSqlStatement(TSqlStatement&& other) noexcept : FStmt(other.FStmt) { other.FStmt = nullptr; }
    TSqlStatement& operator=(TSqlStatement&&) = delete;
    ~TSqlStatement();
    sqlite3_stmt* Handle() const { return FStmt; }

private:
    sqlite3_stmt* FStmt;
};

// An open journal database file.
class TJetDatabase {
public:
    // Opens the file named by a connection string: checks the provider, that
    // the file exists (nothing is ever created here) and the password.
    static std::unique_ptr<TJetDatabase> Open(const String& connectionString);
    ~TJetDatabase();
    TJetDatabase(const TJetDatabase&) = delete;
    TJetDatabase& operator=(const TJetDatabase&) = delete;

    sqlite3* Handle() const { return FDb; }
    const String& FileName() const { return FFileName; }

    // Prepares exactly one statement: the text goes to SQLite as UTF-8 with
    // its byte length; anything after the first statement raises.
    TSqlStatement Prepare(const String& sql) const;
    // A statement the database keeps for reuse, reset and unbound. For the
    // provider's own statements (writes keyed by rowid, transactions).
    sqlite3_stmt* Cached(const QByteArray& utf8Sql);
    // Runs a statement to its end; raises the provider's error on failure.
    void Step(sqlite3_stmt* stmt) const;
    // Runs one of the provider's own statements that take no values.
    void Execute(const char* sql);
    [[noreturn]] void RaiseLastError() const;

private:
    TJetDatabase(sqlite3* db, const String& fileName) : FDb(db), FFileName(fileName) {}
    void CheckPassword(const String& password) const;

    sqlite3* FDb;
    String FFileName;
    QHash<QByteArray, sqlite3_stmt*> FCache;
};

// Salted password hashes in the form the login and the provider accept.
String PasswordHash(const String& password);
bool PasswordMatches(const String& hash, const String& password);

// The database password of the journal: the setting Password of the section
// [Database] in cashjournal.ini in the user's configuration folder, else
// the built-in value. Nothing writes it and nothing shows it.
String DatabasePassword();

// Makes a journal database at fileName with the three tables, the password
// record and one first user. A non-empty user password is stored as its
// hash, an empty one as empty text. Refuses to touch an existing file.
void CreateJournalDatabase(const String& fileName, const String& databasePassword, const String& userName,
                           const String& userPassword);
