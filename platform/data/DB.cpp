/*
 * Keeps a dataset's rows in memory with a cursor, a filter, an edit buffer and events to the bound
 * data sources, while a subclass reads and writes the rows through InternalOpen, InternalPost and
 * InternalDelete. FView lists the visible rows; FRows, when not empty, lists all rows while a
 * filter hides some. New values wait in FEditValues, flagged in FChanged, until Post merges them
 * with the stored row. The cursor moves call CheckBrowseMode first, which posts or cancels a
 * pending edit. Bookmarks hold a row's Id, since positions shift as rows come and go.
 */
#include "DB.h"

#include "Cleanup.h"

#include <algorithm>

const char* const SFieldNotFound = "Field '%s' not found";
const char* const SDataSetClosed = "Cannot perform this operation on a closed dataset";
const char* const SDataSetOpen = "Cannot perform this operation on an open dataset";
const char* const SDataSetEmpty = "Cannot perform this operation on an empty dataset";
const char* const SNotEditing = "Dataset not in edit or insert mode";
const char* const SDataSetReadOnly = "Cannot modify a read-only dataset";
const char* const SFieldReadOnly = "Field '%s' cannot be modified";
const char* const SFieldRequired = "Field '%s' must have a value";
const char* const SRecordNotFound = "Record not found";
const char* const SCircularDataLink = "Circular datalinks are not allowed";
const char* const SPropDefByLookup = "Property already defined by lookup field";
const char* const SDataSourceFixed = "Operation not allowed in a DBCtrlGrid";

// Never returns, and callers rely on that, using a pointer right after the test that would have
// raised. A named component goes in front of the text, as in "Query1: Record not found".
void DatabaseError(const String& Message, TComponent* Component)
{
    if (Component && !Component->GetName().isEmpty())
        throw EDatabaseError(Component->GetName() + ": " + Message);
    throw EDatabaseError(Message);
}

// Latin-1 gives one character per byte, so the eight bytes of a bookmark become eight characters
// and StringToBookmark gets the same bytes back.
String BookmarkToString(const TBookmark& Bookmark)
{
    return QString::fromLatin1(Bookmark);
}

TBookmark StringToBookmark(const String& Text)
{
    return Text.toLatin1();
}

namespace {

// Writes the Id with its highest byte first: 258 gives six zero bytes, then 1 and 2.
TBookmark BookmarkOfId(Int64 id)
{
    TBookmark result(sizeof(Int64), Qt::Uninitialized);
    for (int i = 0; i < int(sizeof(Int64)); ++i)
        result[i] = char((UInt64(id) >> (8 * (7 - i))) & 0xFF);
    return result;
}

bool IdOfBookmark(const TBookmark& bookmark, Int64& id)
{
    // Turns down any other length, among them the empty bookmark that GetBookmark gives when there
    // is no stored row to mark.
    if (bookmark.size() != sizeof(Int64))
        return false;
    UInt64 v = 0;
    for (char c : bookmark)
        v = (v << 8) | static_cast<unsigned char>(c);
    id = Int64(v);
    return true;
}

bool IsWriteState(TDataSetState state)
{
    return state == dsEdit || state == dsInsert;
}

// The key of the edit buffer's calculated values: the edited row's block
// keeps those of the row as stored.
const unsigned char* const EditBufferKey = nullptr;

// Empties an edit buffer of Count columns. Only the values flagged as
// changed are ever read, so the others are left as they are: a walk that
// edits row after row resets no value it did not set.
void ClearEditBuffer(std::vector<Variant>& Values, std::vector<bool>& Changed, size_t Count)
{
    Values.resize(Count);
    Changed.assign(Count, false);
}

} // namespace

// ---------------------------------------------------------------------------
// Opening and closing

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet()
{
    // Subclasses close before they go; here only the links learn of it.
    FreeRows();
    if (FState != dsInactive) {
        FState = dsInactive;
        DataEvent(deUpdateState, 0);
    }
    // Walks a copy, since what a source's links do in UpdateState may change the list.
    for (TDataSource* source : std::vector<TDataSource*>(FDataSources)) {
        source->FDataSet = nullptr;
        source->UpdateState();
    }
    for (TField* field : FDefaultFields) {
        RemoveField(field);
        field->FDataSet = nullptr;
        delete field;
    }
    // Fields the dataset did not make itself are not deleted, only detached, as they may live on
    // after it.
    for (TField* field : FFields.FList)
        field->FDataSet = nullptr;
}

void TDataSet::Open()
{
    SetActive(true);
}

void TDataSet::Close()
{
    SetActive(false);
}

void TDataSet::SetActive(bool Value)
{
    if (Value == GetActive())
        return;
    if (Value)
        DoOpen();
    else
        DoClose();
}

void TDataSet::CheckActive() const
{
    if (FState == dsInactive)
        DatabaseError(SDataSetClosed, const_cast<TDataSet*>(this));
}

void TDataSet::DoOpen()
{
    Fire(BeforeOpen);
    FState = dsOpening;
    // Covers an error from InternalOpen, from BindFields or from the filter, and leaves the
    // dataset closed without rows.
    auto closeOnFailure = qScopeGuard([this] {
        FState = dsInactive;
        FreeRows();
        InternalClose();
    });
    // The order is fixed: InternalOpen sets the columns, BindFields matches the fields to them,
    // and only then can a filter in RebuildView read field values.
    InternalOpen();
    BindFields();
    RebuildView();
    closeOnFailure.dismiss();
    SetCurrent(FView.empty() ? -1 : 0);
    FBof = true;
    FEof = FView.empty();
    FState = dsInactive;
    SetState(dsBrowse);
    Fire(AfterOpen);
    Fire(AfterScroll);
}

