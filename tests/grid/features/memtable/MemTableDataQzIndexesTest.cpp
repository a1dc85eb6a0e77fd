// Sorted key indexes over an in-memory table's record list.
#include "MemTableDataFixtures.h"

#include <algorithm>

using namespace memtable_test;

namespace {

// Switching Active on does not pick up records already in the list; they enter through a rebuild
// or when they are next posted. Tests that want a full index therefore add it before the records.
TMTIndexQz* AddIndex(TTable& table, const String& fields, bool unique)
{
    TMTIndexQz* index = table.List()->GetIndexes()->Add();
    index->Fields = fields;
    index->Unique = unique;
    index->Active = true;
    return index;
}

using TPairs = std::vector<std::pair<String, Integer>>;

// The items as (key text, record position), in item order.
TPairs PairsOf(const TMTIndexQz* index)
{
    // Reads the items in their stored order, so comparing two results checks the order of the keys
    // as well as the pairing.
    TPairs pairs;
    for (const TIndexItemQz& item : index->GetItems())
        pairs.emplace_back(VarArrayToDisplayText(item.KeyValue), item.RecordIndex);
    return pairs;
}

// The items must be in key order and pair each record with its own key.
void ExpectLikeRebuild(TTable& table, TMTIndexQz* index, const char* step)
{
    // Neighbours may be equal, as a non-unique index allows. Starting at 1 also lets an empty
    // index pass without reading an item.
    for (std::size_t i = 1; i < index->GetItems().size(); ++i)
        EXPECT_NE(CompareVarValues(index->GetItems()[i - 1].KeyValue, index->GetItems()[i].KeyValue), vrGreaterThan)
            << step;
    // The reference index is never unique, so building it can't fail over a duplicate, whatever
    // the setting of the index under test.
    TMTIndexQz* fresh = AddIndex(table, index->Fields, false);
    fresh->Rebuild();
    TPairs expected = PairsOf(fresh);
    TPairs actual = PairsOf(index);
    // Records with equal keys may stand in a different order in the two indexes, so both lists are
    // sorted before they are compared. This is text order, with "10" before "5", which does for
    // matching.
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected) << step;
    // Removed again so that later steps don't run with leftover reference indexes.
    delete fresh;
}

