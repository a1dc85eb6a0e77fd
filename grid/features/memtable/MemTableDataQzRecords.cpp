// Records of an in-memory table and the list that owns them.
#include "MemTableDataQz.h"

#include "Cleanup.h"

#include <memory>

namespace {
// Holds table rows as vectors of Variants and carries them through editing, posting, deletion and
// streaming. A record keeps its current values, a copy from before the running edit and, with
// cached updates, the values from before its first pending change. The list owns its records, and
// each change sends Notify codes before and after it, first to the indexes and then to the
// container. With cached updates on, changed records collect in FCachedList; otherwise interested
// consumers see each change at once through a one-record shadow table. FIndex must match a
// record's place in FRecords, so insertions and removals renumber what follows.
const char* const SListIndexError = "List index out of bounds (%d)";
} // namespace

// ---------------------------------------------------------------------------
// TMemoryRecordQz

TMemoryRecordQz::TMemoryRecordQz(TRecordsListQz* RecordsList, TMTDataStructQz* DataStruct, Integer ID)
    : FDataValues(std::size_t(DataStruct ? DataStruct->GetFieldCount() : 0), Null()),
      FID(ID),
      FRecordsList(RecordsList),
      FDataStruct(DataStruct)
{
}

// Refuses to delete a record that one of the lists still points to. MoveToDeleted leaves FIndex
// set, so records in FDeletedList come under this check too, while a record with a negative FIndex
// is deleted straight away.
void TMemoryRecordQz::Free()
{
    if (FIndex >= 0 && FRecordsList) {
        const auto holds = [this](const std::vector<TMemoryRecordQz*>& list) {
            return std::find(list.begin(), list.end(), this) != list.end();
        };
        if (holds(FRecordsList->FDeletedList))
            throw Exception(QStringLiteral("Can not delete Record if it present in DeletedList."));
        if (holds(FRecordsList->FCachedList))
            throw Exception(QStringLiteral("Can not delete Record if it present in CachedUpdate pending list."));
        if (holds(FRecordsList->FRecords))
            throw Exception(QStringLiteral("Can not delete Record if it present in active list."));
    }
    delete this;
}

// Edits are written into FDataValues, and FEditValues holds the copy from before them. Take a
// value loaded as 5, posted as 7 with cached updates and now being edited to 9: rvkOldest and
// rvkOriginal give 5, rvkBeforeEdit gives 7 and rvkCurrent gives 9. Without old values, rvkOldest
// falls back to the edit copy but rvkOriginal to the current value. An unknown kind gives null,
// which GetValue turns into Unassigned and SetValue ignores.
const TRecDataValues* TMemoryRecordQz::ValuesOfKind(Integer Kind) const
{
    switch (Kind) {
    case rvkOld:
        if (FOldValues.empty())
            throw Exception(QStringLiteral("TMemoryRecordQz.GetDataValues: Old values is not accessible."));
        return &FOldValues;
    case rvkBeforeEdit:
        return FEditState == resEdit ? &FEditValues : &FDataValues;
    case rvkEditCurrent:
        if (FEditValues.empty())
            throw Exception(QStringLiteral("TMemoryRecordQz.GetDataValues: Edit values is not accessible."));
        return &FDataValues;
    case rvkCurrent:
        return &FDataValues;
    case rvkOldest:
        return !FOldValues.empty() ? &FOldValues : !FEditValues.empty() ? &FEditValues : &FDataValues;
    case rvkOriginal:
        return !FOldValues.empty() ? &FOldValues : &FDataValues;
    default:
        return nullptr;
    }
}

void TMemoryRecordQz::CheckPosition(Integer Position) const
{
    if (Position < 0 || Position >= FDataStruct->GetFieldCount())
        throw EListError(Format(QString::fromLatin1(SListIndexError), {Position}));
}

Variant TMemoryRecordQz::GetValue(Integer Position, Integer Kind) const
{
    CheckPosition(Position);
    const TRecDataValues* values = ValuesOfKind(Kind);
    return values ? values->at(std::size_t(Position)) : Unassigned();
}

// Writes to the chosen values without telling anyone. Indexes read keys only on notifications, so
// an indexed value of an attached record should change between Edit and Post; otherwise the index
// keeps the old key and cannot find the item later.
void TMemoryRecordQz::SetValue(Integer Position, Integer Kind, const Variant& Value)
{
    CheckPosition(Position);
    auto* values = const_cast<TRecDataValues*>(ValuesOfKind(Kind));
    if (!values)
        return;
    // The value takes the field's own type before it is stored.
    values->at(std::size_t(Position)) =
        ConvertValueToVarTypeQz(Value, FDataStruct->GetField(Position)->GetValueVarType());
}

