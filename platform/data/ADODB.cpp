/*
 * Reads the whole result of a query from an SQLite database into the dataset's packed rows and
 * writes changed rows back one statement at a time. A connection holds the open database and a
 * list of its queries: opening a query opens the connection when needed, and closing the
 * connection closes the queries first, because they keep pointers to statements the database owns.
 * Whether a result can change is settled at open, when SplitSingleTableSelect accepts the text and
 * adds the rowid, which becomes the row's Id and the key of a later update or delete.
 */
#include "ADODB.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace {

const char* const SRowNotFound = "Row cannot be located for updating. Some values may have been changed since it was last read.";

// The words of a statement outside quotes, brackets and parentheses.
QStringList TopLevelWords(const String& text)
{
    QStringList words;
    int depth = 0;
    QString word;
    // Runs before the depth changes, so a word right before a parenthesis is kept and the last
    // word inside one is dropped. "where a in (select b from c) order by d" gives where, a, in,
    // order, by, d.
    auto flush = [&] {
        if (!word.isEmpty() && depth == 0)
            words << word.toLower();
        word.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            flush();
            QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype end = text.indexOf(close, i + 1);
            // An unclosed quote swallows the rest of the text and ends the loop. A doubled quote,
            // as in 'it''s', needs no case of its own: it reads as two quoted stretches side by
            // side.
            i = end < 0 ? text.size() : end;
        } else if (c.isLetterOrNumber() || c == u'_') {
            word += c;
        } else {
            flush();
            if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
        }
    }
    flush();
    return words;
}

// A quote inside the name is doubled, as SQL asks: a"b becomes "a""b".
QByteArray QuotedName(const String& name)
{
    return '"' + QString(name).replace(u'"', QStringLiteral("\"\"")).toUtf8() + '"';
}

// The first match wins, so the order of the tests matters: a declared type that holds both INT and
// CHAR is an integer. Types such as NUMERIC or DATETIME match nothing and stay unknown, and
// InternalOpen then takes their type from the values.
TFieldType TypeOfDeclared(const QByteArray& declared)
{
    QByteArray d = declared.toUpper();
    if (d.contains("INT"))
        return ftInteger;
    if (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT"))
        return ftWideString;
    if (d.contains("BLOB"))
        return ftBlob;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB"))
        return ftFloat;
    return ftUnknown;
}

// A blob field holds its bytes as a String of one character per byte.
void AddBytes(TRowArena& row, QByteArrayView bytes)
{
    // Latin-1 maps each byte to the character of the same number, so nothing is lost: byte E9
    // becomes U+00E9, packed as the two UTF-8 bytes C3 A9. BindValue goes the other way with
    // toLatin1.
    const QByteArray utf8 = QString::fromLatin1(bytes).toUtf8();
    row.AddText(std::string_view(utf8.constData(), size_t(utf8.size())));
}

// Reads a value of the current result row into a packed row as the
// column's declared type asks: a text column as text, a real column as a
// number, a blob column's texts and blobs as bytes, any other as its
// storage class gives it.
void ReadValue(const TSqlStatement& stmt, int column, TFieldType type, TRowArena& row)
{
    if (type == ftWideString) {
        std::string_view text;
        if (stmt.ColumnTextUnlessNull(column, text))
            row.AddText(text);
        else
            row.AddNull();
        return;
    }
    // From here the stored class decides along with the declared type. An integer 3 in a real
    // column is added as 3.0, while 2.5 in an integer column stays a float and is not cut to 2.
    const TSqlValueType stored = stmt.ColumnType(column);
    if (stored == TSqlValueType::Null)
        row.AddNull();
    else if (stored == TSqlValueType::Blob || (type == ftBlob && stored == TSqlValueType::Text))
        AddBytes(row, stmt.ColumnBlob(column));
    else if (type != ftFloat && stored == TSqlValueType::Text)
        row.AddText(stmt.ColumnText(column));
    else if (type == ftFloat || stored == TSqlValueType::Float)
        row.AddFloat(stmt.ColumnDouble(column));
    else
        row.AddInteger(stmt.ColumnInt64(column));
}

// An undeclared column (an expression) follows its values: integers,
// reals or, with any text, text; with any blob, bytes. The type so far,
// widened by one value.
TFieldType WidenedType(TFieldType type, TVarType value, TSqlValueType stored)
{
    // The stored class has to be asked for, because a packed row holds blob bytes as text and the
    // value's own type could not tell them apart.
    if (stored == TSqlValueType::Blob)
        return ftBlob;
    if (value == varNull || type == ftBlob)
        return type;
    const TFieldType valueType = value == varString ? ftWideString
                                 : value == varDouble ? ftFloat
                                 : value == varInt64  ? ftLargeint
                                                      : ftInteger;
    // Types only widen. The values 1, 2.5 and 7 give integer, float and float again; a text after
    // them gives text, which a later number does not undo. Nulls were passed over above, so a
    // column of nulls stays unknown.
    if (type == ftUnknown || valueType == ftWideString || (valueType == ftFloat && type != ftWideString)
        || (valueType == ftLargeint && type == ftInteger))
        return valueType;
    return type;
}

void BindValue(TSqlStatement& stmt, int index, const Variant& value, TFieldType type)
{
    if (VarIsNull(value) || VarIsEmpty(value)) {
        stmt.BindNull(index);
        return;
    }
    switch (type) {
    case ftInteger:
    case ftLargeint:
        stmt.BindInt64(index, value.AsInt64());
        break;
    case ftFloat:
        stmt.BindDouble(index, value.AsDouble());
        break;
    case ftBlob:
        // Turns the one character per byte that AddBytes made back into the bytes themselves.
        stmt.BindBlob(index, VarToStr(value).toLatin1());
        break;
    default:
        stmt.BindText(index, VarToStr(value).toUtf8());
    }
}

// A column of a packed row bound as its type asks; a text bound as text
// goes to SQLite as it is packed.
void BindColumn(TSqlStatement& stmt, int index, const TRowView& row, int column, TFieldType type)
{
    std::string_view text;
    // The short way avoids building a Variant and converting the text to UTF-16 and back. A column
    // that gives no UTF-8 text here goes through BindValue, which also handles null.
    if (type != ftInteger && type != ftLargeint && type != ftFloat && type != ftBlob && row.Utf8(column, text))
        stmt.BindText(index, text);
    else
        BindValue(stmt, index, row.Value(column), type);
}

} // namespace