// The position is an answer in both outcomes: where the key is, or where it would have to be
// inserted to keep the order.
TEST(MemTableIndexes, FindKeyValueIndex)
{
    TTable table;
    TMTIndexQz* index = AddIndex(table, QStringLiteral("Qty"), true);
    Integer position = -1;
    EXPECT_FALSE(index->FindKeyValueIndex(Variant(5), position));
    EXPECT_EQ(position, 0);
    for (Integer qty : {30, 10, 20})
        table.Add(QStringLiteral("x"), qty);
    // The items are sorted as 10, 20, 30 whatever the order of adding. So 25 belongs at 2, before
    // 30, and 35 at 3, one past the last item.
    const struct {
        Integer Key;
        bool Found;
        Integer Position;
    } cases[] = {{25, false, 2}, {20, true, 1}, {5, false, 0}, {35, false, 3}, {10, true, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(index->FindKeyValueIndex(Variant(c.Key), position), c.Found) << c.Key;
        EXPECT_EQ(position, c.Position) << c.Key;
    }
    // The stored keys are single values, so an array, even one with a single element, can't be
    // ordered against them and raises.
    EXPECT_EQ(MessageOf<Exception>([&] { index->FindKeyValueIndex(VarArrayOf({Variant(1)}), position); }),
              QStringLiteral("TMTIndexQz.FindKeyValueIndex: values is not comparable."));
}

TEST(MemTableIndexes, UniqueKeysAreGuarded)
{
    TTable table;
    AddIndex(table, QStringLiteral("Name"), true);
    TMTIndexQz* pair = AddIndex(table, QStringLiteral("Name;Qty"), false);
    table.Add(QStringLiteral("a"), 1);
    TMemoryRecordQz* b = table.Add(QStringLiteral("b"), 2);
    table.Consumer.Codes.clear();

    // The list doesn't take over a record whose post is refused, so the test keeps ownership and
    // frees it.
    std::unique_ptr<TMemoryRecordQz> twin(table.List()->NewRecord());
    twin->SetValue(fName, rvkCurrent, Variant(QStringLiteral("a")));
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { twin->Post(); }),
              QStringLiteral("Unique key violation \r FieldNames: Name\r Value: \"a\""));
    EXPECT_TRUE(table.Consumer.Codes.empty());
    EXPECT_EQ(table.List()->GetCount(), 2);
    // The auto-increment field is still Null, so the key check comes before the number is
    // assigned.
    EXPECT_TRUE(VarIsNull(twin->GetValue(fId, rvkCurrent)));

    // This edit leaves Name at "b", and the post must not take the record's own index item for a
    // duplicate.
    b->Edit();
    b->SetValue(fQty, rvkCurrent, Variant(7));
    b->Post();
    b->Edit();
    b->SetValue(fName, rvkCurrent, Variant(QStringLiteral("a")));
    // A refused edit has a different message from a refused new record. The record stays in edit
    // state, so its value can still be corrected.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { b->Post(); }), QStringLiteral("Unical key violation a"));
    EXPECT_EQ(b->GetEditState(), resEdit);

    pair->Unique = true;
    std::unique_ptr<TMemoryRecordQz> same(table.List()->NewRecord());
    same->SetValue(fName, rvkCurrent, Variant(QStringLiteral("b")));
    same->SetValue(fQty, rvkCurrent, Variant(7));
    // The Name index also holds "b" and would refuse the record first. With it inactive, the pair
    // index must refuse on its own, and it still holds "b, 7" because the failed edit above never
    // reached it.
    table.List()->GetIndexes()->GetIndex(0)->Active = false;
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { same->Post(); }),
              QStringLiteral("Unique key violation \r FieldNames: Name;Qty\r Value: \"b, 7\""));
}

TEST(MemTableIndexes, PositionsFollowTheList)
{
    TTable table;
    TMTIndexQz* index = AddIndex(table, QStringLiteral("Qty"), true);
    for (Integer qty : {10, 20, 30})
        table.Add(QStringLiteral("x"), qty);
    TMemoryRecordQz* first = table.List()->NewRecord();
    first->SetValue(fQty, rvkCurrent, Variant(5));
    // Inserting at the front moves every existing record one place down, so all stored positions
    // rise by one.
    table.List()->InsertRecord(first, 0, false, false);
    EXPECT_EQ(PairsOf(index), (TPairs{{"5", 0}, {"10", 1}, {"20", 2}, {"30", 3}}));

    table.List()->DeleteRecord(1);
    EXPECT_EQ(PairsOf(index), (TPairs{{"5", 0}, {"20", 1}, {"30", 2}}));

    // The record at 2 goes to 0 and those at 0 and 1 move up by one. The items keep their key
    // order; only the positions change.
    table.List()->RecordMoved(nullptr, 2, 0);
    EXPECT_EQ(PairsOf(index), (TPairs{{"5", 1}, {"20", 2}, {"30", 0}}));
    table.List()->RecordMoved(nullptr, 0, 2);
    EXPECT_EQ(PairsOf(index), (TPairs{{"5", 0}, {"20", 1}, {"30", 2}}));
    EXPECT_EQ(table.Consumer.Moves, (std::vector<std::pair<Integer, Integer>>{{2, 0}, {0, 2}}));
}