Variant TMemoryRecordQz::GetValues(const String& FieldNames, Integer Kind) const
{
    // Called only for its exception: missing old values are reported before any problem with the
    // field names.
    if (Kind == rvkOld)
        ValuesOfKind(Kind);
    // Names such as A;B give an array Variant with the values in that order, while a single name
    // gives the plain value. Index keys are made here, so this also decides their shape.
    if (FieldNames.contains(u';')) {
        std::vector<TMTDataFieldQz*> fields;
        FDataStruct->GetFieldList(&fields, FieldNames);
        std::vector<Variant> values;
        values.reserve(fields.size());
        for (TMTDataFieldQz* field : fields)
            values.push_back(GetValue(FDataStruct->IndexOf(field), Kind));
        return VarArrayOf(values);
    }
    const Integer position = FDataStruct->IndexOfFieldName(FieldNames);
    if (position < 0)
        DatabaseError(Format(QString::fromLatin1(SFieldNotFound), {FieldNames}));
    return GetValue(position, Kind);
}

void TMemoryRecordQz::Edit()
{
    // A second Edit does nothing, so the copy from before the first one survives. A new record
    // stays new.
    if (FEditState != resBrowse)
        return;
    FEditState = resEdit;
    FEditValues = FDataValues;
}

void TMemoryRecordQz::Post()
{
    if (FEditState == resBrowse)
        DatabaseError(QString::fromLatin1(SNotEditing));
    if (FEditState == resNew) {
        FRecordsList->AddRecord(this);
        return;
    }
    TRecordsListQz* list = FRecordsList;
    // Must come while FEditValues is still filled, because the indexes read the old key from it. A
    // unique index may raise here, and the record then remains in its edit state.
    list->Notify(this, FIndex, rlnBeforePost);
    if (list->FCachedUpdates) {
        if (FUpdateStatus == rusUnchanged)
            FUpdateStatus = rusModified;
        list->TakeCachedSlot(this);
        // Only the first post of an unchanged record saves old values; later ones keep them, so
        // they show the state before all pending changes. An inserted record has status
        // rusInserted and gets none.
        if (FUpdateStatus == rusModified && FOldValues.empty())
            FOldValues = FEditValues;
        FEditValues.clear();
    } else {
        // The shadow copy takes its old values from FEditValues, so these are cleared afterwards.
        // Consumers may alter the current values, which is why rlnPosted, where the indexes read
        // the new key, comes last.
        list->NotifyConsumersOfChange(this, TRecordsListQz::TChangeKind::Modification);
        FEditValues.clear();
    }
    FEditState = resBrowse;
    list->Notify(this, FIndex, rlnPosted);
}

void TMemoryRecordQz::ReadValues(TReader* Reader)
{
    Reader->ReadListBegin();
    for (Integer i = 0; i < FDataStruct->GetFieldCount(); ++i) {
        // Values are matched to fields by position alone, so a list that ends early is an error
        // rather than a partly filled record.
        if (Reader->EndOfList())
            throw EReadError(QStringLiteral("Invalid property value"));
        FDataStruct->GetField(i)->ReadValue(FDataValues.at(std::size_t(i)), Reader);
    }
    Reader->ReadListEnd();
}

void TMemoryRecordQz::WriteValues(TWriter* Writer) const
{
    Writer->WriteListBegin();
    for (Integer i = 0; i < FDataStruct->GetFieldCount(); ++i)
        FDataStruct->GetField(i)->WriteValue(FDataValues.at(std::size_t(i)), Writer);
    Writer->WriteListEnd();
}

// ---------------------------------------------------------------------------
// TRecordsListQz

TRecordsListQz::TRecordsListQz(TComponent* Container) : TComponent(nullptr), FIndexes(new TMTIndexesQz(this))
{
    if (Container && !ObjectCast<TMemTableDataQz>(Container)) {
        // The destructor does not run when a constructor throws, so the indexes are freed by hand.
        delete FIndexes;
        throw Exception(Container->ClassName());
    }
    FContainer = ObjectCast<TMemTableDataQz>(Container);
}