// Table and withRowid are set only once every test has passed. InternalOpen relies on this: it
// passes FTable itself, which must stay empty for a result that cannot change.
bool SplitSingleTableSelect(const String& sql, String& table, String& withRowid)
{
    static const QRegularExpression form(R"(^\s*select\s+\*\s+from\s+([^\s;,()'"]+)(.*)$)",
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch match = form.match(sql);
    if (!match.hasMatch())
        return false;
    QString rest = match.captured(2);
    while (rest.endsWith(u';') || (!rest.isEmpty() && rest.back().isSpace()))
        rest.chop(1);
    QStringList words = TopLevelWords(rest);
    // The table name must be followed by white space or by nothing. For "from a, b" the name ends
    // at the comma, the rest begins with it, and the text is turned down.
    if (!rest.isEmpty() && !rest.front().isSpace())
        return false;
    // Any other first word, such as an alias or a second table after a spaced comma, means more
    // than the plain form.
    if (!words.isEmpty() && words.front() != QLatin1String("where") && words.front() != QLatin1String("order"))
        return false;
    // Joined, combined or grouped rows do not stand for one rowid of one table. Limit is barred
    // too, since an "order by" added at the end would come after it, which SQLite does not accept.
    // Only top-level words count, so a subquery in parentheses may use these.
    static const QStringList notSingleTable = {"join", "union", "intersect", "except", "group", "having", "limit"};
    for (const QString& word : notSingleTable)
        if (words.contains(word))
            return false;
    // An "order by" inside a subquery does not order the result, so only a top-level pair of the
    // two words counts.
    bool ordered = false;
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        ordered = ordered || (words[i] == QLatin1String("order") && words[i + 1] == QLatin1String("by"));
    table = match.captured(1);
    // "select * from T where a=1;" becomes "select rowid, * from T where a=1 order by rowid". The
    // rowid must come first, because InternalOpen takes column 0 as the row's Id.
    withRowid = "select rowid, * from " + table + rest + (ordered ? QString() : QStringLiteral(" order by rowid"));
    return true;
}

// ---------------------------------------------------------------------------
// TADOConnection

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection()
{
    *FAlive = false;
    // Also waits for a background open still running. The queries are detached only afterwards, so
    // that none calls RemoveQuery on a connection that is gone.
    Close();
    for (TADOQuery* query : FQueries)
        query->FConnection = nullptr;
}

