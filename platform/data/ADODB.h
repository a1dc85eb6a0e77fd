// The ADO components over the journal database provider: a connection that
// opens the SQLite file its connection string names, and queries whose whole
// result is read into memory. A single-table "select * from T" result can be
// changed; its rows are written back with bound values keyed by rowid.
#pragma once

#include "DB.h"
#include "JetProvider.h"

#include <functional>
#include <future>
#include <map>

enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
enum TCursorLocation { clUseServer, clUseClient };
enum TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };

class TADOQuery;

class TADOConnection : public TComponent {
    T_CLASS(TADOConnection, TComponent)
public:
    explicit TADOConnection(TComponent* AOwner);
    ~TADOConnection() override;

    const String& GetConnectionString() const { return FConnectionString; }
    // Closes the connection first when it is open.
    void SetConnectionString(const String& Value);
    bool GetLoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }

    void Open();
    // Starts opening the file on another thread, so that its password check,
    // slow on purpose, holds up no window; Ready runs in the main thread's
    // message loop once that open has ended, well or not. Open takes its
    // result then, waiting for it if need be, or raises its error once. Does
    // nothing while the connection is open or opening.
    void OpenInBackground(std::function<void()> Ready);
    // Closes every dataset bound to the connection, then the file.
    void Close();
    bool GetConnected() const { return FDatabase != nullptr; }
    void SetConnected(bool Value);

    // Runs each time the file has been opened; an error from it closes the
    // connection again.
    TNotifyEvent AfterConnect;

    Integer BeginTrans();
    void CommitTrans();
    // Undoes the transaction and reads the open datasets again, each keeping
    // its current row when that row still exists.
    void RollbackTrans();
    bool GetInTransaction() const { return FInTransaction; }

    // The open database; opens the connection when needed.
    TJetDatabase& Database();

private:
    friend class TADOQuery;
    void AddQuery(TADOQuery* Query);
    void RemoveQuery(TADOQuery* Query);

    String FConnectionString;
    bool FLoginPrompt = true;
    bool FInTransaction = false;
    std::unique_ptr<TJetDatabase> FDatabase;
    std::future<std::unique_ptr<TJetDatabase>> FOpening;
    // False once the connection is gone, for a Ready still on its way.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    std::vector<TADOQuery*> FQueries;
};

class TADOQuery : public TDataSet {
    T_CLASS(TADOQuery, TDataSet)
public:
    explicit TADOQuery(TComponent* AOwner);
    ~TADOQuery() override;

    TADOConnection* GetConnection() const { return FConnection; }
    void SetConnection(TADOConnection* Value);
    // The statement text; changing it closes the query.
    TStrings* SQL() const { return FSQL.get(); }
    // Runs the text as a command; returns the number of rows it changed.
    Integer ExecSQL();

    TCursorType GetCursorType() const { return FCursorType; }
    void SetCursorType(TCursorType Value) { FCursorType = Value; }
    TCursorLocation GetCursorLocation() const { return FCursorLocation; }
    void SetCursorLocation(TCursorLocation Value) { FCursorLocation = Value; }
    TADOLockType GetLockType() const { return FLockType; }
    void SetLockType(TADOLockType Value) { FLockType = Value; }

    // Only single-table "select * from T" results can change.
    bool CanModify() const override;

protected:
    void InternalOpen() override;
    std::vector<TColumnDef> InternalFieldDefs() override;
    void InternalPost(Int64& Id, const TRowValues& Values, bool Inserting, const std::vector<bool>& Changed) override;
    void InternalDelete(Int64 Id) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TADOConnection;
    TADOConnection& CheckConnection() const;
    TSqlStatement& WriteStatement(TJetDatabase& Db, bool Inserting, const std::vector<bool>& Written);
    QByteArray WriteSqlText(bool Inserting, const std::vector<bool>& Written) const;
    // Re-reads the rows after a rollback.
    void Requery() { ReloadRows(); }

    TADOConnection* FConnection = nullptr;
    std::unique_ptr<TStringList> FSQL;
    TCursorType FCursorType = ctKeyset;
    TCursorLocation FCursorLocation = clUseClient;
    TADOLockType FLockType = ltOptimistic;
    String FTable; // the table behind an updatable result, else empty
    // Write statements by written columns (and whether inserting); the
    // database keeps them, and they are looked up again when the rows are
    // read again.
    std::map<std::vector<bool>, TSqlStatement*> FWriteStatements;
    const std::pair<const std::vector<bool>, TSqlStatement*>* FLastWrite = nullptr;
};

// When sql is "select * from T [where ...] [order by ...]", gives T and the
// text that also selects the rowid first and orders by rowid when the text
// has no order of its own; otherwise false.
bool SplitSingleTableSelect(const String& sql, String& table, String& withRowid);
