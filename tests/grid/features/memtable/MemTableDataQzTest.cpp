// The in-memory table container: auto-increment values, consumers,
// clearing, restructuring and its component stream.
#include "MemTableDataFixtures.h"

using namespace memtable_test;

namespace {

TEST(MemTableContainer, AutoIncrementValues)
{
    TTable table;
    // By default the counter starts at -1 and goes down by one for each posted record.
    for (Integer expected : {-1, -2, -3})
        EXPECT_EQ(table.Add(QStringLiteral("x"), 0)->GetValue(fId, rvkCurrent).AsInteger(), expected);

    TAutoIncrementQz counter;
    // Nothing has been drawn yet, so a new initial value also moves the current one.
    counter.SetInitValue(100);
    EXPECT_EQ(counter.NextValue(), 100);
    TAutoIncrementQz taken;
    EXPECT_EQ(taken.NextValue(), -1);
    // One value has been drawn here, so only the initial value changes and the counter goes on
    // from -2.
    taken.SetInitValue(100);
    EXPECT_EQ(taken.GetCurrentValue(), -2);
    taken.SetStep(5);
    // Both counters already have 100 as their initial value, so it is the step of 5 that proves
    // the copy.
    counter.Assign(&taken);
    EXPECT_EQ(counter.GetStep(), 5);
    EXPECT_EQ(counter.GetInitValue(), 100);
}

TEST(MemTableContainer, CountingDefinitionsShareOneValue)
{
    TTable table;
    auto* flagged = table.Data.GetDataStruct()->CreateField<TMTNumericDataFieldQz>();
    flagged->SetNumericDataType(fdtIntegerQz);
    // This marks an ordinary integer field as counting, next to the id field that the fixture's
    // structure already has.
    flagged->SetAutoIncrement(true);
    flagged->SetFieldName(QStringLiteral("Counted"));
    TMemoryRecordQz* record = table.Add(QStringLiteral("x"), 0);
    EXPECT_EQ(record->GetValue(fId, rvkCurrent).AsInteger(), -1);
    EXPECT_EQ(record->GetValue(6, rvkCurrent).AsInteger(), -1);
    // Both fields got -1 from a single draw: the counter moved one step, to -2, and not once per
    // field.
    EXPECT_EQ(table.Data.GetAutoIncrement()->GetCurrentValue(), -2);
    // The index list names just the id field, although the flagged field is filled as well.
    EXPECT_EQ(table.Data.GetAutoIncFieldIndexes(), TIntArray{fId});

    TMemTableDataQz plain(nullptr);
    plain.GetDataStruct()->CreateField<TMTStringDataFieldQz>();
    plain.GetRecordsList()->NewRecord()->Post();
    // With no counting field in the structure, Post draws nothing and the counter stays at -1.
    EXPECT_EQ(plain.GetAutoIncrement()->GetCurrentValue(), -1);
}

TEST(MemTableContainer, ConsumersMoveBetweenContainers)
{
    TRecordingConsumer consumer;
    TRecordingConsumer second;
    // Held by pointer so that it can be destroyed in the middle of the test, while a consumer is
    // still attached.
    auto first = std::make_unique<TMemTableDataQz>(nullptr);
    TMemTableDataQz other(nullptr);
    AttachConsumer(&consumer, first.get());
    AttachConsumer(&second, first.get());
    EXPECT_EQ(first->ConsumerQuerySum(3), 12);
    // Attaching to the container it already belongs to does nothing, so the codes below come from
    // the first attach alone.
    AttachConsumer(&consumer, first.get());
    EXPECT_EQ(consumer.Codes, (TCodes{{6, -1}, {7, -1}}));

    consumer.Codes.clear();
    // Moving takes the consumer off the first container's list and sends one pair of codes, not a
    // pair for leaving and another for joining.
    AttachConsumer(&consumer, &other);
    EXPECT_EQ(consumer.Codes, (TCodes{{6, -1}, {7, -1}}));
    EXPECT_EQ(first->GetConsumers(), std::vector<TMemTableConsumerQz*>{&second});
    EXPECT_EQ(other.GetConsumers(), std::vector<TMemTableConsumerQz*>{&consumer});

    second.Codes.clear();
    // A container that goes away tells its remaining consumers and clears their pointer to it, so
    // they are not left with a dangling one.
    first.reset();
    EXPECT_EQ(second.Codes, (TCodes{{6, -1}, {7, -1}}));
    EXPECT_EQ(second.GetMemTableData(), nullptr);
    {
        TRecordingConsumer shortLived;
        AttachConsumer(&shortLived, &other);
    }
    // The consumer that went out of scope removed itself, so the container is left with the one
    // that is still alive.
    EXPECT_EQ(other.GetConsumers().size(), 1u);
    AttachConsumer(&consumer, nullptr);
}

TEST(MemTableContainer, ClearingRecordsAndStructure)
{
    TTable table;
    table.List()->GetIndexes()->Add()->Fields = QStringLiteral("Qty");
    table.Add(QStringLiteral("x"), 1);
    table.Consumer.Codes.clear();
    // Clearing records also drops the indexes and resets the counter to -1, but keeps the six
    // fields. Consumers get one list change instead of codes for each record.
    table.Data.ClearRecords();
    EXPECT_EQ(table.List()->GetCount(), 0);
    EXPECT_EQ(table.List()->GetIndexes()->GetCount(), 0);
    EXPECT_EQ(table.Data.GetAutoIncrement()->GetCurrentValue(), -1);
    EXPECT_EQ(table.Consumer.Codes, (TCodes{{7, -1}}));
    EXPECT_EQ(table.Data.GetDataStruct()->GetFieldCount(), 6);
    table.Data.ClearAll();
    EXPECT_EQ(table.Data.GetDataStruct()->GetFieldCount(), 0);
    // The cached positions of auto-increment fields must go with the fields, or later inserts
    // would write to fields that no longer exist.
    EXPECT_TRUE(table.Data.GetAutoIncFieldIndexes().empty());
}

TEST(MemTableContainer, StructureChangesWhileRecordsExistAreRefused)
{
    TTable table;
    table.Add(QStringLiteral("x"), 1);
    TMTDataStructQz* structure = table.Data.GetDataStruct();
    TMTDataStructQz elsewhere(nullptr);
    // Adding, clearing, freeing and moving a field would each leave existing records with values
    // that no longer line up with the structure.
    const std::function<void()> changes[] = {
        [&] { structure->CreateField<TMTStringDataFieldQz>(); },
        [&] { structure->Clear(); },
        [&] { structure->GetField(fQty)->Free(); },
        [&] { structure->GetField(fQty)->SetDataStruct(&elsewhere); },
    };
    for (const auto& change : changes) {
        EXPECT_EQ(MessageOf<Exception>(change),
                  QStringLiteral("The structure of an in-memory table that holds records cannot change this way"));
        // The count is checked after each attempt, so a change that raises but is half done would
        // show up, such as a new field left behind.
        EXPECT_EQ(structure->GetFieldCount(), 6);
    }
    EXPECT_EQ(table.Value(0, fQty).AsInteger(), 1);
}

TEST(MemTableContainer, RestructureConvertsTheRecords)
{
    TTable table;
    table.List()->SetCachedUpdates(true);
    // This record is a pending insert. The one below is loaded and then edited, so it has old
    // values that must be converted too.
    table.Add(QStringLiteral("abcdef"), 1);
    TMemoryRecordQz* loaded = table.List()->NewRecord();
    loaded->SetValue(fName, rvkCurrent, Variant(QStringLiteral(u"现金日记帐")));
    loaded->SetValue(fPrice, rvkCurrent, Variant(1.5));
    loaded->SetValue(fQty, rvkCurrent, Variant(7));
    table.List()->AppendLoadedRecord(loaded);
    loaded->Edit();
    loaded->SetValue(fQty, rvkCurrent, Variant(8));
    loaded->Post();

    // Edits go to a copy, so the live structure and its records stay as they are until
    // EndRestruct. A second BeginRestruct is refused while the copy is open.
    TMTDataStructQz* copy = table.Data.BeginRestruct();
    EXPECT_EQ(MessageOf<Exception>([&] { table.Data.BeginRestruct(); }),
              QStringLiteral("MemTableData already in RestructMode."));
    copy->GetField(fName)->SetFieldName(QStringLiteral("Title"));
    copy->GetField(fName)->SetSize(3);
    copy->GetField(fPrice)->Free();
    copy->CreateField<TMTStringDataFieldQz>()->SetFieldName(QStringLiteral("Note"));
    table.Data.CancelRestruct();
    EXPECT_FALSE(table.Data.GetRestructMode());
    EXPECT_EQ(table.Data.GetDataStruct()->GetField(fName)->GetFieldName(), QStringLiteral("Name"));
    EXPECT_EQ(table.Value(0, fName).AsString(), QStringLiteral("abcdef"));

    // Cancelling threw the edits away, so they are all made again on a new copy.
    copy = table.Data.BeginRestruct();
    copy->GetField(fName)->SetFieldName(QStringLiteral("Title"));
    copy->GetField(fName)->SetSize(3);
    copy->GetField(fPrice)->Free();
    copy->CreateField<TMTStringDataFieldQz>()->SetFieldName(QStringLiteral("Note"));
    table.Data.EndRestruct();

    TMTDataStructQz* structure = table.Data.GetDataStruct();
    EXPECT_FALSE(table.Data.GetRestructMode());
    // EndRestruct leaves the copy without fields; from here on the structure has to be reached
    // through the container.
    EXPECT_EQ(copy->GetFieldCount(), 0);
    ASSERT_EQ(structure->GetFieldCount(), 6);
    EXPECT_EQ(structure->GetField(0)->GetFieldName(), QStringLiteral("Title"));
    EXPECT_EQ(structure->IndexOfFieldName(QStringLiteral("Price")), -1);
    // Six fields less Price plus Note is six again. Note comes last at 5, and the fields after
    // Price move down, so the id goes from 5 to 4 and its old constant no longer fits.
    const Integer note = structure->IndexOfFieldName(QStringLiteral("Note"));
    ASSERT_EQ(note, 5);
    EXPECT_EQ(table.Value(0, 0).AsString(), QStringLiteral("abc"));
    // The size of 3 counts characters, not bytes: five Chinese characters are cut to three.
    EXPECT_EQ(table.Value(1, 0).AsString(), QStringLiteral(u"现金日"));
    EXPECT_EQ(table.Value(1, 1).AsInteger(), 8);
    // Old values go through the same conversion: the quantity from before the edit is kept as 7,
    // and the old name is cut as well.
    EXPECT_EQ(table.List()->GetRecord(1)->GetValue(1, rvkOld).AsInteger(), 7);
    EXPECT_EQ(table.List()->GetRecord(1)->GetValue(0, rvkOld).AsString(), QStringLiteral(u"现金日"));
    EXPECT_EQ(table.Value(0, 4).AsInteger(), -1);
    EXPECT_TRUE(VarIsNull(table.Value(1, note)));
    EXPECT_EQ(table.List()->GetRecord(0)->GetDataValues().size(), 6u);
    // The cached auto-increment positions are worked out again, or the next insert would write its
    // id into Note.
    EXPECT_EQ(table.Data.GetAutoIncFieldIndexes(), TIntArray{4});
}

// ---------------------------------------------------------------------------
// The component stream

QByteArray WriteContainer(TMemTableDataQz* data)
{
    TMemoryStream stream;
    stream.WriteComponent(data);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

// Fills the container passed in instead of creating one. The position is reset first, since
// writing leaves it at the end.
void ReadContainer(TMemTableDataQz* data, const QByteArray& bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    stream.SetPosition(0);
    stream.ReadComponent(data);
}

TEST(MemTableContainer, StreamRoundTrip)
{
    // With both flags on, structure and records travel with the container; with both off, just the
    // counter does.
    for (bool flags : {true, false}) {
        TTable source;
        source.Data.StreamDataStruct = flags;
        source.Data.StreamRecordsList = flags;
        auto* bcd = source.Data.GetDataStruct()->CreateField<TMTNumericDataFieldQz>();
        bcd->SetNumericDataType(fdtBCDQz);
        bcd->SetScale(2);
        bcd->SetFieldName(QStringLiteral(u"金额"));
        // A counter that has not moved is not stored. After the two Adds below it stands at -3 and
        // has to be.
        EXPECT_FALSE(WriteContainer(&source.Data).contains("AutoIncCurValue"));
        source.Add(QStringLiteral(u"甲"), 1);
        source.Add(QStringLiteral(u"乙"), 2);
        const QByteArray bytes = WriteContainer(&source.Data);
        EXPECT_TRUE(bytes.contains("AutoIncCurValue"));

        TMemTableDataQz target(nullptr);
        ReadContainer(&target, bytes);
        // This holds in both passes, because the counter does not depend on either flag.
        EXPECT_EQ(target.GetAutoIncrement()->GetCurrentValue(), -3) << flags;
        if (!flags) {
            EXPECT_EQ(target.GetDataStruct()->GetFieldCount(), 0);
            EXPECT_EQ(target.GetRecordsList()->GetCount(), 0);
            continue;
        }
        TMTDataStructQz* structure = target.GetDataStruct();
        // Reading the wrong number of fields has to stop the test here, as the loop indexes up to
        // 6.
        ASSERT_EQ(structure->GetFieldCount(), 7);
        for (Integer i = 0; i < 7; ++i) {
            EXPECT_EQ(structure->GetField(i)->ClassType(), source.Data.GetDataStruct()->GetField(i)->ClassType());
            EXPECT_EQ(structure->GetField(i)->GetFieldName(), source.Data.GetDataStruct()->GetField(i)->GetFieldName());
            EXPECT_EQ(structure->GetField(i)->GetDataType(), source.Data.GetDataStruct()->GetField(i)->GetDataType());
        }
        // Index 6 is the BCD field added above. Its scale is set by hand, so it shows that field
        // properties are streamed and not just the type.
        EXPECT_EQ(static_cast<TMTNumericDataFieldQz*>(structure->GetField(6))->GetScale(), 2);
        ASSERT_EQ(target.GetRecordsList()->GetCount(), 2);
        EXPECT_EQ(target.GetRecordsList()->GetRecord(1)->GetValue(fName, rvkCurrent).AsString(), QStringLiteral(u"乙"));
        EXPECT_EQ(target.GetRecordsList()->GetRecord(1)->GetValue(fId, rvkCurrent).AsInteger(), -2);
        // The positions of auto-increment fields have to be found again from the streamed
        // structure.
        EXPECT_EQ(target.GetAutoIncFieldIndexes(), TIntArray{fId});
    }
}

TEST(MemTableContainer, ReaderHooksAreRestoredAfterAFailedRead)
{
    TTable source;
    source.Data.StreamDataStruct = true;
    source.Data.StreamRecordsList = true;
    source.Add(QStringLiteral("x"), 1);
    const QByteArray bytes = WriteContainer(&source.Data);
    TMemoryStream stream;
    // Leaving out the last six bytes makes the read fail partway, after it has begun.
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size() - 6));
    stream.SetPosition(0);