// With equal keys, a search by key alone finds some item with that key, not necessarily the one of
// the record being changed. Each step alters one record among several equal ones and then checks
// that the right item was altered.
TEST(MemTableIndexes, EqualKeysStayPairedWithTheirRecords)
{
    TTable table;
    table.List()->SetCachedUpdates(true);
    TMTIndexQz* index = AddIndex(table, QStringLiteral("Qty"), false);
    for (Integer qty : {5, 5, 5, 7, 5})
        table.Add(QStringLiteral("x"), qty);
    ExpectLikeRebuild(table, index, "inserted");

    // The steps build on each other and name records by their position at that moment. The first
    // two turn 5, 5, 5, 7, 5 into 5, 5, 9, 5, 5.
    const struct {
        const char* Step;
        std::function<void()> Action;
    } steps[] = {
        {"edit the third 5", [&] { TMemoryRecordQz* r = table.List()->GetRecord(2); r->Edit();
             r->SetValue(fQty, rvkCurrent, Variant(9)); r->Post(); }},
        {"edit the 7 to 5", [&] { TMemoryRecordQz* r = table.List()->GetRecord(3); r->Edit();
             r->SetValue(fQty, rvkCurrent, Variant(5)); r->Post(); }},
        {"mark the second deleted", [&] { table.List()->DeleteRecord(1); }},
        {"commit the mark", [&] { table.List()->CommitChange(table.List()->GetRecord(1)); }},
        {"remove an inserted 5", [&] { table.List()->DeleteRecord(0); }},
        {"edit the last 5", [&] { TMemoryRecordQz* r = table.List()->GetRecord(2); r->Edit();
             r->SetValue(fQty, rvkCurrent, Variant(1)); r->Post(); }},
    };
    for (const auto& step : steps) {
        step.Action();
        ExpectLikeRebuild(table, index, step.Step);
    }
}

// Appended records' items wait apart before they join the sorted
// items; every read and change must see them all the same.
TEST(MemTableIndexes, ManyAppendedRecordsStayIndexed)
{
    TTable table;
    TMTIndexQz* unique = AddIndex(table, QStringLiteral("Qty"), true);
    TMTIndexQz* names = AddIndex(table, QStringLiteral("Name"), false);
    std::vector<Integer> keys(500);
    // 7919 and 500 have no common factor, so this gives 500 different even keys from 0 to 998 in
    // scattered order: 0, 838, 676 and so on. Odd keys stay free for the steps below.
    for (Integer i = 0; i < Integer(keys.size()); ++i)
        keys[std::size_t(i)] = (i * 7919) % 500 * 2;
    std::size_t added = 0;
    // The counter is kept between steps, so each call tops up to a total of appended keys. Records
    // inserted or deleted by the steps are not part of it.
    const auto addUpTo = [&](std::size_t end) {
        // The last digit of an even key gives just five different names, so the Name index is full
        // of equal keys.
        for (; added < end; ++added)
            table.Add(QString::number(keys[added] % 10), keys[added]);
    };
    const auto expectFound = [&](Integer qty, const char* step) {
        Integer position = -1;
        // Inside a lambda this leaves only the lambda when it fails, which still keeps the invalid
        // position from being used below.
        ASSERT_TRUE(unique->FindKeyValueIndex(Variant(qty), position)) << step;
        const TIndexItemQz& item = unique->GetItems()[std::size_t(position)];
        EXPECT_EQ(table.Value(item.RecordIndex, fQty).AsInteger(), qty) << step;
    };
    const struct {
        const char* Step;
        std::size_t Records;
        std::function<void()> Action;
    } steps[] = {
        {"a duplicate of any key waiting", 300, [&] {
             for (std::size_t i = 0; i < 300; ++i) {
                 std::unique_ptr<TMemoryRecordQz> twin(table.List()->NewRecord());
                 twin->SetValue(fQty, rvkCurrent, Variant(keys[i]));
                 // The first 21 characters are the fixed part of the message; what follows differs
                 // with each key.
                 EXPECT_EQ(MessageOf<EDatabaseError>([&] { twin->Post(); }).left(21),
                           QStringLiteral("Unique key violation "))
                     << keys[i];
             }
         }},
        {"a key just appended is found", 310, [&] { expectFound(keys[309], "found"); }},
        {"an odd key inserted first", 330, [&] {
             TMemoryRecordQz* first = table.List()->NewRecord();
             first->SetValue(fQty, rvkCurrent, Variant(1));
             table.List()->InsertRecord(first, 0, false, false);
             expectFound(1, "first");
             // After the insertion at 0, keys[328] belongs to record 329, so finding it proves
             // that the stored positions were shifted too.
             expectFound(keys[328], "shifted");
         }},
        {"a record deleted", 420, [&] { table.List()->DeleteRecord(200); }},
        {"a key edited", 480, [&] {
             // The insertion at 0 and the deletion at 200 cancel out here, so this is again the
             // record of keys[470].
             TMemoryRecordQz* r = table.List()->GetRecord(470);
             r->Edit();
             r->SetValue(fQty, rvkCurrent, Variant(3));
             r->Post();
             expectFound(3, "edited");
         }},
        {"a record moved there and back", 500, [&] {
             // One insertion and one deletion leave 500 records, so 499 is the last. The second
             // move undoes the first, and the positions must match the list again.
             table.List()->RecordMoved(nullptr, 499, 10);
             table.List()->RecordMoved(nullptr, 10, 499);
         }},
    };
    for (const auto& step : steps) {
        addUpTo(step.Records);
        step.Action();
        ExpectLikeRebuild(table, unique, step.Step);
        ExpectLikeRebuild(table, names, step.Step);
    }
}