TRecordsListQz::~TRecordsListQz()
{
    // FreeAll clears the items of each index and so needs FIndexes alive.
    FreeAll();
    delete FIndexes;
}

TMemoryRecordQz* TRecordsListQz::GetRecord(Integer Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError(Format(QString::fromLatin1(SListIndexError), {Index}));
    return FRecords[std::size_t(Index)];
}

// DropCachedSlot leaves null slots in FCachedList, so its size alone does not show whether changes
// are pending.
bool TRecordsListQz::HoldsRecords() const
{
    return !FRecords.empty() || !FDeletedList.empty() ||
           std::any_of(FCachedList.begin(), FCachedList.end(), [](TMemoryRecordQz* r) { return r != nullptr; });
}

// The record is not in the list yet, and the caller must free it if it is never inserted. Each
// call uses up an ID, even for a record that is later discarded.
TMemoryRecordQz* TRecordsListQz::NewRecord()
{
    TMTDataStructQz* structure = FContainer ? FContainer->GetDataStruct() : nullptr;
    return new TMemoryRecordQz(this, structure, FNextID++);
}

// A record that already has a slot keeps it, so pending changes stay in the order in which the
// records were first changed.
void TRecordsListQz::TakeCachedSlot(TMemoryRecordQz* Record)
{
    if (Record->FCachedIndex >= 0)
        return;
    Record->FCachedIndex = Integer(FCachedList.size());
    FCachedList.push_back(Record);
}

void TRecordsListQz::DropCachedSlot(TMemoryRecordQz* Record)
{
    if (Record->FCachedIndex < 0)
        return;
    // The slot is emptied, not erased, because other records remember their slots by number.
    // Dropping B from A, B, C leaves C at slot 2.
    FCachedList[std::size_t(Record->FCachedIndex)] = nullptr;
    Record->FCachedIndex = -1;
}

void TRecordsListQz::RenumberFrom(Integer Index)
{
    for (std::size_t i = std::size_t(Index); i < FRecords.size(); ++i)
        FRecords[i]->FIndex = Integer(i);
}

Integer TRecordsListQz::InsertRecord(TMemoryRecordQz* Record, Integer Index, bool NoInit, bool Append)
{
    if (Record->FRecordsList != this)
        throw Exception(QStringLiteral("Record.RecordsList is not the same."));
    if (Record->IsAttached())
        throw Exception(QStringLiteral("The record is already attached to RecordsList."));
    // Index may equal the count, which inserts at the end. With Append it is ignored, so
    // AppendLoadedRecord can pass -1.
    if (!Append && (Index < 0 || Index > GetCount()))
        throw EListError(Format(QString::fromLatin1(SListIndexError), {Index}));
    // Unique indexes may refuse the record here, before anything in the list has changed.
    Notify(Record, Append ? GetCount() : Index, rlnBeforeInsert);
    if (!NoInit && FContainer)
        FContainer->SetAutoIncValues(Record);
    // Consumers come before the record enters the list, so the values they leave are in place when
    // the indexes read the key at rlnInserted.
    if (!FCachedUpdates && !NoInit)
        NotifyConsumersOfChange(Record, TChangeKind::Insertion);
    Integer position;
    if (Append) {
        FRecords.push_back(Record);
        position = GetCount() - 1;
        Record->FIndex = position;
    } else {
        FRecords.insert(FRecords.begin() + Index, Record);
        position = Index;
        RenumberFrom(Index);
    }
    if (FCachedUpdates) {
        Record->FUpdateStatus = rusInserted;
        TakeCachedSlot(Record);
    } else {
        Record->FUpdateStatus = rusUnchanged;
    }
    Record->FEditState = resBrowse;
    Notify(Record, position, rlnInserted);
    return position;
}

Integer TRecordsListQz::AppendLoadedRecord(TMemoryRecordQz* Record)
{
    const bool cached = FCachedUpdates;
    // With caching off the record enters as rusUnchanged and takes no cached slot, so loading does
    // not look like a pending change. The guard restores the setting even when the insertion
    // raises.
    FCachedUpdates = false;
    auto restore = qScopeGuard([&] { FCachedUpdates = cached; });
    return InsertRecord(Record, -1, true, true);
}

