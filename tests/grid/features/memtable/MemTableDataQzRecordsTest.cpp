// Records, the record list, its change notifications and its "Data" stream.
#include "MemTableDataFixtures.h"

using namespace memtable_test;

namespace {

// One action of a scenario and what it must leave behind. RunSteps plays a list of these in order
// on the same table and record, so an expectation can depend on the steps before it.
struct TStep {
    const char* Name;
    std::function<void(TTable&, TMemoryRecordQz*&)> Action;
    // The exact pairs of code and index that this step alone sends, in order. An empty list means
    // the step must stay silent.
    TCodes Codes;
    // Checked while the record still exists (-1: not checked).
    Integer EditState;
    Integer UpdateStatus;
    bool HasOldValues;
    // Position in the pending list of cached updates, or -1 while the record is not in that list.
    Integer CachedIndex;
};

// The record is a reference to the caller's pointer, so a step that creates a record repoints it
// for the later steps and for the checks after the run.
void RunSteps(TTable& table, TMemoryRecordQz*& record, const std::vector<TStep>& steps)
{
    for (const TStep& step : steps) {
        table.Consumer.Codes.clear();
        step.Action(table, record);
        EXPECT_EQ(table.Consumer.Codes, step.Codes) << step.Name;
        // A negative state has to skip the reads below, since the pointer may refer to a destroyed
        // record by then. The other values of such a step are fillers.
        if (step.EditState < 0)
            continue;
        EXPECT_EQ(record->GetEditState(), step.EditState) << step.Name;
        EXPECT_EQ(record->GetUpdateStatus(), step.UpdateStatus) << step.Name;
        EXPECT_EQ(!record->GetOldValues().empty(), step.HasOldValues) << step.Name;
        EXPECT_EQ(record->GetCachedIndex(), step.CachedIndex) << step.Name;
    }
}

// Writes the current value. During an edit that is the value being edited, so it can be read back
// before Post.
void SetQty(TMemoryRecordQz* record, Integer qty) { record->SetValue(fQty, rvkCurrent, Variant(qty)); }

// The record stays outside the list until it is posted. Quantity starts at 0 so that EditAndPost
// has a number to add to.
const auto NewRecord = [](TTable& t, TMemoryRecordQz*& r) {
    r = t.List()->NewRecord();
    SetQty(r, 0);
};
const auto PostRecord = [](TTable&, TMemoryRecordQz*& r) { r->Post(); };
// Raises the quantity by one per call, so the final quantity tells how many edits were kept.
const auto EditAndPost = [](TTable&, TMemoryRecordQz*& r) {
    r->Edit();
    SetQty(r, r->GetValue(fQty, rvkCurrent).AsInteger() + 1);
    r->Post();
};
// Deletes by position, not through the record pointer. Both life cycles keep a single record in
// the list, so position 0 is that record.
const auto DeleteFirst = [](TTable& t, TMemoryRecordQz*&) { t.List()->DeleteRecord(0); };

TEST(MemTableRecords, LifeCycleWithoutCachedUpdates)
{
    TTable table;
    TMemoryRecordQz* record = nullptr;
    // Without cached updates the status stays rusUnchanged and the cached index stays -1
    // throughout. Creating a record or opening an edit sends nothing; Post and delete send a pair
    // of codes, one before and one after the change.
    RunSteps(table, record,
             {
                 {"new", NewRecord, {}, resNew, rusUnchanged, false, -1},
                 {"post new", PostRecord, {{0, 0}, {1, 0}}, resBrowse, rusUnchanged, false, -1},
                 {"edit", [](TTable&, TMemoryRecordQz*& r) { r->Edit(); }, {}, resEdit, rusUnchanged, false, -1},
                 {"post edit", PostRecord, {{2, 0}, {3, 0}}, resBrowse, rusUnchanged, false, -1},
                 {"delete", DeleteFirst, {{4, 0}, {5, 0}}, -1, 0, false, 0},
             });
    EXPECT_EQ(table.List()->GetCount(), 0);
}

TEST(MemTableRecords, LifeCycleWithCachedUpdates)
{
    TTable table;
    table.List()->SetCachedUpdates(true);
    TMemoryRecordQz* record = nullptr;
    // An inserted record stays rusInserted when edited, and deleting it removes it outright with
    // codes 4 and 5. A loaded record becomes rusModified at its first post and keeps old values;
    // deleting it only marks it, with code 9, and it stays in the list. The cached index runs 0,
    // 1, 2 here, so positions used earlier are not taken again.
    RunSteps(table, record,
             {
                 {"new", NewRecord, {}, resNew, rusUnchanged, false, -1},
                 {"post new", PostRecord, {{0, 0}, {1, 0}}, resBrowse, rusInserted, false, 0},
                 {"edit, post inserted", EditAndPost, {{2, 0}, {3, 0}}, resBrowse, rusInserted, false, 0},
                 {"delete inserted", DeleteFirst, {{4, 0}, {5, 0}}, -1, 0, false, 0},
                 {"load", [](TTable& t, TMemoryRecordQz*& r) { r = t.List()->NewRecord(); SetQty(r, 5);
                      t.List()->AppendLoadedRecord(r); }, {{0, 0}, {1, 0}}, resBrowse, rusUnchanged, false, -1},
                 {"edit, post loaded", EditAndPost, {{2, 0}, {3, 0}}, resBrowse, rusModified, true, 1},
                 {"second edit, post", EditAndPost, {{2, 0}, {3, 0}}, resBrowse, rusModified, true, 1},
                 {"delete modified", DeleteFirst, {{9, 0}}, resBrowse, rusDeleted, false, 2},
             });
    // Loaded with 5 and edited twice, 5 + 1 + 1 = 7: marking a record as deleted does not roll its
    // values back.
    EXPECT_EQ(record->GetValue(fQty, rvkCurrent).AsInteger(), 7);
    EXPECT_EQ(MessageOf<Exception>([&] { table.List()->DeleteRecord(0); }),
              QStringLiteral("Can't MarkDel the Deleted record"));

    table.Consumer.Codes.clear();
    // Committing a marked record is what takes it out of the list, so codes 4 and 5 arrive now and
    // not at the delete.
    table.List()->CommitChange(record);
    EXPECT_EQ(table.Consumer.Codes, (TCodes{{4, 0}, {5, 0}}));
    EXPECT_EQ(table.List()->GetCount(), 0);
    // The committed record moves to the deleted list instead of being destroyed, which is why the
    // pointer can still be read below.
    EXPECT_EQ(table.List()->GetDeletedList(), std::vector<TMemoryRecordQz*>{record});
    EXPECT_EQ(record->GetUpdateStatus(), rusUnchanged);
    EXPECT_EQ(record->GetCachedIndex(), -1);
}

TEST(MemTableRecords, EditingRules)
{
    TTable table;
    TMemoryRecordQz* record = table.Add(QStringLiteral("a"), 1);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { record->Post(); }),
              QStringLiteral("Dataset not in edit or insert mode"));
    record->Edit();
    SetQty(record, 2);
    record->Edit();
    // The second Edit must not take a new snapshot. The edit values still hold 1 from before the
    // first Edit; a fresh snapshot would hold 2.
    EXPECT_EQ(record->GetEditValues().at(fQty).AsInteger(), 1);

    TMemoryRecordQz* first = table.List()->GetRecord(0);
    // IDs are given at creation, so the unposted record already has 2. Its index is -1 and its six
    // values are Null, the auto-increment one included, because that value is drawn only at Post.
    TMemoryRecordQz* fresh = table.List()->NewRecord();
    EXPECT_EQ(first->GetID(), 1);
    EXPECT_EQ(fresh->GetID(), 2);
    EXPECT_EQ(fresh->GetIndex(), -1);
    EXPECT_EQ(fresh->GetDataValues().size(), 6u);
    for (const Variant& value : fresh->GetDataValues())
        EXPECT_TRUE(VarIsNull(value));

    TMemTableDataQz other(nullptr);
    AddStructure(other.GetDataStruct());
    // The other container has the same structure, so the refusal rests on which list made the
    // record and not on its layout. Declared after the container, the record is destroyed before
    // it.
    std::unique_ptr<TMemoryRecordQz> foreign(other.GetRecordsList()->NewRecord());
    table.Consumer.Codes.clear();
    EXPECT_EQ(MessageOf<Exception>([&] { table.List()->AddRecord(foreign.get()); }),
              QStringLiteral("Record.RecordsList is not the same."));
    EXPECT_EQ(MessageOf<Exception>([&] { table.List()->AddRecord(first); }),
              QStringLiteral("The record is already attached to RecordsList."));
    // Both refusals come before any consumer is told about a change.
    EXPECT_TRUE(table.Consumer.Codes.empty());
    // This record was never posted, so no list owns it and the test has to free it.
    delete fresh;
}