// Unposted changes are dropped, not posted. The pending row must leave the view before DropEditRow
// frees its block, or the view would keep a pointer to freed memory.
void TDataSet::DoClose()
{
    Fire(BeforeClose);
    if (FState == dsInsert)
        RemovePendingRow();
    DropEditRow();
    SetState(dsInactive);
    InternalClose();
    FreeRows();
    FColumns.clear();
    FCurrent = FActive = -1;
    FBof = FEof = true;
    for (TField* field : FDefaultFields) {
        RemoveField(field);
        field->FDataSet = nullptr;
        delete field;
    }
    FDefaultFields.clear();
    Fire(AfterClose);
}

void TDataSet::SetColumns(const std::vector<TColumnDef>& Columns)
{
    // FColumns describes the open result and is cleared on closing, while FFieldDefs stays
    // readable afterwards.
    FColumns = Columns;
    FFieldDefs = Columns;
}

void TDataSet::UpdateFieldDefs()
{
    if (!GetActive())
        FFieldDefs = InternalFieldDefs();
}

void TDataSet::AppendRow(Int64 Id, const TRowValues& Values)
{
    const TRowView values = Values.View();
    const int count = values.Count();
    if (values.HoldsVariants()) {
        // A row the arena cannot keep gets a block of its own.
        FView.emplace_back(CopyOfRow(values, Id).Release());
    } else {
        FArena.BeginRow(Id, count);
        for (int i = 0; i < count; ++i)
            FArena.AddFrom(values, i);
        FView.push_back(FArena.EndRow());
    }
    // Holds the highest Id given so far, also when rows arrive out of order.
    FLastRowId = std::max(FLastRowId, Id);
}

// Ends the row that the caller began in the arena, so all its values must have been added before
// this call.
TRowView TDataSet::AppendArenaRow()
{
    const TRowView row = FArena.EndRow();
    FView.push_back(row);
    FLastRowId = std::max(FLastRowId, row.Id());
    return row;
}

// Frees a row that has left the dataset.
void TDataSet::FreeRow(TRowView Row)
{
    // Calculated values are kept by block address. Left in place, they would turn up in a later
    // row that happens to get the same memory.
    FCalcValues.erase(Row.Block());
    // The temporary that Adopt returns takes over the block and frees it at once. A row in the
    // arena has no block of its own and goes when the arena is cleared.
    if (!Row.InArena())
        TRowValues::Adopt(Row.Block());
}

void TDataSet::FreeRows()
{
    // Frees from one list only, because with a filter the rows of FView are in FRows too and would
    // be freed twice. The pending row is left out, since FNewRow owns it and DropEditRow frees it.
    for (TRowView row : FRows.empty() ? FView : FRows)
        if (!row.InArena() && !(row == FNewRow.View()))
            TRowValues::Adopt(row.Block());
    DropEditRow();
    FView.clear();
    FViewIndexValid = false;
    FRows.clear();
    FCalcValues.clear();
    FArena.Clear();
}

void TDataSet::DropEditRow()
{
    FCalcValues.erase(EditBufferKey);
    // FNewRow owns the block of a pending row and frees it here, while FEditedRow is only a view.
    // The view list must no longer hold the pending row by now.
    FNewRow = TRowValues();
    FEditedRow = TRowView();
}

// A row of its own with the values of Row and the given Id.
TRowValues TDataSet::CopyOfRow(TRowView Row, Int64 Id)
{
    // Cells are copied in their packed form, with no conversion. An Id is part of its row's block,
    // which is why a new Id needs a copy.
    const unsigned char* cell = Row.FirstCell();
    for (int i = 0, count = Row.Count(); i < count; ++i, cell = TRowView::NextCell(cell))
        FRowBuilder.AddCell(cell);
    return FRowBuilder.FinishRow(Id);
}

TRowValues TDataSet::NewRow()
{
    for (size_t i = 0; i < FColumns.size(); ++i)
        FRowBuilder.AddNull();
    // The Id is 0 until the source gives the real one in Post.
    return FRowBuilder.FinishRow(0);
}

// Keeps every row apart from the view before the view loses one that stays.
void TDataSet::KeepAllRows()
{
    // An empty FRows means that FView itself holds every row, so it is copied only then.
    if (FRows.empty())
        FRows = FView;
}

void TDataSet::ReloadRows()
{
    // Kept by value, because FreeRows frees the row it is read from.
    Int64 currentId = CurrentRow() ? CurrentRow().Id() : 0;
    FreeRows();
    // BindFields is not run again, so the fields keep their column numbers and the source has to
    // give the same columns in the same order.
    InternalOpen();
    RebuildView();
    Integer index = IndexOfRow(currentId);
    // When the row is gone the cursor keeps its position as far as it can: at position 7 with five
    // rows left it goes to 4, and with none left to -1.
    if (index < 0)
        index = std::min(FCurrent, Integer(FView.size()) - 1);
    SetCurrent(index);
    FBof = FEof = FView.empty();
    SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
}