void TADOConnection::SetConnectionString(const String& Value)
{
    // Also drops a background open begun with the old text, so its file cannot be taken for the
    // new one.
    Close();
    FConnectionString = Value;
}

void TADOConnection::Open()
{
    if (FDatabase)
        return;
    // Taking the result leaves FOpening without one. If get raises the background error, the next
    // Open therefore tries again on the calling thread.
    FDatabase = FOpening.valid() ? FOpening.get() : TJetDatabase::Open(FConnectionString);
    if (!AfterConnect)
        return;
    // FDatabase is already set while AfterConnect runs, so the handler can call Database without
    // opening a second time. If the handler throws, the guard drops the database again.
    auto closeOnFailure = qScopeGuard([this] { FDatabase.reset(); });
    AfterConnect(this);
    closeOnFailure.dismiss();
}

void TADOConnection::OpenInBackground(std::function<void()> Ready)
{
    if (FDatabase || FOpening.valid())
        return;
    // The thread works on copies of the connection text and the alive flag and does not touch the
    // connection itself. An exception from the open is kept in the future until Open asks for it.
    FOpening = std::async(std::launch::async, [text = FConnectionString, alive = FAlive, Ready = std::move(Ready)] {
        // The guard runs when the open returns and when it throws. It may queue Ready a moment
        // before the future is filled, in which case Open waits in get. The alive flag is tested
        // only when the queued call runs, by which time the connection may be gone.
        auto announce = qScopeGuard([&] {
            QMetaObject::invokeMethod(qApp, [alive, Ready] {
                if (*alive)
                    Ready();
            }, Qt::QueuedConnection);
        });
        return TJetDatabase::Open(text);
    });
}

void TADOConnection::Close()
{
    if (FOpening.valid()) {
        // The result is not asked for, so an error of the background open is dropped here without
        // being raised.
        FOpening.wait();
        FOpening = {}; // the file it opened, or its error, goes
    }
    if (!FDatabase)
        return;
    // Walks a copy, since handlers that run while a query closes may change the list. The database
    // goes last, after the queries that use its statements.
    for (TADOQuery* query : std::vector<TADOQuery*>(FQueries))
        query->Close();
    FInTransaction = false;
    FDatabase.reset();
}

void TADOConnection::SetConnected(bool Value)
{
    if (Value)
        Open();
    else
        Close();
}

TJetDatabase& TADOConnection::Database()
{
    Open();
    return *FDatabase;
}

Integer TADOConnection::BeginTrans()
{
    // The flag is set after the call, so a Begin that throws leaves it false; Commit and Rollback
    // likewise clear it only once they have succeeded. No nesting level is counted, and the result
    // is always 1.
    Database().Begin();
    FInTransaction = true;
    return 1;
}

void TADOConnection::CommitTrans()
{
    Database().Commit();
    FInTransaction = false;
}

void TADOConnection::RollbackTrans()
{
    Database().Rollback();
    FInTransaction = false;
    // A rollback changes the file but not the rows already in memory, so the active queries have
    // to read theirs again.
    for (TADOQuery* query : std::vector<TADOQuery*>(FQueries))
        if (query->GetActive())
            query->Requery();
}

void TADOConnection::AddQuery(TADOQuery* Query)
{
    FQueries.push_back(Query);
}

void TADOConnection::RemoveQuery(TADOQuery* Query)
{
    FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), Query), FQueries.end());
}

// ---------------------------------------------------------------------------
// TADOQuery

TADOQuery::TADOQuery(TComponent* AOwner) : TDataSet(AOwner), FSQL(std::make_unique<TStringList>())
{
    FSQL->OnChange = [this](TObject*) { Close(); };
}

TADOQuery::~TADOQuery()
{
    // Closed while this is still a whole TADOQuery: the base destructor would no longer reach
    // overrides of this class.
    Close();
    if (FConnection)
        FConnection->RemoveQuery(this);
}

void TADOQuery::SetConnection(TADOConnection* Value)
{
    if (Value == FConnection)
        return;
    // The rows and the write statements come from the old connection's database, so the query must
    // be closed before it moves to another.
    Close();
    if (FConnection) {
        FConnection->RemoveQuery(this);
        RemoveFreeNotification(FConnection);
    }
    FConnection = Value;
    if (FConnection) {
        FConnection->AddQuery(this);
        FreeNotification(FConnection);
    }
}

