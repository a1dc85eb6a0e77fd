/*
 * Holds the group keys of records, one per grouping level, and works out the order in which those
 * keys put the records. The keys sit in one flat array, a record's levels side by side, so
 * inserting or deleting a record moves the keys of the later ones. For sorting, each level's keys
 * are first turned into small integer ranks, and the records are then distributed by rank instead
 * of comparing variants again and again. JoinKeyType and LevelKeyType tell whether a level's keys
 * share one type that this ranking can handle; SortedRecords does not check that itself.
 */
#include "DBGridQzGroupKeys.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace {

bool IsReal(TVarType Type)
{
    return Type == varSingle || Type == varDouble || Type == varDate;
}

// Types whose values compare as numbers, texts or dates, one type at a time:
// Smallint .. Date, the texts, Boolean, ShortInt .. Int64.
bool IsOrderedType(TVarType Type)
{
    return (Type >= varSmallint && Type <= varDate) || Type == varOleStr || Type == varString ||
           Type == varBoolean || (Type >= varShortInt && Type <= varInt64);
}

// Equal keys of one ordered type hash alike (0 and -0 too).
struct KeyHash {
    std::size_t operator()(const Variant* Key) const
    {
        const TVarType type = Key->VType();
        if (type == varNull)
            return 0;
        if (type == varString || type == varOleStr)
            return qHash(Key->AsString());
        // Adding 0.0 turns -0.0 into 0.0; the two compare equal in KeySame and so must not hash by
        // their different bits.
        if (IsReal(type))
            return std::hash<double>()(Key->AsDouble() + 0.0);
        return std::hash<Int64>()(Key->Bits());
    }
};

// Equal as the key comparison sees two keys of one ordered type.
struct KeySame {
    bool operator()(const Variant* A, const Variant* B) const
    {
        const TVarType type = A->VType();
        if (type != B->VType())
            return false;
        if (type == varNull)
            return true;
        if (type == varString || type == varOleStr)
            return A->AsString() == B->AsString();
        if (IsReal(type))
            return A->AsDouble() == B->AsDouble();
        return A->Bits() == B->Bits();
    }
};

// Stable: the records of each rank keep their order.
std::vector<Integer> SortByRank(const std::vector<Integer>& Records, const std::vector<std::uint32_t>& Rank)
{
    // A counting sort: after the sums, start[r] is the number of records ranked below r, hence the
    // first slot for rank r. Ranks 1, 0, 1 give starts 0 and 1, and records 0, 1, 2 come out as 1,
    // 0, 2. Rank is indexed by record number, not by position in Records, and must not be empty.
    std::vector<std::size_t> start(std::size_t(*std::max_element(Rank.begin(), Rank.end())) + 2, 0);
    for (std::uint32_t r : Rank)
        ++start[r + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<Integer> sorted(Records.size());
    for (Integer record : Records)
        sorted[start[Rank[std::size_t(record)]]++] = record;
    return sorted;
}

} // namespace

TVariantRelationship CompareGroupKeys(const Variant& A, const Variant& B, TSortOrderQz Order)
{
    TVariantRelationship r = CompareVariantsNullFirst(A, B);
    // Only less and greater swap for a descending order; other results pass through unchanged.
    if (Order == soDescQz && (r == vrLessThan || r == vrGreaterThan))
        r = r == vrLessThan ? vrGreaterThan : vrLessThan;
    return r;
}

void TGroupRecordKeysQz::Reset(Integer Levels, Integer Records)
{
    FLevels = Levels;
    FRecords = Records;
    // Both factors are widened before multiplying, so a large table does not overflow Integer.
    FKeys.assign(std::size_t(Levels) * std::size_t(Records), Variant());
}

Variant TGroupRecordKeysQz::RowKey(Integer Record) const
{
    if (!Kept(Record))
        return Variant();
    std::vector<Variant> keys(FKeys.begin() + std::ptrdiff_t(Slot(Record, 0)),
                              FKeys.begin() + std::ptrdiff_t(Slot(Record + 1, 0)));
    // The record number follows the level keys as the last element, where RowKeyDiffers expects
    // it.
    keys.push_back(Variant(Record));
    return VarArrayOf(keys);
}

void TGroupRecordKeysQz::SetRowKey(Integer Record, const Variant& Keys)
{
    if (Record < 0)
        return;
    // A record past the end extends the table; records skipped in between get default keys.
    if (Record >= FRecords) {
        FRecords = Record + 1;
        FKeys.resize(Slot(FRecords, 0));
    }
    // Only the level keys are taken; a record number after them is ignored.
    for (Integer j = 0; j < FLevels; ++j)
        Key(Record, j) = VarArrayGet(Keys, j);
}