TEST(MemTableRecords, ValueKinds)
{
    TTable table;
    table.List()->SetCachedUpdates(true);
    TMemoryRecordQz* record = table.List()->NewRecord();
    SetQty(record, 1);
    table.List()->AppendLoadedRecord(record);
    // Old values exist only after a loaded record has been changed, and edit values only during an
    // edit. The rvkOldest kind never raises here: without old values it falls back to the current
    // one, 1.
    EXPECT_EQ(MessageOf<Exception>([&] { record->GetValue(fQty, rvkOld); }),
              QStringLiteral("TMemoryRecordQz.GetDataValues: Old values is not accessible."));
    EXPECT_EQ(MessageOf<Exception>([&] { record->GetValue(fQty, rvkEditCurrent); }),
              QStringLiteral("TMemoryRecordQz.GetDataValues: Edit values is not accessible."));
    EXPECT_EQ(record->GetValue(fQty, rvkOldest).AsInteger(), 1);
    record->Edit();
    SetQty(record, 2);
    record->Post();
    record->Edit();
    SetQty(record, 3);

    // Quantity was loaded as 1, posted as 2 and is now being edited to 3, so each stage has its
    // own number and a mixed-up kind shows at once.
    const struct {
        Integer Kind;
        Integer Expected;
    } cases[] = {{rvkOld, 1}, {rvkBeforeEdit, 2}, {rvkEditCurrent, 3},
                 {rvkCurrent, 3}, {rvkOldest, 1}, {rvkOriginal, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(record->GetValue(fQty, c.Kind).AsInteger(), c.Expected) << c.Kind;
    // An unknown kind does not raise: reading gives an empty variant and writing is ignored, so
    // the 3 stays.
    EXPECT_TRUE(VarIsEmpty(record->GetValue(fQty, 17)));
    record->SetValue(fQty, 17, Variant(9));
    EXPECT_EQ(record->GetValue(fQty, rvkCurrent).AsInteger(), 3);

    // Six fields make 0 to 5 the valid positions; -1 and 6 lie just outside.
    for (Integer position : {-1, 6})
        EXPECT_EQ(MessageOf<EListError>([&] { record->GetValue(position, rvkCurrent); }),
                  QStringLiteral("List index out of bounds (%1)").arg(position));
    // A value is converted to the type of its field when it is written, so text "42" is held as an
    // integer.
    record->SetValue(fQty, rvkCurrent, Variant(QStringLiteral("42")));
    EXPECT_EQ(VarType(record->GetValue(fQty, rvkCurrent)), varInteger);
}

TEST(MemTableRecords, GetValuesByNames)
{
    TTable table;
    TMemoryRecordQz* record = table.Add(QStringLiteral(u"甲"), 4);
    // Names match without regard to case, and a single name gives a plain value.
    EXPECT_EQ(record->GetValues(QStringLiteral("qty"), rvkCurrent).AsInteger(), 4);
    // The semicolon alone turns the result into an array, even for one name. The empty part after
    // it adds no element, so the high bound is 0.
    const Variant one = record->GetValues(QStringLiteral("Name;"), rvkCurrent);
    ASSERT_TRUE(VarIsArray(one));
    EXPECT_EQ(VarArrayHighBound(one, 1), 0);
    EXPECT_EQ(VarArrayGet(one, 0).AsString(), QStringLiteral(u"甲"));
    // Elements follow the order of the names given, not the order of the fields.
    const Variant two = record->GetValues(QStringLiteral("Qty;Name"), rvkCurrent);
    EXPECT_EQ(VarArrayToDisplayText(two), QStringLiteral(u"4, 甲"));
    EXPECT_THROW(record->GetValues(QStringLiteral("Nope"), rvkCurrent), EDatabaseError);
    EXPECT_THROW(record->GetValues(QStringLiteral("Qty"), rvkOld), Exception);
}

TEST(MemTableRecords, ShadowsCarryEachChange)
{
    TTable table;
    // Watching has to start before the first Add, or the insert would not be among the shadows.
    table.Consumer.WatchShadows();
    TMemoryRecordQz* record = table.Add(QStringLiteral("a"), 1);
    record->Edit();
    SetQty(record, 2);
    record->Post();
    table.List()->DeleteRecord(0);

    const auto& shadows = table.Consumer.Shadows;
    ASSERT_EQ(shadows.size(), 3u);
    // A shadow carries the kind of change even though cached updates are off and the record itself
    // stays rusUnchanged.
    EXPECT_EQ(shadows[0].UpdateStatus, rusInserted);
    EXPECT_EQ(shadows[0].Current.at(fQty).AsInteger(), 1);
    // The id is already -1 here, so the auto-increment value is drawn before consumers see the
    // insert.
    EXPECT_EQ(shadows[0].Current.at(fId).AsInteger(), -1);
    EXPECT_EQ(shadows[1].UpdateStatus, rusModified);
    EXPECT_EQ(shadows[1].Current.at(fQty).AsInteger(), 2);
    EXPECT_EQ(shadows[1].Old.at(fQty).AsInteger(), 1);
    EXPECT_EQ(shadows[2].UpdateStatus, rusDeleted);
    EXPECT_EQ(shadows[2].Current.at(fQty).AsInteger(), 2);
    EXPECT_EQ(shadows[2].Current.at(fName).AsString(), QStringLiteral("a"));
}

TEST(MemTableRecords, AConsumersChangeComesBack)
{
    TTable table;
    // The consumer edits the shadow, not the record. The new name reaches the record because the
    // list takes the shadow's values back, both on insert and on a posted edit.
    table.Consumer.WatchShadows([](TMemoryRecordQz* shadowRecord) {
        shadowRecord->SetValue(fName, rvkCurrent, Variant(shadowRecord->GetValue(fName, rvkCurrent).AsString().toUpper()));
    });
    TMemoryRecordQz* record = table.Add(QStringLiteral("abc"), 1);
    EXPECT_EQ(record->GetValue(fName, rvkCurrent).AsString(), QStringLiteral("ABC"));
    record->Edit();
    record->SetValue(fName, rvkCurrent, Variant(QStringLiteral("xy")));
    record->Post();
    EXPECT_EQ(record->GetValue(fName, rvkCurrent).AsString(), QStringLiteral("XY"));
}

TEST(MemTableRecords, AConsumerThatRaisesStopsTheOperation)
{
    TTable table;
    TMemoryRecordQz* kept = table.Add(QStringLiteral("kept"), 1);
    // Installed after the first Add, so that one record is in the list before changes start to be
    // refused.
    table.Consumer.OnRecordChange = [](TMemTableDataShadowQz*) { throw Exception(QStringLiteral("refused")); };

    std::unique_ptr<TMemoryRecordQz> fresh(table.List()->NewRecord());
    EXPECT_THROW(fresh->Post(), Exception);
    EXPECT_FALSE(fresh->IsAttached());
    // The first record took -1, and -2 was drawn before the consumer refused. A failed Post leaves
    // the drawn value in the record.
    EXPECT_EQ(fresh->GetValue(fId, rvkCurrent).AsInteger(), -2);
    EXPECT_EQ(table.List()->GetCount(), 1);

    kept->Edit();
    SetQty(kept, 5);
    EXPECT_THROW(kept->Post(), Exception);
    // The record stays in edit state, so the caller can still correct it and post again.
    EXPECT_EQ(kept->GetEditState(), resEdit);

    table.Consumer.Codes.clear();
    EXPECT_THROW(table.List()->DeleteRecord(0), Exception);
    // Code 4 goes out before the refusal and code 5 never follows, so a consumer cannot count on
    // the second code of a pair.
    EXPECT_EQ(table.Consumer.Codes, (TCodes{{4, 0}}));
    EXPECT_EQ(table.List()->GetCount(), 1);
}

TEST(MemTableRecords, CheckedFreeRefusesListedRecords)
{
    TTable table;
    table.List()->SetCachedUpdates(true);
    TMemoryRecordQz* active = table.List()->NewRecord();
    table.List()->AppendLoadedRecord(active);
    TMemoryRecordQz* inserted = table.Add(QStringLiteral("b"), 2);
    TMemoryRecordQz* deleted = table.Add(QStringLiteral("c"), 3);
    // The first commit makes this record count as unchanged. Otherwise DeleteRecord would remove
    // it outright as an inserted one, and it would never reach the deleted list through the second
    // commit.
    table.List()->CommitChange(deleted);
    table.List()->DeleteRecord(2);
    table.List()->CommitChange(deleted);

    const struct {
        TMemoryRecordQz* Record;
        const char* Message;
    } cases[] = {
        {deleted, "Can not delete Record if it present in DeletedList."},
        {inserted, "Can not delete Record if it present in CachedUpdate pending list."},
        {active, "Can not delete Record if it present in active list."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf<Exception>([&] { c.Record->Free(); }), QString::fromLatin1(c.Message));
        // Reading a value after the refusal shows that the record was left alive; its price was
        // never set, so Null is expected.
        EXPECT_TRUE(VarIsNull(c.Record->GetValue(fPrice, rvkCurrent)));
    }
    EXPECT_EQ(table.List()->GetCount(), 2);
    // A record that is in none of the three lists can be freed.
    table.List()->NewRecord()->Free();
}

TEST(MemTableRecords, UpdateBracketSendsOneListChange)
{
    TTable table;
    // An unmatched EndUpdate is ignored and must not push the nesting count below zero. At -1, the
    // two calls that follow would reach 1, and the first EndUpdate would already send the list
    // change.
    table.List()->EndUpdate();
    table.List()->BeginUpdate();
    table.List()->BeginUpdate();
    table.Add(QStringLiteral("a"), 1);
    table.List()->EndUpdate();
    EXPECT_TRUE(table.Consumer.Codes.empty());
    table.List()->EndUpdate();
    // The codes of the Add inside the bracket are dropped, not delayed; one list change stands for
    // them.
    EXPECT_EQ(table.Consumer.Codes, (TCodes{{7, -1}}));
}

// ---------------------------------------------------------------------------
// "Data"

QByteArray WriteList(TRecordsListQz* list, TRecordsListQz* ancestor)
{
    TMemoryStream stream;
    TWriter writer(&stream);
    // The ancestor must be set before writing, because it decides whether "Data" is written at
    // all.
    writer.SetAncestor(ancestor);
    writer.WriteDefinedProperties(list);
    return QByteArray(static_cast<const char*>(stream.GetMemory()), qsizetype(stream.GetSize()));
}

// Reads properties until the bytes run out, so an empty array leaves the list as it was.
void ReadList(TRecordsListQz* list, const QByteArray& bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), Integer(bytes.size()));
    // Writing left the position at the end, where the loop below would find nothing to read.
    stream.SetPosition(0);
    TReader reader(&stream);
    while (stream.GetPosition() < stream.GetSize())
        reader.ReadProperty(list);
}

