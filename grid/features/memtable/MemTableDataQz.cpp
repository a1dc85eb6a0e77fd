// The in-memory table container: its generator, consumers, restructure
// mode and component stream; the shadow container; class registration.
#include "MemTableDataQz.h"

#include "Cleanup.h"

// ---------------------------------------------------------------------------
// TAutoIncrementQz

void TAutoIncrementQz::PublishProperties(TPropPublisher& p)
{
    p.Add("InitValue", &TAutoIncrementQz::GetInitValue, &TAutoIncrementQz::SetInitValue).Default(-1);
    p.Add("Step", &TAutoIncrementQz::GetStep, &TAutoIncrementQz::SetStep).Default(-1);
}

// Returns the current value and then steps. With a current value and a step of -1, three calls
// give -1, -2 and -3.
Integer TAutoIncrementQz::NextValue()
{
    const Integer value = FCurrentValue;
    FCurrentValue += FStep;
    return value;
}

void TAutoIncrementQz::SetInitValue(Integer Value)
{
    // Equal values mean the generator stands at its start, so the current value moves along; one
    // that has advanced keeps its position. Going from -1 to 100 sets a current -1 to 100 but
    // leaves a current -3 alone. The test must come before FInitValue is overwritten.
    if (FCurrentValue == FInitValue)
        FCurrentValue = Value;
    FInitValue = Value;
}

void TAutoIncrementQz::Assign(TPersistent* Source)
{
    auto* source = ObjectCast<TAutoIncrementQz>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Only the settings are copied, not how far the source has counted. Going through SetInitValue
    // lets a generator still at its start take the new one.
    FStep = source->FStep;
    SetInitValue(source->FInitValue);
}

// ---------------------------------------------------------------------------
// Consumers

TMemTableConsumerQz::~TMemTableConsumerQz()
{
    // Takes the consumer off the container's list, which would otherwise keep a pointer to a
    // destroyed object.
    if (FMemTableData)
        FMemTableData->RemoveConsumer(this);
}

void AttachConsumer(TMemTableConsumerQz* Consumer, TMemTableDataQz* Container)
{
    // Attaching to the present container does nothing, which keeps a consumer from being listed
    // twice. A null Container means detach.
    if (Consumer->FMemTableData == Container)
        return;
    // Sent while FMemTableData still points to the old container, so the consumer can let go of
    // its records. The closing rlnListChanged goes out only after the pointer is switched, when
    // the consumer sees the new container or null.
    Consumer->RecordsListChanged(nullptr, -1, rlnBeforeDetach);
    if (Consumer->FMemTableData)
        Consumer->FMemTableData->RemoveConsumer(Consumer);
    if (Container)
        Container->AddConsumer(Consumer);
    Consumer->FMemTableData = Container;
    Consumer->RecordsListChanged(nullptr, -1, rlnListChanged);
}

// ---------------------------------------------------------------------------
// TMemTableDataQz

TMemTableDataQz::TMemTableDataQz(TComponent* AOwner)
    : TComponent(AOwner),
      FAutoIncrement(new TAutoIncrementQz),
      FDataStruct(new TMTDataStructQz(this)),
      FRestructDataStruct(new TMTDataStructQz(nullptr)),
      FRecordsList(new TRecordsListQz(this))
{
    // ReadState matches these two names when a reader looks for an ancestor, so a change here must
    // be made there too.
    FDataStruct->SetName(QStringLiteral("DataStruct"));
    FRecordsList->SetName(QStringLiteral("RecordsList"));
}

TMemTableDataQz::~TMemTableDataQz()
{
    // Each pass removes the front consumer through RemoveConsumer, which is what ends the loop. It
    // runs before the deletes because consumers are notified while detaching and may still look at
    // the records and the structure.
    while (!FConsumers.empty())
        AttachConsumer(FConsumers.front(), nullptr);
    // The records go before the structure that describes them. Each of these two pointers is
    // cleared at once, so code run by the later deletes finds null rather than a freed object.
    delete FRecordsList;
    FRecordsList = nullptr;
    delete FDataStruct;
    FDataStruct = nullptr;
    delete FRestructDataStruct;
    delete FAutoIncrement;
}

void TMemTableDataQz::RemoveConsumer(TMemTableConsumerQz* Consumer) { std::erase(FConsumers, Consumer); }

bool TMemTableDataQz::AnyConsumerWantsChanges() const
{
    return std::any_of(FConsumers.begin(), FConsumers.end(),
                       [](TMemTableConsumerQz* c) { return bool(c->OnRecordChange); });
}