void TRecordsListQz::DeleteRecord(Integer Index)
{
    TMemoryRecordQz* record = GetRecord(Index);
    if (FCachedUpdates) {
        switch (record->FUpdateStatus) {
        case rusDeleted:
            throw Exception(QStringLiteral("Can't MarkDel the Deleted record"));
        case rusUnchanged:
        case rusModified:
            // A modified record first goes back to rusUnchanged and gives up its slot, so the
            // deletion takes a new slot at the end of FCachedList. The record itself stays in
            // FRecords, only marked.
            CommitChange(record);
            record->FUpdateStatus = rusDeleted;
            TakeCachedSlot(record);
            Notify(record, Index, rlnMarkedDeleted);
            return;
        default:
            // An insertion that is still pending simply disappears. Its slot must be emptied,
            // since the record is freed below.
            DropCachedSlot(record);
        }
    }
    Notify(record, Index, rlnBeforeRemove);
    if (!FCachedUpdates)
        NotifyConsumersOfChange(record, TChangeKind::Deletion);
    FRecords.erase(FRecords.begin() + Index);
    record->FIndex = -1;
    RenumberFrom(Index);
    // The record is freed only after rlnRemoved, because the indexes read its key to find their
    // item. The guard frees it also when a listener raises.
    auto freeRecord = qScopeGuard([record] { delete record; });
    Notify(record, Index, rlnRemoved);
}

// Accepts the pending change: a record marked as deleted leaves the active list, and any other
// keeps its current values and forgets the old ones.
void TRecordsListQz::CommitChange(TMemoryRecordQz* Record)
{
    if (Record->FUpdateStatus == rusUnchanged)
        return;
    if (Record->FUpdateStatus == rusDeleted)
        MoveToDeleted(Record->FIndex);
    Record->FOldValues.clear();
    Record->FUpdateStatus = rusUnchanged;
    DropCachedSlot(Record);
}

void TRecordsListQz::MoveToDeleted(Integer Index)
{
    TMemoryRecordQz* record = GetRecord(Index);
    Notify(record, Index, rlnBeforeRemove);
    // The list still owns the record and frees it in FreeAll. Indexes that dropped its item at
    // rlnMarkedDeleted find none at rlnRemoved and only shift the positions behind it.
    FDeletedList.push_back(record);
    FRecords.erase(FRecords.begin() + Index);
    RenumberFrom(Index);
    Notify(record, Index, rlnRemoved);
}

void TRecordsListQz::FreeAll()
{
    // The lists are emptied before any record is deleted, so they never hold a dangling pointer.
    // FCachedList is only cleared, since its records are also in one of the other two lists.
    const std::vector<TMemoryRecordQz*> deleted = std::move(FDeletedList);
    const std::vector<TMemoryRecordQz*> records = std::move(FRecords);
    FDeletedList.clear();
    FCachedList.clear();
    FRecords.clear();
    for (Integer i = 0; i < FIndexes->GetCount(); ++i)
        FIndexes->GetIndex(i)->ClearItems();
    for (TMemoryRecordQz* record : deleted)
        delete record;
    for (TMemoryRecordQz* record : records)
        delete record;
}

void TRecordsListQz::Clear()
{
    FreeAll();
    Notify(nullptr, -1, rlnListChanged);
}

void TRecordsListQz::Notify(TMemoryRecordQz* Record, Integer Index, Integer Code)
{
    // Notifications sent under the lock are lost, not queued, and unique keys are not checked
    // meanwhile. EndUpdate makes up for them with a single rlnListChanged, on which enabled
    // indexes rebuild.
    if (FNotifyLock > 0)
        return;
    // Indexes go first, so the container finds them up to date, and a refused key never reaches
    // it.
    FIndexes->NotifyIndexes(Record, Index, Code);
    if (FContainer)
        FContainer->RecordsListNotification(Record, Index, Code);
}

void TRecordsListQz::RecordMoved(TMemoryRecordQz* Record, Integer FromIndex, Integer ToIndex)
{
    FIndexes->RecordMoved(Record, FromIndex, ToIndex);
    if (FContainer)
        FContainer->RecordMoved(Record, FromIndex, ToIndex);
}

void TRecordsListQz::EndUpdate()
{
    // Calls nest, and only the one that brings the lock to zero notifies. A surplus call is
    // ignored.
    if (FNotifyLock == 0)
        return;
    if (--FNotifyLock == 0)
        Notify(nullptr, -1, rlnListChanged);
}

bool TRecordsListQz::ConsumersWantChanges() const { return FContainer && FContainer->AnyConsumerWantsChanges(); }