// ---------------------------------------------------------------------------
// Fields of the dataset

void TDataSet::BindFields()
{
    // With no fields set up beforehand, one is made for each column; these go again when the
    // dataset closes.
    if (FFields.FList.empty()) {
        for (size_t i = 0; i < FColumns.size(); ++i) {
            TField* field = CreateFieldOfType(FColumns[i].DataType, nullptr);
            field->SetFieldName(FColumns[i].Name);
            field->SetSize(FColumns[i].Size);
            field->FDataSet = this;
            FFields.FList.push_back(field);
            FDefaultFields.push_back(field);
        }
    }
    FCalcFieldCount = 0;
    for (TField* field : FFields.FList) {
        if (field->IsCalculated()) {
            // Calculated fields have no column, so FFieldNo less one is -1 for them and code must
            // test IsCalculated before using it as an index. Lookup fields get no slot either, as
            // LookupValue finds their value.
            field->FFieldNo = 0;
            field->FCalcSlot = field->GetFieldKind() == fkLookup ? -1 : FCalcFieldCount++;
            continue;
        }
        auto column = std::find_if(FColumns.begin(), FColumns.end(), [&](const TColumnDef& c) {
            return c.Name.compare(field->GetFieldName(), Qt::CaseInsensitive) == 0;
        });
        if (column == FColumns.end())
            DatabaseError(Format(SFieldNotFound, {field->GetFieldName()}), this);
        // Field numbers count from 1: the field of the third column gets 3 and reads index 2.
        field->FFieldNo = Integer(column - FColumns.begin()) + 1;
    }
}

void TDataSet::AddField(TField* Field)
{
    // Columns and slots are given out at open, so a field added later would have neither.
    if (GetActive())
        DatabaseError(SDataSetOpen, this);
    FFields.FList.push_back(Field);
}

void TDataSet::RemoveField(TField* Field)
{
    auto& list = FFields.FList;
    list.erase(std::remove(list.begin(), list.end(), Field), list.end());
}

TField* TDataSet::FieldByName(const String& FieldName) const
{
    TField* field = FindField(FieldName);
    if (!field)
        DatabaseError(Format(SFieldNotFound, {FieldName}), const_cast<TDataSet*>(this));
    return field;
}

// Gives the name at Pos and moves Pos past the semicolon. For "A; B" the first call gives A and
// sets Pos to 2, the second gives B and sets it to 4, the length, which ends the caller's loop.
String ExtractFieldName(const String& Fields, Integer& Pos)
{
    Integer end = Fields.indexOf(u';', Pos);
    if (end < 0)
        end = Fields.length();
    const String name = Fields.mid(Pos, end - Pos).trimmed();
    Pos = std::min(end + 1, Integer(Fields.length()));
    return name;
}

void TDataSet::GetFieldList(std::vector<TField*>& List, const String& FieldNames) const
{
    for (Integer pos = 0; pos < FieldNames.length();)
        if (const String name = ExtractFieldName(FieldNames, pos); !name.isEmpty())
            List.push_back(FieldByName(name));
}

Variant TDataSet::GetFieldValues(const String& FieldNames) const
{
    std::vector<TField*> fields;
    GetFieldList(fields, FieldNames);
    // A single name gives the plain value and several give an array in the order of the names;
    // SetFieldValues takes the same two shapes.
    if (fields.size() == 1)
        return fields[0]->GetAsVariant();
    std::vector<Variant> values;
    for (TField* field : fields)
        values.push_back(field->GetAsVariant());
    return VarArrayOf(values);
}

void TDataSet::SetFieldValues(const String& FieldNames, const Variant& Value)
{
    std::vector<TField*> fields;
    GetFieldList(fields, FieldNames);
    if (fields.size() == 1) {
        fields[0]->SetAsVariant(Value);
        return;
    }
    // Counted from the array's own lower bound, so an array may begin at 0 or at 1.
    Integer low = VarArrayLowBound(Value, 1);
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i]->SetAsVariant(VarArrayGet(Value, low + Integer(i)));
}

Variant TDataSet::GetFieldData(const TField* Field) const
{
    if (Field->GetFieldKind() == fkLookup)
        return Field->LookupValue();
    const TRowView row = ReadRow();
    if (!row)
        return Null();
    // Calculated values are worked out on first use and kept until the row changes.
    if (Field->FCalcSlot >= 0) {
        const auto calculated = FCalcValues.find(CalcKey(row));
        if (calculated != FCalcValues.end())
            return calculated->second[Field->FCalcSlot];
        return const_cast<TDataSet*>(this)->CalculateFields(row)[Field->FCalcSlot];
    }
    const Integer column = Field->FFieldNo - 1;
    // FEditValues may still hold leftovers from an earlier edit, so a value counts only when its
    // FChanged flag is set. Otherwise the stored value shows through.
    if (IsEditBuffer(row) && FChanged[column])
        return FEditValues[column];
    return row.Value(column);
}

bool TDataSet::FieldIsNull(const TField* Field) const
{
    const TRowView row = ReadRow();
    const Integer column = Field->FFieldNo - 1;
    // IsCalculated is tested before FChanged, since column is -1 for such a field. Stored values
    // are judged by their type alone, without building a Variant.
    if (!row || Field->IsCalculated() || (IsEditBuffer(row) && FChanged[column]))
        return VarIsNull(GetFieldData(Field));
    return row.Type(column) == varNull;
}