    TReader reader(&stream);
    bool ownHookRan = false;
    // A hook set by the caller has to be back in place after the read, even when the read ends in
    // an exception.
    reader.OnCreateComponent = [&](TReader*, TClass, TComponent*&) { ownHookRan = true; };
    TMemTableDataQz target(nullptr);
    EXPECT_THROW(reader.ReadRootComponent(&target), EReadError);
    // Calling an empty function object would throw, so the test stops here if the hook is gone.
    ASSERT_TRUE(bool(reader.OnCreateComponent));
    TComponent* none = nullptr;
    reader.OnCreateComponent(&reader, TMTDataStructQz::StaticClass(), none);
    EXPECT_TRUE(ownHookRan);
    // The caller's hook creates nothing, so a component here would mean that the hook used during
    // the read was still installed.
    EXPECT_EQ(none, nullptr);
    // This hook was not set before the read, so it has to be unset again afterwards.
    EXPECT_FALSE(bool(reader.OnAncestorNotFound));
}

} // namespace

namespace {

TEST(MemTableContainer, EveryDefinitionKindStreams)
{
    TMemTableDataQz source(nullptr);
    source.StreamDataStruct = true;
    source.StreamRecordsList = true;
    TMTDataStructQz* s = source.GetDataStruct();
    s->CreateField<TMTBooleanDataFieldQz>()->SetFieldName(QStringLiteral("Flag"));
    auto* raw = s->CreateField<TMTVariantDataFieldQz>();
    // This field gets no value below, so that a Null of the byte type is streamed too.
    raw->SetVariantDataType(fdtVarBytes);
    raw->SetSize(8);
    raw->SetFieldName(QStringLiteral("Raw"));
    auto* wide = s->CreateField<TMTStringDataFieldQz>();
    wide->SetStringDataType(fdtWideStringQz);
    wide->SetFieldName(QStringLiteral("Wide"));
    auto* money = s->CreateField<TMTNumericDataFieldQz>();
    money->SetNumericDataType(fdtBCDQz);
    money->SetScale(2);
    money->SetFieldName(QStringLiteral("Money"));
    s->CreateField<TMTBlobDataFieldQz>()->SetFieldName(QStringLiteral("Memo"));
    s->CreateField<TMTSQLTimeStampDataFieldQz>()->SetFieldName(QStringLiteral("Stamp"));
    auto* big = s->CreateField<TMTNumericDataFieldQz>();
    big->SetNumericDataType(fdtLargeintQz);
    big->SetFieldName(QStringLiteral("Big"));
    TMemoryRecordQz* record = source.GetRecordsList()->NewRecord();
    record->SetValue(0, rvkCurrent, Variant(true));
    record->SetValue(2, rvkCurrent, Variant(QStringLiteral(u"宽")));
    // Raw 12345 is 1.2345, which has more decimals than the scale of 2. The loop below compares
    // the target with what the source holds, not with this literal.
    record->SetValue(3, rvkCurrent, Variant(Currency::FromRaw(12345)));
    record->SetValue(4, rvkCurrent, Variant(QStringLiteral("memo")));
    record->SetValue(5, rvkCurrent, VarFromDateTime(EncodeDate(2026, 12, 14) + 0.5));
    // The cast comes before the shift because 1 << 40 does not fit a 32-bit integer.
    record->SetValue(6, rvkCurrent, Variant(Int64(1) << 40));
    record->Post();

    TMemTableDataQz target(nullptr);
    ReadContainer(&target, WriteContainer(&source));
    ASSERT_EQ(target.GetDataStruct()->GetFieldCount(), 7);
    for (Integer i = 0; i < 7; ++i) {
        TMTDataFieldQz* field = target.GetDataStruct()->GetField(i);
        EXPECT_EQ(field->GetDataType(), s->GetField(i)->GetDataType()) << i;
        EXPECT_EQ(field->GetSize(), s->GetField(i)->GetSize()) << i;
        const Variant value = target.GetRecordsList()->GetRecord(0)->GetValue(i, rvkCurrent);
        // The Raw field is Null in the source and an empty array in the target, so it cannot be
        // compared for equality like the others.
        if (i == 1) // Null bytes read back empty
            EXPECT_EQ(VarArrayHighBound(value, 1), -1);
        else
            EXPECT_TRUE(VarSameValue(value, record->GetValue(i, rvkCurrent))) << i;
    }
    // Equal values can still have different variant types, so the wide string and the timestamp
    // are checked for type as well.
    EXPECT_EQ(VarType(target.GetRecordsList()->GetRecord(0)->GetValue(2, rvkCurrent)), varOleStr);
    EXPECT_EQ(VarType(target.GetRecordsList()->GetRecord(0)->GetValue(5, rvkCurrent)), varSQLTimeStamp);
}

} // namespace