void TADOQuery::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // The connection is being freed; a pointer left here would be used by the next open or by the
    // destructor.
    if (Operation == opRemove && AComponent == FConnection)
        FConnection = nullptr;
}

TADOConnection& TADOQuery::CheckConnection() const
{
    if (!FConnection)
        DatabaseError("Missing Connection or ConnectionString", const_cast<TADOQuery*>(this));
    return *FConnection;
}

bool TADOQuery::CanModify() const
{
    // FTable is filled by InternalOpen, so this is false until a query has been opened. Of the
    // lock types only ltReadOnly makes a difference.
    return !FTable.isEmpty() && FLockType != ltReadOnly;
}

Integer TADOQuery::ExecSQL()
{
    TJetDatabase& db = CheckConnection().Database();
    TSqlStatement stmt = db.Prepare(FSQL->GetText());
    stmt.Run();
    // Read straight after the run, before another statement on the same database can change the
    // count.
    return Integer(db.Changes());
}

namespace {

// The columns of a prepared query from their declared types, from First
// on; a column without one (an expression) is of unknown type.
std::vector<TDataSet::TColumnDef> DeclaredColumns(const TSqlStatement& stmt, int first)
{
    std::vector<TDataSet::TColumnDef> columns(stmt.ColumnCount() - first);
    for (size_t i = 0; i < columns.size(); ++i) {
        const int column = int(i) + first;
        columns[i].Name = stmt.ColumnName(column);
        const QByteArray declared = stmt.ColumnDeclaredType(column);
        columns[i].DataType = declared.isEmpty() ? ftUnknown : TypeOfDeclared(declared);
        columns[i].Size = columns[i].DataType == ftWideString ? 50 : 0;
    }
    return columns;
}

} // namespace

void TADOQuery::InternalOpen()
{
    TJetDatabase& db = CheckConnection().Database();
    String text = FSQL->GetText();
    String withRowid;
    // Old write statements may belong to other columns or to a database since closed. FLastWrite
    // points into the map, so it has to be cleared along with it.
    FTable.clear();
    FWriteStatements.clear();
    FLastWrite = nullptr;
    if (SplitSingleTableSelect(text, FTable, withRowid))
        text = withRowid;
    // A query opened again (the entry window's after each change) is not
    // prepared again; an open that fails half-way still ends its read.
    TSqlStatement& stmt = db.Reusable(text);
    auto endRead = qScopeGuard([&stmt] { stmt.Reset(); });
    const int first = FTable.isEmpty() ? 0 : 1; // the hidden rowid
    const int count = stmt.ColumnCount() - first;
    std::vector<TColumnDef> columns = DeclaredColumns(stmt, first);

    std::vector<TFieldType> valueTypes(count, ftUnknown); // of the undeclared columns
    const bool undeclared = std::any_of(columns.begin(), columns.end(), [](const TColumnDef& c) {
        return c.DataType == ftUnknown;
    });
    TRowArena& arena = RowArena();
    while (stmt.Step()) {
        // The rowid becomes the Id that updates, deletes and bookmarks use. A result without one
        // gets running numbers that mean nothing to the database.
        arena.BeginRow(first ? stmt.ColumnInt64(0) : NextRowId(), count);
        for (int i = 0; i < count; ++i)
            ReadValue(stmt, i + first, columns[i].DataType, arena);
        const TRowView row = AppendArenaRow();
        // Must happen before the next Step, since the stored class belongs to the statement's
        // current row.
        if (undeclared)
            for (int i = 0; i < count; ++i)
                if (columns[i].DataType == ftUnknown)
                    valueTypes[i] = WidenedType(valueTypes[i], row.Type(i), stmt.ColumnType(i + first));
    }
    for (int i = 0; i < count; ++i) {
        if (columns[i].DataType == ftUnknown) {
            // A column without a declared type that held nothing but nulls, or had no rows at all,
            // becomes text.
            columns[i].DataType = valueTypes[i] == ftUnknown ? ftWideString : valueTypes[i];
            columns[i].Size = columns[i].DataType == ftWideString ? 50 : 0;
        }
    }
    // Comes after the reading because the types of undeclared columns are known only once every
    // row has been seen.
    SetColumns(columns);
}