// Gives the row only when the field's value lies in it as stored. An empty view tells the caller
// to go the longer way through the field.
TRowView TDataSet::StoredRowOf(const TField* Field) const
{
    const TRowView row = ReadRow();
    if (!row || Field->IsCalculated() || (IsEditBuffer(row) && FChanged[Field->FFieldNo - 1]))
        return TRowView();
    return row;
}

bool TDataSet::FieldText(const TField* Field, String& Text) const
{
    const TRowView row = StoredRowOf(Field);
    return row && row.Text(Field->FFieldNo - 1, Text);
}

const unsigned char* TDataSet::CalcKey(TRowView Row) const
{
    return IsEditBuffer(Row) ? EditBufferKey : Row.Block();
}

std::vector<Variant>& TDataSet::CalculateFields(TRowView Row)
{
    std::vector<Variant>& values = FCalcValues[CalcKey(Row)];
    // The entry exists, filled with nulls, before the handler runs. A handler that reads a
    // calculated field therefore finds a value and does not start the calculation again.
    values.assign(FCalcFieldCount, Null());
    if (OnCalcFields) {
        // Makes field reads in the handler go to this row. Both settings are put back on leaving,
        // also when the handler throws.
        TRestorer<TRowView> readRow(FOverrideRow, Row);
        TRestorer<TDataSetState> state(FState, dsCalcFields);
        OnCalcFields(this);
    }
    // Looked up again, as the handler may have changed the map in the meantime.
    return FCalcValues[CalcKey(Row)];
}

void TDataSet::SetFieldData(TField* Field, const Variant& Value)
{
    // Inside OnCalcFields a calculated field may be written, and its value goes to the row under
    // calculation. In the edit and insert states the same write raises an error further down.
    if (FState == dsCalcFields && Field->FCalcSlot >= 0) {
        FCalcValues[CalcKey(FOverrideRow)][Field->FCalcSlot] = Value;
        return;
    }
    if (!IsWriteState(FState))
        DatabaseError(SNotEditing, this);
    if (Field->IsCalculated() || Field->GetReadOnly())
        DatabaseError(Format(SFieldReadOnly, {Field->GetDisplayLabel()}), this);
    Integer column = Field->FFieldNo - 1;
    FEditValues[column] = Value;
    // Values calculated from the old field value no longer hold and are worked out again on the
    // next read.
    FCalcValues.erase(EditBufferKey);
    FChanged[column] = true;
    FModified = true;
    // Sent last, so that a control that reads the field in response finds the new value.
    DataEvent(deFieldChange, reinterpret_cast<NativeInt>(Field));
}

// ---------------------------------------------------------------------------
// Rows, positions and filtering

TRowView TDataSet::CurrentRow() const
{
    return FCurrent >= 0 && FCurrent < Integer(FView.size()) ? FView[FCurrent] : TRowView();
}

// FActive is the row that reading uses and can differ from the cursor, FCurrent, until
// UpdateCursorPos brings the two together.
TRowView TDataSet::ActiveRow() const
{
    return FActive >= 0 && FActive < Integer(FView.size()) ? FView[FActive] : TRowView();
}

// The positions of the rows by Id, made again after a change of the view
// that moves rows, so that bookmarks compare in constant time. A row being
// inserted has no position until it is posted.
Integer TDataSet::IndexOfRow(Int64 Id) const
{
    if (!FViewIndexValid) {
        // The pending row is left out because its Id of 0 is only a placeholder. Should two rows
        // share an Id, emplace keeps the first.
        const TRowView pending = FState == dsInsert ? FNewRow.View() : TRowView();
        FViewIndex.clear();
        FViewIndex.reserve(FView.size());
        for (size_t i = 0; i < FView.size(); ++i)
            if (!(FView[i] == pending))
                FViewIndex.emplace(FView[i].Id(), Integer(i));
        FViewIndexValid = true;
    }
    const auto it = FViewIndex.find(Id);
    return it == FViewIndex.end() ? -1 : it->second;
}

bool TDataSet::IsSequenced() const
{
    // Filtered being switched on is not enough: with neither an expression nor a handler, all rows
    // are shown.
    return !(FFiltered && (FFilterExpr || OnFilterRecord));
}

TFilterFieldReader TDataSet::FilterReader() const
{
    // Fields are looked up once here and then read by slot for row after row. An unknown name
    // raises an error only when the expression reads it. The reader uses FFilterExpr and the
    // fields, so it must not outlive them.
    std::vector<TField*> fields;
    if (FFilterExpr)
        for (const String& name : FFilterExpr->FieldNames())
            fields.push_back(FindField(name));
    return [this, fields = std::move(fields)](int Slot) {
        const TField* field = fields[size_t(Slot)];
        return FilterValueOf(field ? field : FieldByName(FFilterExpr->FieldNames()[size_t(Slot)]));
    };
}

// A stored text that is not empty is no null: its bytes are compared as
// they lie in the row.
TFilterValue TDataSet::FilterValueOf(const TField* Field) const
{
    switch (Field->GetDataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftAutoInc:
    case ftLargeint:
        return Field->IsNull() ? TFilterValue::Null() : TFilterValue::FromNumber(Field->GetAsFloat());
    default:
        break;
    }
    std::string_view text;
    // An empty text is left to the last line, where IsNull decides whether it counts as null.
    if (const TRowView row = StoredRowOf(Field); row && row.Utf8(Field->FFieldNo - 1, text) && !text.empty())
        return TFilterValue::FromUtf8(text);
    return Field->IsNull() ? TFilterValue::Null() : TFilterValue::FromText(Field->GetAsString());
}