bool TGroupRecordKeysQz::RowKeyDiffers(Integer Record, const Variant& Keys) const
{
    // The high bound equals FLevels because the record number comes after the keys: two levels
    // make elements 0 to 2.
    if (!Kept(Record) || !VarIsArray(Keys) || VarArrayHighBound(Keys, 1) != FLevels)
        return true;
    for (Integer j = 0; j < FLevels; ++j)
        if (CompareVariantsNullFirst(VarArrayGet(Keys, j), Key(Record, j)) != vrEqual)
            return true;
    // Equal level keys are not enough: a row whose record number has moved counts as different.
    return CompareVariantsNullFirst(VarArrayGet(Keys, FLevels), Variant(Record)) != vrEqual;
}

void TGroupRecordKeysQz::InsertRecord(Integer Record)
{
    // Record may equal FRecords, which appends. The new record has default keys until SetRowKey
    // fills them.
    if (Record < 0 || Record > FRecords)
        return;
    FKeys.insert(FKeys.begin() + std::ptrdiff_t(Slot(Record, 0)), std::size_t(FLevels), Variant());
    ++FRecords;
}

void TGroupRecordKeysQz::DeleteRecord(Integer Record)
{
    if (!Kept(Record))
        return;
    FKeys.erase(FKeys.begin() + std::ptrdiff_t(Slot(Record, 0)), FKeys.begin() + std::ptrdiff_t(Slot(Record + 1, 0)));
    --FRecords;
}

void TGroupRecordKeysQz::JoinKeyType(TVarType& Type, const Variant& Key)
{
    const TVarType type = Key.VType();
    // Type starts as varNull, meaning no type seen yet, and null keys leave it so. Once varAny, it
    // stays varAny.
    if (type == varNull || Type == varAny)
        return;
    // Integer followed by Double gives varAny, as KeySame never matches across types. NaN does
    // too, since it is unequal even to itself and has no place in a sort order.
    if (!IsOrderedType(type) || (Type != varNull && Type != type) || (IsReal(type) && std::isnan(Key.AsDouble())))
        Type = varAny;
    else
        Type = type;
}

TVarType TGroupRecordKeysQz::LevelKeyType(Integer Level) const
{
    TVarType type = varNull;
    for (Integer r = 0; r < FRecords && type != varAny; ++r)
        JoinKeyType(type, Key(r, Level));
    return type;
}

// The distinct keys are found by hashing, and only they are sorted.
std::vector<std::uint32_t> TGroupRecordKeysQz::LevelRanks(Integer Level, TSortOrderQz Order) const
{
    // The map and the list point into FKeys, which must not change while they are in use.
    std::unordered_map<const Variant*, std::uint32_t, KeyHash, KeySame> ids;
    std::vector<const Variant*> distinct;
    std::vector<std::uint32_t> ranks(static_cast<std::size_t>(FRecords));
    for (Integer r = 0; r < FRecords; ++r) {
        const auto [it, added] = ids.try_emplace(&Key(r, Level), std::uint32_t(distinct.size()));
        if (added)
            distinct.push_back(it->first);
        ranks[std::size_t(r)] = it->second;
    }
    std::vector<std::uint32_t> byKey(distinct.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    // Keys 30, 10, 30 get ids 0, 1, 0 by first appearance. Sorting ascending puts id 1 first, so
    // the ranks come out as 1, 0, 1.
    std::sort(byKey.begin(), byKey.end(), [&](std::uint32_t A, std::uint32_t B) {
        return CompareGroupKeys(*distinct[A], *distinct[B], Order) == vrLessThan;
    });
    std::vector<std::uint32_t> rankOf(distinct.size());
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < byKey.size(); ++k) {
        // Keys that hash apart may still compare equal here; they then share a rank and fall into
        // the same group.
        if (k > 0 && CompareGroupKeys(*distinct[byKey[k - 1]], *distinct[byKey[k]], Order) != vrEqual)
            ++rank;
        rankOf[byKey[k]] = rank;
    }
    for (std::uint32_t& r : ranks)
        r = rankOf[r];
    return ranks;
}

// Sorted level by level from the last, each pass stable.
std::vector<Integer> TGroupRecordKeysQz::SortedRecords(const std::vector<TSortOrderQz>& Orders,
                                                       std::vector<std::vector<std::uint32_t>>& Ranks) const
{
    std::vector<Integer> records(static_cast<std::size_t>(FRecords));
    std::iota(records.begin(), records.end(), 0);
    Ranks.assign(std::size_t(FLevels), {});
    // Stability lets the first level decide while later levels order its ties. With ranks 1, 0, 1
    // on the first level and 1, 0, 0 on the second, the passes give 1, 2, 0 and again 1, 2, 0.
    // Full ties stay in record order. Orders needs an entry for each level, and with no records
    // the rank lists stay empty, which keeps SortByRank from an empty Rank.
    for (Integer j = FLevels - 1; j >= 0 && FRecords > 0; --j) {
        Ranks[std::size_t(j)] = LevelRanks(j, Orders[std::size_t(j)]);
        records = SortByRank(records, Ranks[std::size_t(j)]);
    }
    return records;
}