std::vector<TDataSet::TColumnDef> TADOQuery::InternalFieldDefs()
{
    // Prepares the text without running it and without the added rowid, hence the 0. Columns with
    // no usable declared type stay unknown here, as there are no values to judge by.
    return DeclaredColumns(CheckConnection().Database().Prepare(FSQL->GetText()), 0);
}

// The statement that writes the columns a post writes. A walk over many
// rows changes the same columns in each, so each set's statement is
// prepared once, and the one used last is found without a search.
TSqlStatement& TADOQuery::WriteStatement(TJetDatabase& Db, bool Inserting, const std::vector<bool>& Written)
{
    if (!(FLastWrite && FLastWrite->first.back() == Inserting &&
          std::equal(Written.begin(), Written.end(), FLastWrite->first.begin(), FLastWrite->first.end() - 1))) {
        // The key is the written columns with the inserting flag as its last element. With three
        // columns, an update of the second alone has the key 0,1,0,0. Entries of a map do not
        // move, so FLastWrite stays valid when others are added.
        std::vector<bool> key = Written;
        key.push_back(Inserting);
        auto known = FWriteStatements.find(key);
        if (known == FWriteStatements.end())
            known = FWriteStatements.emplace(std::move(key), &Db.Cached(WriteSqlText(Inserting, Written))).first;
        FLastWrite = &*known;
    }
    return *FLastWrite->second; // a run leaves it reset
}

// The marks stand in column order, the order in which InternalPost binds the values. Changing b
// and c gives: update "T" set "b"=?, "c"=? where rowid=?
QByteArray TADOQuery::WriteSqlText(bool Inserting, const std::vector<bool>& Written) const
{
    auto name = [this](size_t column) { return QuotedName(Columns()[column].Name); };
    auto separator = [](const QByteArray& list) { return list.isEmpty() ? QByteArray() : QByteArray(", "); };
    QByteArray sql;
    if (Inserting) {
        QByteArray names, marks;
        for (size_t i = 0; i < Written.size(); ++i) {
            if (!Written[i])
                continue;
            names += separator(names) + name(i);
            marks += separator(marks) + "?";
        }
        sql = "insert into " + QuotedName(FTable) + "(" + names + ") values(" + marks + ")";
    } else {
        QByteArray sets;
        for (size_t i = 0; i < Written.size(); ++i)
            if (Written[i])
                sets += separator(sets) + name(i) + "=?";
        sql = "update " + QuotedName(FTable) + " set " + sets + " where rowid=?";
    }
    return sql;
}

void TADOQuery::InternalPost(Int64& Id, const TRowValues& Values, bool Inserting, const std::vector<bool>& Changed)
{
    TJetDatabase& db = CheckConnection().Database();
    // An insert names every column, so one the user left unset is written as null and a default in
    // the table definition does not apply.
    const std::vector<bool> everyColumn(Inserting ? Changed.size() : 0, true);
    const std::vector<bool>& written = Inserting ? everyColumn : Changed;
    // With no changed column the update would have an empty set list, which is no valid statement,
    // so nothing is run.
    if (std::find(written.begin(), written.end(), true) == written.end())
        return;
    TSqlStatement& stmt = WriteStatement(db, Inserting, written);
    int index = 1;
    for (size_t i = 0; i < written.size(); ++i)
        if (written[i])
            BindColumn(stmt, index++, Values.View(), Integer(i), Columns()[i].DataType); // the column's affinity
    // After the loop index is one past the last written column, which is the mark of the rowid.
    if (!Inserting)
        stmt.BindInt64(index, Id);
    stmt.Run();
    // Zero means that no row has this rowid any more. An update that writes equal values still
    // counts as one change in SQLite, so it does not end up here.
    if (db.Changes() != 1)
        RaiseProviderError(SRowNotFound);
    // Hands the new rowid back through Id, and the dataset then stores it in the posted row.
    if (Inserting)
        Id = db.LastInsertRowId();
}

void TADOQuery::InternalDelete(Int64 Id)
{
    TJetDatabase& db = CheckConnection().Database();
    TSqlStatement& stmt = db.Cached("delete from " + QuotedName(FTable) + " where rowid=?");
    stmt.BindInt64(1, Id);
    stmt.Run();
    if (db.Changes() != 1)
        RaiseProviderError(SRowNotFound);
}