bool TDataSet::RowPassesFilter(TRowView Row, const TFilterFieldReader& Read)
{
    if (IsSequenced())
        return true;
    TRestorer<TRowView> readRow(FOverrideRow, Row);
    TRestorer<TDataSetState> state(FState, dsFilter);
    bool accept = true;
    if (FFilterExpr)
        accept = FFilterExpr->Matches(Read, FFilterOptions.Contains(foCaseInsensitive));
    // The handler is asked only about rows the expression has let through, and accept is true when
    // it is called.
    if (accept && OnFilterRecord)
        OnFilterRecord(this, accept);
    return accept;
}

void TDataSet::RebuildView()
{
    if (IsSequenced()) {
        // FRows holds rows only while a filter is in force, so moving it back brings the hidden
        // rows into view in their old order without reading the source. The clear below makes sure
        // FRows is empty after the move.
        if (!FRows.empty())
            FView = std::move(FRows);
        FRows.clear();
    } else {
        // When one filter follows another FRows already holds all rows; FView would hold only
        // those that passed the last one.
        if (FRows.empty())
            FRows = std::move(FView);
        FView.clear();
        const TFilterFieldReader read = FilterReader();
        for (TRowView row : FRows)
            if (RowPassesFilter(row, read))
                FView.push_back(row);
    }
    FViewIndexValid = false;
}

void TDataSet::SetCurrent(Integer ViewIndex)
{
    FCurrent = FActive = ViewIndex;
}

void TDataSet::MoveTo(Integer ViewIndex, bool Scrolled)
{
    Fire(BeforeScroll);
    // Taken before the cursor moves and sent along with the event, so that links know how far to
    // scroll.
    Integer distance = ViewIndex - FCurrent;
    SetCurrent(ViewIndex);
    FBof = FEof = false;
    DataEvent(Scrolled ? deDataSetScroll : deDataSetChange, distance);
    Fire(AfterScroll);
}

void TDataSet::First()
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    SetCurrent(FView.empty() ? -1 : 0);
    FBof = true;
    FEof = FView.empty();
    DataEvent(deDataSetChange, 0);
    Fire(AfterScroll);
}

void TDataSet::Last()
{
    CheckBrowseMode();
    Fire(BeforeScroll);
    SetCurrent(Integer(FView.size()) - 1);
    FEof = true;
    FBof = FView.empty();
    DataEvent(deDataSetChange, 0);
    Fire(AfterScroll);
}

// Moves as far as it can and returns the rows moved. At index 8 of ten rows, a distance of 5 goes
// to index 9, returns 1 and sets FEof, because fewer rows were moved than asked.
Integer TDataSet::MoveBy(Integer Distance)
{
    CheckBrowseMode();
    if (Distance == 0 || (Distance > 0 && FEof) || (Distance < 0 && FBof))
        return 0;
    Fire(BeforeScroll);
    Integer target = std::clamp(FCurrent + Distance, 0, std::max(Integer(FView.size()) - 1, 0));
    Integer moved = FView.empty() ? 0 : target - FCurrent;
    FBof = Distance < 0 && moved != Distance;
    FEof = Distance > 0 && moved != Distance;
    // Already on the edge row: the flag is set but the cursor stays. This is how a loop that steps
    // until the end stops after the last row and not on it.
    if (moved == 0)
        return 0;
    SetCurrent(target);
    DataEvent(deDataSetScroll, moved);
    Fire(AfterScroll);
    return moved;
}

Integer TDataSet::GetRecNo() const
{
    if (FActive < 0)
        return -1;
    if (FState == dsInsert) {
        if (FActive == FCurrent)
            return -1;
        // Rows below the pending one keep the numbers they had: with the pending row at index 2,
        // the row at index 3 is still number 3.
        if (FActive > FCurrent)
            return FActive;
    }
    return FActive + 1;
}

void TDataSet::SetRecNo(Integer Value)
{
    CheckBrowseMode();
    Integer target = std::clamp(Value, 1, GetRecordCount()) - 1;
    if (target >= 0 && target != FCurrent)
        MoveTo(target, true);
}

Integer TDataSet::GetRecordCount() const
{
    CheckActive();
    // The pending row is in the view but is not counted until it is posted; IsEmpty, in contrast,
    // does count it.
    return Integer(FView.size()) - (FState == dsInsert ? 1 : 0);
}

bool TDataSet::IsEmpty() const
{
    return FView.empty();
}

// ---------------------------------------------------------------------------
// Bookmarks

TBookmark TDataSet::GetBookmark() const
{
    // While a record filter runs, the record under test.
    if (FState == dsFilter && FOverrideRow)
        return BookmarkOfId(FOverrideRow.Id());
    const TRowView row = ActiveRow();
    if (!row || (FState == dsInsert && FActive == FCurrent))
        return TBookmark();
    return BookmarkOfId(row.Id());
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark)
{
    // Comes before the search, since posting a pending edit can add or remove rows and so change
    // positions.
    CheckBrowseMode();
    Int64 id = 0;
    Integer index = IdOfBookmark(Bookmark, id) ? IndexOfRow(id) : -1;
    // A row that the filter hides has no position and raises the error just as a deleted one does.
    if (index < 0)
        DatabaseError(SRecordNotFound, this);
    MoveTo(index, true);
}