void TMemTableDataQz::NotifyConsumersOfChange(TMemTableDataShadowQz* Shadow)
{
    // Walks a copy of the list, since a handler may attach or detach consumers and so change
    // FConsumers during the loop. A consumer added meanwhile is first called at the next
    // notification.
    for (TMemTableConsumerQz* consumer : std::vector<TMemTableConsumerQz*>(FConsumers))
        if (consumer->OnRecordChange)
            consumer->OnRecordChange(Shadow);
}

void TMemTableDataQz::RecordsListNotification(TMemoryRecordQz* Record, Integer Index, Integer Code)
{
    for (TMemTableConsumerQz* consumer : std::vector<TMemTableConsumerQz*>(FConsumers))
        consumer->RecordsListChanged(Record, Index, Code);
}

void TMemTableDataQz::RecordMoved(TMemoryRecordQz* Record, Integer FromIndex, Integer ToIndex)
{
    for (TMemTableConsumerQz* consumer : std::vector<TMemTableConsumerQz*>(FConsumers))
        consumer->RecordMoved(Record, FromIndex, ToIndex);
}

// All auto-increment fields of a record share one number, drawn at the first such field. If fields
// 0 and 3 qualify and the generator stands at -5 with step -1, both get -5 and the next record
// gets -6. A structure without such fields leaves the generator untouched.
void TMemTableDataQz::SetAutoIncValues(TMemoryRecordQz* Record)
{
    TMTDataStructQz* structure = GetDataStruct();
    bool taken = false;
    Integer value = 0;
    for (Integer i = 0; i < structure->GetFieldCount(); ++i) {
        TMTDataFieldQz* field = structure->GetField(i);
        if (field->GetDataType() != ftAutoInc && !field->GetAutoIncrement())
            continue;
        if (!taken) {
            value = FAutoIncrement->NextValue();
            taken = true;
        }
        Record->SetValue(i, rvkCurrent, Variant(value));
    }
}

void TMemTableDataQz::DataStructChanged()
{
    // The positions are rebuilt before the consumers are told, so nothing they call in response
    // works with those of the old structure.
    FAutoIncFieldIndexes.clear();
    for (Integer i = 0; i < FDataStruct->GetFieldCount(); ++i)
        if (FDataStruct->GetField(i)->GetDataType() == ftAutoInc)
            FAutoIncFieldIndexes.push_back(i);
    for (TMemTableConsumerQz* consumer : std::vector<TMemTableConsumerQz*>(FConsumers))
        consumer->DataStructChanged(this);
}

TMTDataStructQz* TMemTableDataQz::BeginRestruct()
{
    if (FRestructMode)
        throw Exception(QStringLiteral("MemTableData already in RestructMode."));
    // The flag is set only after the copy has succeeded, so a failing Assign does not leave the
    // container in restructure mode. The returned structure still belongs to the container: the
    // caller edits it, does not delete it, and finishes with EndRestruct or CancelRestruct.
    FRestructDataStruct->Assign(FDataStruct);
    FRestructMode = true;
    return FRestructDataStruct;
}

void TMemTableDataQz::CancelRestruct()
{
    // Edits were made to the copy alone, so dropping it is enough; the live structure and the
    // records need no undoing.
    FRestructMode = false;
    FRestructDataStruct->Clear();
}

// Applies the edited copy, converting the records; a failure leaves the
// records, the structure and the restructure mode as they were. Ending
// (rather than cancelling) is how a caller asks for the restructure, so
// the copy is applied: leaving it aside would drop the caller's changes
// without a word.
void TMemTableDataQz::EndRestruct()
{
    // The assignment comes first because it can throw: the copy and the flag are then still there,
    // and the caller can correct the copy and try again or cancel.
    FDataStruct->Assign(FRestructDataStruct);
    FRestructDataStruct->Clear();
    FRestructMode = false;
}

// Passes Value on to each consumer and adds up the answers; without consumers the sum is 0. This
// loop walks FConsumers itself, not a copy, so QueryInteger must not attach or detach a consumer.
Integer TMemTableDataQz::ConsumerQuerySum(Integer Value)
{
    Integer sum = 0;
    for (TMemTableConsumerQz* consumer : FConsumers)
        sum += consumer->QueryInteger(Value);
    return sum;
}

void TMemTableDataQz::ClearRecords()
{
    // The indexes are emptied before the records they are built over, so they hold no entries for
    // records already gone. The generator restarts last.
    FRecordsList->GetIndexes()->Clear();
    FRecordsList->Clear();
    FAutoIncrement->Reset();
}

void TMemTableDataQz::ClearAll()
{
    // Records first: their values are laid out by the structure's fields, so the structure must
    // outlive them.
    ClearRecords();
    FDataStruct->Clear();
}