// Property name "Data" as the writer stores it.
QByteArray DataName() { return QByteArray("\x04" "Data", 5); }

TEST(MemTableRecords, DataRoundTrip)
{
    TTable source;
    auto* money = source.Data.GetDataStruct()->CreateField<TMTNumericDataFieldQz>();
    money->SetNumericDataType(fdtCurrencyQz);
    money->SetFieldName(QStringLiteral("Money"));
    TMemoryRecordQz* full = source.Add(QStringLiteral(u"现金日记帐"), 3);
    full->Edit();
    full->SetValue(fPrice, rvkCurrent, Variant(2.25));
    full->SetValue(fDay, rvkCurrent, VarFromDateTime(46000.5));
    // The length is given because the bytes include a zero, which would otherwise end the text
    // early.
    full->SetValue(fBlob, rvkCurrent, BytesToVariantQz(QByteArray("\x01\x00\xFF", 3), varByteArrayQz));
    // Currency keeps four decimals in a scaled integer, so raw 123456 is 12.3456 and can be
    // compared exactly.
    full->SetValue(6, rvkCurrent, Variant(Currency::FromRaw(123456)));
    full->Post();
    source.Add(QString(), 0)->SetValue(fName, rvkCurrent, Null());
    const QByteArray bytes = WriteList(source.List(), nullptr);

    TTable target;
    // This field is not given the name "Money", yet its value arrives at index 6: values are
    // placed by position.
    auto* targetMoney = target.Data.GetDataStruct()->CreateField<TMTNumericDataFieldQz>();
    targetMoney->SetNumericDataType(fdtCurrencyQz);
    target.Add(QStringLiteral("replaced"), 1);
    target.Consumer.Codes.clear();
    ReadList(target.List(), bytes);
    // The old record goes with one list change, then the two loaded records are announced one at a
    // time at positions 0 and 1.
    EXPECT_EQ(target.Consumer.Codes, (TCodes{{7, -1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    ASSERT_EQ(target.List()->GetCount(), 2);
    EXPECT_EQ(target.Value(0, fName).AsString(), QStringLiteral(u"现金日记帐"));
    EXPECT_EQ(target.Value(0, fQty).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(target.Value(0, fPrice).AsDouble(), 2.25);
    EXPECT_EQ(VarType(target.Value(0, fDay)), varDate);
    EXPECT_DOUBLE_EQ(VarToDateTime(target.Value(0, fDay)), 46000.5);
    EXPECT_EQ(VariantToBytesQz(target.Value(0, fBlob)), QByteArray("\x01\x00\xFF", 3));
    EXPECT_EQ(target.Value(0, 6).AsCurrency().Value, 123456);
    EXPECT_EQ(target.Value(0, fId).AsInteger(), -1);
    EXPECT_TRUE(VarIsNull(target.Value(1, fName)));
    EXPECT_TRUE(VarIsNull(target.Value(1, fPrice)));
    // A Null blob comes back as an empty byte array, while a Null name or price stays Null.
    EXPECT_EQ(VarType(target.Value(1, fBlob)), varByteArrayQz);
    EXPECT_EQ(VariantToBytesQz(target.Value(1, fBlob)), QByteArray());
    EXPECT_EQ(target.List()->GetRecord(0)->GetUpdateStatus(), rusUnchanged);
    // Reading "Data" does not bring the counter along: the source stands at -3 after two records,
    // the target at -2 after its own Add.
    EXPECT_EQ(target.Data.GetAutoIncrement()->GetCurrentValue(), -2);
}

TEST(MemTableRecords, DataIsStoredOnlyWhenItDiffers)
{
    TTable empty;
    EXPECT_TRUE(WriteList(empty.List(), nullptr).isEmpty());
    TTable one;
    one.Add(QStringLiteral("a"), 1);
    TTable same;
    same.Add(QStringLiteral("a"), 1);
    // Records are compared by content, so two separate lists with equal values need nothing
    // stored.
    EXPECT_TRUE(WriteList(one.List(), same.List()).isEmpty());
    EXPECT_TRUE(WriteList(one.List(), nullptr).startsWith(DataName()));
    same.List()->GetRecord(0)->Edit();
    SetQty(same.List()->GetRecord(0), 2);
    same.List()->GetRecord(0)->Post();
    EXPECT_TRUE(WriteList(one.List(), same.List()).startsWith(DataName()));
    // An empty list is written when its ancestor has records; otherwise the reader would keep the
    // ancestor's.
    EXPECT_TRUE(WriteList(empty.List(), same.List()).startsWith(DataName()));
}

TEST(MemTableRecords, DataWithAWrongValueCountIsRefused)
{
    TTable source;
    source.Add(QStringLiteral("a"), 1);
    const QByteArray bytes = WriteList(source.List(), nullptr);
    // The bytes hold six values per record, while the target has five fields (-1) or seven (+1).
    // Its structure can still be changed because it holds no records yet.
    for (Integer change : {-1, +1}) {
        TMemTableDataQz target(nullptr);
        AddStructure(target.GetDataStruct());
        if (change > 0)
            target.GetDataStruct()->CreateField<TMTStringDataFieldQz>()->SetFieldName(QStringLiteral("More"));
        else
            target.GetDataStruct()->GetField(fId)->Free();
        EXPECT_EQ(MessageOf<EReadError>([&] { ReadList(target.GetRecordsList(), bytes); }),
                  QStringLiteral("Invalid property value"))
            << change;
        // A refused read must not leave a partly filled record in the list.
        EXPECT_EQ(target.GetRecordsList()->GetCount(), 0);
    }
}

} // namespace