// Wherever an appended record's item waits before it joins the items, it
// ends up after every item of an equal key, and the others keep their order.
TEST(MemTableIndexes, AppendedItemsFollowEqualKeys)
{
    TTable table;
    TMTIndexQz* index = AddIndex(table, QStringLiteral("Qty"), false);
    TPairs expected;
    // Keeps a plain model of the index: the new pair goes in front of the first larger key and
    // thus behind all equal ones. The record is added first, so the count less one is its
    // position.
    const auto append = [&](Integer qty) {
        table.Add(QStringLiteral("x"), qty);
        const auto above = std::find_if(expected.begin(), expected.end(),
                                        [&](const auto& pair) { return pair.first.toInt() > qty; });
        expected.insert(above, {QString::number(qty), table.List()->GetCount() - 1});
    };
    for (Integer i = 0; i < 200; ++i)
        append(i * 37 % 23);
    EXPECT_EQ(PairsOf(index), expected) << "appended";

    table.List()->DeleteRecord(50);
    // Repeats the deletion in the model: the pair of record 50 goes, and each position above 50
    // drops by one, the comparison counting as 1 or 0.
    std::erase_if(expected, [](const auto& pair) { return pair.second == 50; });
    for (auto& pair : expected)
        pair.second -= pair.second > 50;
    for (Integer i = 0; i < 100; ++i)
        append(i * 11 % 23);
    EXPECT_EQ(PairsOf(index), expected) << "appended after a deletion";
}