void TMemTableDataQz::DefineProperties(TFiler* Filer)
{
    TComponent::DefineProperties(Filer);
    // The position is stored only when the generator has left its start: with an initial value of
    // -1, a current value of -4 is written and -1 is not.
    Filer->DefineProperty(
        QStringLiteral("AutoIncCurValue"),
        [this](TReader* Reader) { FAutoIncrement->SetCurrentValue(Reader->ReadInteger()); },
        [this](TWriter* Writer) { Writer->WriteInteger(FAutoIncrement->GetCurrentValue()); },
        FAutoIncrement->GetCurrentValue() != FAutoIncrement->GetInitValue());
}

void TMemTableDataQz::GetChildren(const TGetChildProc& Proc, TComponent*)
{
    // The structure is handed out before the records, so that on reading the fields are in place
    // when the records arrive. Each part is streamed only if its flag is set.
    if (StreamDataStruct)
        Proc(FDataStruct);
    if (StreamRecordsList)
        Proc(FRecordsList);
}

// The stored structure and records are read into the existing ones.
void TMemTableDataQz::ReadState(TReader* Reader)
{
    const TCreateComponentEvent oldCreate = Reader->OnCreateComponent;
    const TAncestorNotFoundEvent oldNotFound = Reader->OnAncestorNotFound;
    // Puts the reader's own handlers back even when reading throws; otherwise the reader would
    // keep lambdas that capture this container.
    auto restore = qScopeGuard([&] {
        Reader->OnCreateComponent = oldCreate;
        Reader->OnAncestorNotFound = oldNotFound;
    });
    // Answering with the existing objects stops the reader from creating second ones that the
    // container would know nothing of. Other classes go on to the handler that was set before,
    // captured by value.
    Reader->OnCreateComponent = [this, oldCreate](TReader* reader, TClass cls, TComponent*& component) {
        if (ClassInheritsFrom(cls, TMTDataStructQz::StaticClass()))
            component = FDataStruct;
        else if (ClassInheritsFrom(cls, TRecordsListQz::StaticClass()))
            component = FRecordsList;
        else if (oldCreate)
            oldCreate(reader, cls, component);
    };
    // The same redirection for a reader that looks up an inherited component by name, ignoring
    // case.
    Reader->OnAncestorNotFound = [this, oldNotFound](TReader* reader, const String& name, TClass cls,
                                                     TComponent*& component) {
        if (reader->GetRoot() && SameText(name, QStringLiteral("DataStruct")))
            component = FDataStruct;
        else if (reader->GetRoot() && SameText(name, QStringLiteral("RecordsList")))
            component = FRecordsList;
        else if (oldNotFound)
            oldNotFound(reader, name, cls, component);
    };
    TComponent::ReadState(Reader);
}

// ---------------------------------------------------------------------------
// TMemTableDataShadowQz

TMemTableDataShadowQz::TMemTableDataShadowQz(TMemTableDataQz* AOwner) : TMemTableDataQz(AOwner), FOwnerContainer(AOwner)
{
}

// A shadow uses its owner's structure, so its records have the same fields in the same positions
// as the owner's. Its own structure serves only when there is no owner.
TMTDataStructQz* TMemTableDataShadowQz::GetDataStruct() const
{
    return FOwnerContainer ? FOwnerContainer->GetDataStruct() : TMemTableDataQz::GetDataStruct();
}

// ---------------------------------------------------------------------------
// Registration

namespace {
// Streaming finds a class by its registered name, so a new data field class must be added here
// before stored tables that contain it can be read. Registering and unregistering walk this same
// list and so stay in step.
const TClass StreamClasses[] = {
    TMemTableDataQz::StaticClass(),       TMTDataStructQz::StaticClass(),        TRecordsListQz::StaticClass(),
    TMTDataFieldQz::StaticClass(),        TMTStringDataFieldQz::StaticClass(),   TMTNumericDataFieldQz::StaticClass(),
    TMTDateTimeDataFieldQz::StaticClass(), TMTBlobDataFieldQz::StaticClass(),    TMTBooleanDataFieldQz::StaticClass(),
    TMTInterfaceDataFieldQz::StaticClass(), TMTVariantDataFieldQz::StaticClass(), TMTRefObjectFieldQz::StaticClass(),
    TMTSQLTimeStampDataFieldQz::StaticClass(),
};
} // namespace

// Must run before a table is read from a stream.
void InitializeMemTableDataQz()
{
    for (TClass cls : StreamClasses)
        RegisterClass(cls);
}

void FinalizeMemTableDataQz()
{
    for (TClass cls : StreamClasses)
        UnRegisterClass(cls);
}