bool TDataSet::BookmarkValid(const TBookmark& Bookmark) const
{
    Int64 id = 0;
    return GetActive() && IdOfBookmark(Bookmark, id) && IndexOfRow(id) >= 0;
}

Integer TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const
{
    auto position = [this](const TBookmark& bookmark) {
        Int64 id = 0;
        return IdOfBookmark(bookmark, id) ? IndexOfRow(id) : -1;
    };
    if (Bookmark1 == Bookmark2)
        return 0;
    // A bookmark without a row has position -1 and sorts before those that have one; two different
    // ones without rows compare as equal.
    Integer a = position(Bookmark1), b = position(Bookmark2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Editing

void TDataSet::CheckCanModify() const
{
    if (!CanModify())
        DatabaseError(SDataSetReadOnly, const_cast<TDataSet*>(this));
}

void TDataSet::Edit()
{
    if (IsWriteState(FState))
        return;
    CheckActive();
    // There is nothing to edit in an empty dataset, so a new record is begun instead.
    if (FView.empty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeEdit);
    FEditedRow = CurrentRow(); // no copy: its unchanged values are read as stored
    ClearEditBuffer(FEditValues, FChanged, FColumns.size());
    FActive = FCurrent;
    SetState(dsEdit);
    DataEvent(deRecordChange, 0);
    Fire(AfterEdit);
}

void TDataSet::Insert()
{
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    FNewRow = NewRow();
    FEditedRow = FNewRow.View();
    // The new row goes in front of the current one. In an empty dataset FCurrent is -1, which
    // becomes 0.
    Integer at = std::max(FCurrent, 0);
    // The view only points at the new row; FNewRow owns its block until Post replaces it or the
    // edit is dropped.
    FView.insert(FView.begin() + at, FEditedRow);
    FViewIndexValid = false;
    ClearEditBuffer(FEditValues, FChanged, FColumns.size());
    SetCurrent(at);
    FBof = FEof = false;
    SetState(dsInsert);
    if (OnNewRecord)
        OnNewRecord(this);
    // Values set by OnNewRecord do not count as a change by the user, so CheckBrowseMode cancels a
    // record nobody touched. Their FChanged flags stay, so they are written if the record is
    // posted.
    FModified = false;
    DataEvent(deDataSetChange, 0);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TDataSet::Append()
{
    CheckBrowseMode();
    CheckCanModify();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    FNewRow = NewRow();
    FEditedRow = FNewRow.View();
    FView.push_back(FEditedRow); // moves no other row: the index stays
    ClearEditBuffer(FEditValues, FChanged, FColumns.size());
    SetCurrent(Integer(FView.size()) - 1);
    FBof = false;
    FEof = true;
    SetState(dsInsert);
    if (OnNewRecord)
        OnNewRecord(this);
    FModified = false;
    DataEvent(deDataSetChange, 0);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TDataSet::CheckRequiredFields() const
{
    for (TField* field : FFields.FList)
        if (field->GetRequired() && !field->IsCalculated() && field->IsNull())
            DatabaseError(Format(SFieldRequired, {field->GetDisplayLabel()}), const_cast<TDataSet*>(this));
}

void TDataSet::Post()
{
    // Controls hand over what they hold first, BeforePost may then still set values, and only
    // after that are required fields checked.
    UpdateRecord();
    DataEvent(deCheckBrowseMode, 0);
    Fire(BeforePost);
    CheckRequiredFields();
    bool inserting = FState == dsInsert;
    const TRowView edited = FEditedRow;
    const unsigned char* cell = edited.FirstCell();
    // Builds the whole row by taking each column from the edit buffer when it was changed and from
    // the stored cell otherwise. The cell pointer has to advance for changed columns too.
    for (size_t column = 0; column < FColumns.size(); ++column, cell = TRowView::NextCell(cell)) {
        if (FChanged[column])
            FRowBuilder.Add(FEditValues[column]);
        else
            FRowBuilder.AddCell(cell);
    }
    Int64 id = edited.Id();
    TRowValues row = FRowBuilder.FinishRow(id);
    // The source is written before any row in memory changes, so a refusal leaves the stored rows
    // as they were.
    PostToSource(id, row, inserting);
    if (id != row.View().Id()) // a new row's Id from the source
        row = CopyOfRow(row.View(), id);
    if (inserting)
        PlaceInsertedRow(id, row);
    else
        ReplaceCurrentRow(row);
    // Only now may the pending row's block be freed, as its place in the view has been taken by
    // the posted one.
    DropEditRow();
    FActive = FCurrent;
    SetState(dsBrowse);
    // A posted row may no longer pass the filter. It leaves the view but stays in the dataset, and
    // the cursor falls on the row after it.
    if (!IsSequenced() && !RowPassesFilter(CurrentRow(), FilterReader())) {
        // Matters for a row inserted into an empty filtered dataset: FRows is still empty then,
        // and the erase below would lose the only reference to the row.
        KeepAllRows();
        FView.erase(FView.begin() + FCurrent);
        FViewIndexValid = false;
        SetCurrent(std::min(FCurrent, Integer(FView.size()) - 1));
    }
    FBof = FEof = FView.empty();
    DataEvent(deDataSetChange, 0);
    Fire(AfterPost);
}

// A row the source refuses is cancelled: nothing stays pending that a
// later move would post again behind the caller's back. The caller keeps
// what it meant to write, so a retry writes it once.
void TDataSet::PostToSource(Int64& Id, const TRowValues& Row, bool Inserting)
{
    try {
        // Passes FChanged along, so that the source can write just the changed columns.
        InternalPost(Id, Row, Inserting, FChanged);
    } catch (...) {
        Cancel();
        throw;
    }
}

// The posted new row takes the place of the pending one.
void TDataSet::PlaceInsertedRow(Int64 Id, TRowValues& Row)
{
    const TRowView posted(Row.Release()); // the dataset's own from here
    FView[FCurrent] = posted;
    // A row appended at the end takes its place in the index; a row
    // inserted before others moves them.
    if (FViewIndexValid && FCurrent == Integer(FView.size()) - 1)
        FViewIndex.emplace(Id, FCurrent);
    else
        FViewIndexValid = false;
    if (!FRows.empty()) {
        // The place among all rows is right before the next visible row. With a, new, c in view
        // and a, x, c in FRows, the result is a, x, new, c.
        const TRowView next = FCurrent + 1 < Integer(FView.size()) ? FView[FCurrent + 1] : TRowView();
        // An appended row needs no search for its place.
        FRows.insert(next ? std::find(FRows.begin(), FRows.end(), next) : FRows.end(), posted);
    }
}

// The posted row replaces the current one: written over its block when that
// is the dataset's own and large enough, so that a walk that posts row
// after row takes no new block for each; else in a block of its own.
void TDataSet::ReplaceCurrentRow(TRowValues& Row)
{
    const TRowView replaced = FView[FCurrent];
    // The block keeps its address, so the entries in both lists stay right, but the calculated
    // values kept under that address are out of date.
    if (Row.WriteOver(replaced)) {
        FCalcValues.erase(replaced.Block());
        return;
    }
    const TRowView posted(Row.Release());
    FView[FCurrent] = posted;
    if (!FRows.empty())
        *std::find(FRows.begin(), FRows.end(), replaced) = posted;
    // Freed last, when neither list refers to the old block any more.
    FreeRow(replaced);
}

void TDataSet::RemovePendingRow()
{
    if (FCurrent != Integer(FView.size()) - 1)
        FViewIndexValid = false; // the rows after it move
    // Frees nothing, as the block belongs to FNewRow. After an Insert the cursor lands on the row
    // that was current before it, after an Append on the last row.
    FView.erase(FView.begin() + FCurrent);
    SetCurrent(std::min(FCurrent, Integer(FView.size()) - 1));
}

void TDataSet::Cancel()
{
    if (!IsWriteState(FState))
        return;
    DataEvent(deCheckBrowseMode, 0);
    Fire(BeforeCancel);
    if (FState == dsInsert)
        RemovePendingRow();
    DropEditRow();
    FActive = FCurrent;
    SetState(dsBrowse);
    FBof = FEof = FView.empty();
    DataEvent(deDataSetChange, 0);
    Fire(AfterCancel);
}

void TDataSet::Delete()
{
    CheckActive();
    // The row being inserted is not in the source yet, so deleting it means cancelling it.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FView.empty())
        DatabaseError(SDataSetEmpty, this);
    CheckCanModify();
    DataEvent(deCheckBrowseMode, 0);
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    const TRowView row = CurrentRow();
    // Comes before any change in memory: if the source raises an error, the row stays in the
    // dataset.
    InternalDelete(row.Id());
    // Changes to a row under edit are thrown away with it and not posted first.
    DropEditRow();
    if (!FRows.empty())
        FRows.erase(std::find(FRows.begin(), FRows.end(), row));
    FView.erase(FView.begin() + FCurrent);
    FViewIndexValid = false;
    // Must follow both erases, because the lists hold pointers to the row's block.
    FreeRow(row);
    SetCurrent(std::min(FCurrent, Integer(FView.size()) - 1));
    SetState(dsBrowse);
    FBof = FEof = FView.empty();
    DataEvent(deDataSetChange, 0);
    Fire(AfterDelete);
    Fire(AfterScroll);
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    ReloadRows();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode, 0);
    if (IsWriteState(FState)) {
        // Lets controls store text still being typed, which can set FModified and so decide
        // between posting and cancelling.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::UpdateCursorPos()
{
    // While a record is being written the cursor has to stay on it, since Post puts the row at
    // FCurrent.
    if (IsWriteState(FState) || FActive < 0 || FActive >= Integer(FView.size()))
        return;
    FCurrent = FActive;
}

void TDataSet::UpdateRecord()
{
    if (!IsWriteState(FState))
        DatabaseError(SNotEditing, this);
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::SetState(TDataSetState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    // Entering a new state clears the modified mark. The calculating and filtering states are set
    // directly on FState instead, so they send no event and keep the mark.
    FModified = false;
    DataEvent(deUpdateState, 0);
}

// ---------------------------------------------------------------------------
// Searching

bool TDataSet::RowMatches(TRowView Row, const std::vector<TField*>& Fields, const Variant& Values,
                          TLocateOptions Options)
{
    TRestorer<TRowView> readRow(FOverrideRow, Row);
    // Compares the values as stored, so unposted changes do not affect the search.
    TRestorer<bool> stored(FReadingStored, true);
    Integer low = Fields.size() > 1 ? VarArrayLowBound(Values, 1) : 0;
    for (size_t i = 0; i < Fields.size(); ++i) {
        Variant wanted = Fields.size() > 1 ? VarArrayGet(Values, low + Integer(i)) : Values;
        TField* field = Fields[i];
        // A null or empty key matches only a null field, and a null field matches nothing else.
        if (VarIsNull(wanted) || VarIsEmpty(wanted) || field->IsNull()) {
            if (!(field->IsNull() && (VarIsNull(wanted) || VarIsEmpty(wanted))))
                return false;
            continue;
        }
        // Compared as text when either side is text, so the key 5 finds a text field holding "5".
        // With loPartialKey the key "Ab" finds "Abc".
        if (VarIsStr(wanted) || dynamic_cast<TStringField*>(field)) {
            Qt::CaseSensitivity cs = Options.Contains(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            String have = field->GetAsString();
            String want = VarToStr(wanted);
            bool same = Options.Contains(loPartialKey) ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
            if (!same)
                return false;
            continue;
        }
        try {
            if (VarCompareValue(field->GetAsVariant(), wanted) != vrEqual)
                return false;
        } catch (const Exception&) {
            // Values that cannot be compared count as different, and the search goes on.
            return false;
        }
    }
    return true;
}

Integer TDataSet::FindRow(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
    CheckActive();
    std::vector<TField*> fields;
    GetFieldList(fields, KeyFields);
    const TRowView pending = FState == dsInsert ? FNewRow.View() : TRowView();
    // Searches the view from the top and gives the first match. Rows hidden by the filter are not
    // found, and the pending row is skipped.
    for (size_t i = 0; i < FView.size(); ++i)
        if (!(FView[i] == pending) && RowMatches(FView[i], fields, KeyValues, Options))
            return Integer(i);
    return -1;
}

bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options)
{
    CheckBrowseMode();
    Integer index = FindRow(KeyFields, KeyValues, Options);
    // The cursor stays where it was when nothing matches, though a pending edit has already been
    // posted or cancelled.
    if (index < 0)
        return false;
    MoveTo(index, true);
    return true;
}

Variant TDataSet::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields)
{
    Integer index = FindRow(KeyFields, KeyValues, TLocateOptions());
    if (index < 0)
        return Null();
    // Reads from the found row without moving the cursor or sending any event, so a lookup does
    // not disturb a record under edit.
    TRestorer<TRowView> readRow(FOverrideRow, FView[index]);
    TRestorer<bool> stored(FReadingStored, true);
    return GetFieldValues(ResultFields);
}

// ---------------------------------------------------------------------------
// Filtering

void TDataSet::SetFilter(const String& Value)
{
    std::unique_ptr<TFilterExpression> expr;
    // Built before anything is stored, so a text the parser refuses leaves the old filter in
    // force.
    if (!Value.trimmed().isEmpty())
        expr = std::make_unique<TFilterExpression>(Value);
    FFilterText = Value;
    FFilterExpr = std::move(expr);
    if (GetActive() && FFiltered) {
        CheckBrowseMode();
        RebuildView();
        First();
    }
}

void TDataSet::SetFiltered(bool Value)
{
    if (Value == FFiltered)
        return;
    if (GetActive())
        CheckBrowseMode();
    FFiltered = Value;
    if (GetActive()) {
        RebuildView();
        First();
    }
}

void TDataSet::SetFilterOptions(TFilterOptions Value)
{
    FFilterOptions = Value;
    if (GetActive() && FFiltered) {
        CheckBrowseMode();
        RebuildView();
        First();
    }
}

bool TDataSet::IsLinkedTo(TDataSource* DataSource) const
{
    // Follows the chain from a source to its dataset and on to that dataset's own source. True
    // means that linking this dataset to the source would close a circle.
    while (DataSource && DataSource->GetDataSet()) {
        if (DataSource->GetDataSet() == this)
            return true;
        DataSource = DataSource->GetDataSet()->GetDataSource();
    }
    return false;
}

// ---------------------------------------------------------------------------
// Notifying data sources

void TDataSet::DataEvent(TDataEvent Event, NativeInt Info)
{
    if (ControlsDisabled())
        return;
    // A source freed by an earlier one's links is skipped.
    for (TDataSource* source : std::vector<TDataSource*>(FDataSources))
        if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
            source->DataEvent(Event, Info);
}

void TDataSet::DisableControls()
{
    if (FDisableCount == 0) {
        // Sent before the count goes up, because DataEvent passes nothing on while controls are
        // disabled.
        DataEvent(deDisabledStateChange, false);
        FDisableState = FState;
    }
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    // Only the call that matches the first DisableControls goes on, and one without a partner does
    // nothing.
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    DataEvent(deDisabledStateChange, true);
    // Events in between were dropped, not stored. The links are told once of a changed state and
    // then to read everything again.
    if (FDisableState != FState)
        DataEvent(deUpdateState, 0);
    if (FState != dsInactive)
        DataEvent(deDataSetChange, 0);
}

void TDataSet::AddDataSource(TDataSource* Source)
{
    FDataSources.push_back(Source);
}

void TDataSet::RemoveDataSource(TDataSource* Source)
{
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source), FDataSources.end());
}