// A duplicate refused while the keys before it still wait to join the
// items, and one refused after they joined: neither changes anything.
TEST(MemTableIndexes, RefusedDuplicateLeavesTheTable)
{
    TTable table;
    TMTIndexQz* names = AddIndex(table, QStringLiteral("Name"), false);
    TMTIndexQz* unique = AddIndex(table, QStringLiteral("Qty"), true);
    TPairs expectedQty;
    for (Integer i = 0; i < 100; ++i) {
        // As 101 is prime, the 100 quantities are all different, so none of these posts is
        // refused. The names, by contrast, repeat among "0" to "6".
        const Integer qty = i * 37 % 101;
        table.Add(QString::number(qty % 7), qty);
        expectedQty.emplace_back(QString::number(qty), i);
    }
    // Sorted by number, since as text "10" would come before "9".
    std::sort(expectedQty.begin(), expectedQty.end(),
              [](const auto& a, const auto& b) { return a.first.toInt() < b.first.toInt(); });
    // In the first pass the unique index has not been read since the records were appended. The
    // check at the end of that pass reads its items, so the second pass starts from joined ones.
    for (const char* step : {"waiting", "joined"}) {
        table.Consumer.Codes.clear();
        const TPairs namesBefore = PairsOf(names);
        std::unique_ptr<TMemoryRecordQz> twin(table.List()->NewRecord());
        // No record is named "z", so an item that slipped into the Name index before the refusal
        // would show up in the comparison below.
        twin->SetValue(fName, rvkCurrent, Variant(QStringLiteral("z")));
        // Record 42 already has this quantity: 42 * 37 is 1554, which leaves 39 after division by
        // 101.
        twin->SetValue(fQty, rvkCurrent, Variant(39));
        EXPECT_EQ(MessageOf<EDatabaseError>([&] { twin->Post(); }),
                  QStringLiteral("Unique key violation \r FieldNames: Qty\r Value: \"39\"")) << step;
        EXPECT_FALSE(twin->IsAttached()) << step;
        EXPECT_EQ(table.List()->GetCount(), 100) << step;
        EXPECT_TRUE(table.Consumer.Codes.empty()) << step;
        EXPECT_EQ(PairsOf(unique), expectedQty) << step;
        EXPECT_EQ(PairsOf(names), namesBefore) << step;
    }
}

// The index is added after both records and so starts empty. Posting record 1 finds no old item to
// replace and simply adds one, while record 0 stays unknown to the index.
TEST(MemTableIndexes, AnIndexThatMissedARecordTakesItOnPost)
{
    TTable table;
    table.Add(QStringLiteral("a"), 1);
    table.Add(QStringLiteral("b"), 2);
    TMTIndexQz* index = AddIndex(table, QStringLiteral("Qty"), false);
    TMemoryRecordQz* record = table.List()->GetRecord(1);
    record->Edit();
    record->SetValue(fQty, rvkCurrent, Variant(0));
    record->Post();
    EXPECT_EQ(PairsOf(index), (TPairs{{"0", 1}}));
    // Record 0 has no item to remove, but its deletion must still shift the position of the other
    // one from 1 to 0.
    table.List()->DeleteRecord(0);
    EXPECT_EQ(PairsOf(index), (TPairs{{"0", 0}}));
}

TEST(MemTableIndexes, InactiveOrFieldlessIndexesStayEmpty)
{
    TTable table;
    TMTIndexQz* inactive = AddIndex(table, QStringLiteral("Name"), true);
    inactive->Active = false;
    TMTIndexQz* fieldless = AddIndex(table, QString(), true);
    table.Add(QStringLiteral("a"), 1);
    // The second "a" is accepted although both indexes are unique: one is inactive and the other
    // has no fields to build a key from.
    table.Add(QStringLiteral("a"), 1);
    // Ending an update bracket rebuilds the active indexes, and must pass over these two.
    table.List()->BeginUpdate();
    table.List()->EndUpdate();
    EXPECT_TRUE(inactive->GetItems().empty());
    EXPECT_TRUE(fieldless->GetItems().empty());
    // An explicit rebuild fills even an inactive index, and takes both equal names without a
    // uniqueness error.
    inactive->Rebuild();
    EXPECT_EQ(inactive->GetItems().size(), 2u);
}

TEST(MemTableIndexes, ListChangesRebuild)
{
    TTable table;
    table.List()->BeginUpdate();
    for (Integer qty : {3, 1, 2, 1})
        table.Add(QStringLiteral("x"), qty);
    // Added inside the bracket after the records, so it stays empty until EndUpdate rebuilds it
    // with the keys in the order 1, 1, 2, 3.
    TMTIndexQz* index = AddIndex(table, QStringLiteral("Qty"), false);
    EXPECT_TRUE(index->GetItems().empty());
    table.List()->EndUpdate();
    ExpectLikeRebuild(table, index, "after the update bracket");
    table.List()->Clear();
    EXPECT_TRUE(index->GetItems().empty());
}

} // namespace