// The consumers see the record as a one-record change set and may change
// its values there; what they leave comes back into the record.
void TRecordsListQz::NotifyConsumersOfChange(TMemoryRecordQz* Record, TChangeKind Kind)
{
    if (!ConsumersWantChanges())
        return;
    std::unique_ptr<TMemTableDataShadowQz> shadow(new TMemTableDataShadowQz(FContainer));
    TRecordsListQz* list = shadow->GetRecordsList();
    // Cached updates make the shadow list keep the status and old values of its record instead of
    // applying the change outright.
    list->SetCachedUpdates(true);
    const Integer count = Integer(Record->FDataValues.size());
    auto copyValues = [count](const TMemoryRecordQz* from, Integer kind, TMemoryRecordQz* to) {
        for (Integer i = 0; i < count; ++i)
            to->SetValue(i, rvkCurrent, from->GetValue(i, kind));
    };
    TMemoryRecordQz* copy = list->NewRecord();
    // Until the copy is attached, nobody else would free it. The guard is declared after shadow
    // and so runs before the shadow list goes away.
    auto freeUnattached = qScopeGuard([copy] {
        if (!copy->IsAttached())
            delete copy;
    });
    switch (Kind) {
    case TChangeKind::Modification:
        // The oldest values enter as a loaded record and the current ones are then posted over
        // them. For a change from 5 to 7 the copy ends as rusModified with old value 5 and current
        // value 7.
        copyValues(Record, rvkOldest, copy);
        list->AppendLoadedRecord(copy);
        copy->Edit();
        copyValues(Record, rvkCurrent, copy);
        copy->Post();
        break;
    case TChangeKind::Insertion:
        copyValues(Record, rvkCurrent, copy);
        copy->Post();
        break;
    case TChangeKind::Deletion:
        copyValues(Record, rvkOldest, copy);
        list->AppendLoadedRecord(copy);
        // The copy is unchanged and updates are cached, so it is only marked as deleted and stays
        // in the list for consumers to read.
        list->DeleteRecord(0);
        break;
    }
    FContainer->NotifyConsumersOfChange(shadow.get());
    if (Kind == TChangeKind::Deletion)
        return;
    // Runs before the caller sends rlnInserted or rlnPosted, so the indexes take their keys from
    // the values as consumers left them.
    for (Integer i = 0; i < count; ++i)
        Record->FDataValues[std::size_t(i)] = copy->FDataValues[std::size_t(i)];
}

// ---------------------------------------------------------------------------
// The "Data" property: the active records' values.

void TRecordsListQz::DefineProperties(TFiler* Filer)
{
    TComponent::DefineProperties(Filer);
    Filer->DefineProperty(
        QStringLiteral("Data"), [this](TReader* Reader) { ReadData(Reader); },
        [this](TWriter* Writer) { WriteData(Writer); }, IsDataStored(Filer));
}

QByteArray TRecordsListQz::DataBytes()
{
    TMemoryStream stream;
    TWriter writer(&stream);
    WriteData(&writer);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

bool TRecordsListQz::IsDataStored(TFiler* Filer)
{
    // A reader must always have the property defined, or stored data could not be loaded. The
    // tests below matter only for writing.
    if (!dynamic_cast<TWriter*>(Filer))
        return true;
    if (!Filer->GetAncestor())
        return GetCount() > 0;
    auto* ancestor = ObjectCast<TRecordsListQz>(Filer->GetAncestor());
    // With an ancestor of the same class, data is written only if it differs, judged by comparing
    // both lists in streamed form.
    return !ancestor || ancestor->ClassType() != ClassType() || ancestor->DataBytes() != DataBytes();
}

// Only current values are written, without status or old values, and ReadData brings each record
// back as rusUnchanged.
void TRecordsListQz::WriteData(TWriter* Writer)
{
    Writer->WriteListBegin();
    for (TMemoryRecordQz* record : FRecords)
        record->WriteValues(Writer);
    Writer->WriteListEnd();
}

void TRecordsListQz::ReadData(TReader* Reader)
{
    Clear();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) {
        // The pointer owns the record while its values are read, so a malformed stream does not
        // leak it. It lets go once the list has taken the record.
        std::unique_ptr<TMemoryRecordQz> record(NewRecord());
        record->ReadValues(Reader);
        AppendLoadedRecord(record.get());
        record.release();
    }
    Reader->ReadListEnd();
}
