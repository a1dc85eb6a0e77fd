/*
 * Copies lookup definitions and keeps a list of key and display pairs for fast lookups. Pairs are
 * appended in any order, so Sort has to run after the last Add and before a search, which halves
 * the range and relies on key order. Sorting and searching share one comparison that turns a
 * raised error into "not equal": the sort stops its scan there, the search raises.
 */
#include "DBLookupUtilsQz.h"
#include "ToolCtrlsQz.h"

void TDBLookupDataQz::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TDBLookupDataQz*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    SetKeyFieldNames(source->GetKeyFieldNames());
    SetLookupCache(source->GetLookupCache());
    SetLookupDataSet(source->GetLookupDataSet());
    SetLookupDisplayFieldName(source->GetLookupDisplayFieldName());
    SetLookupKeyFieldNames(source->GetLookupKeyFieldNames());
}

// ---------------------------------------------------------------------------
// TLookupListQz

namespace {

// A comparison the variants cannot make, whether it answers "not equal" or
// raises, counts as not comparable.
TVariantRelationship CompareKeys(const Variant& A, const Variant& B)
{
    try {
        return CompareVarValues(A, B);
    } catch (const Exception&) {
        return vrNotEqual;
    }
}

} // namespace

void TLookupListQz::Add(const Variant& Key, const Variant& Display)
{
    FPairs.push_back({Key, Display});
}

void TLookupListQz::Clear()
{
    FPairs.clear();
}

void TLookupListQz::Sort()
{
    // QuickSort reads a middle pair before it tests its bounds, so it must not be started on an
    // empty list.
    if (!FPairs.empty())
        QuickSort(0, Count() - 1);
}

// Hoare's partition around the middle pair, whose place is followed
// through the exchanges.
void TLookupListQz::QuickSort(Integer L, Integer R)
{
    Integer i = L;
    do {
        i = L;
        Integer j = R;
        Integer pivot = (L + R) / 2;
        do {
            while (CompareKeys(FPairs[size_t(i)].Key, FPairs[size_t(pivot)].Key) == vrLessThan)
                ++i;
            while (CompareKeys(FPairs[size_t(j)].Key, FPairs[size_t(pivot)].Key) == vrGreaterThan)
                --j;
            if (i <= j) {
                std::swap(FPairs[size_t(i)], FPairs[size_t(j)]);
                if (pivot == i)
                    pivot = j;
                else if (pivot == j)
                    pivot = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // The left part is sorted by recursion, the right part by another round of the outer loop
        // with L moved up to i.
        if (L < j)
            QuickSort(L, j);
        L = i;
    } while (i < R);
}

// With keys 10, 20, 30, a search for 25 passes 20, then stops before 30 and gives false with Index
// 2, the place to insert it.
bool TLookupListQz::FindKeyIndex(const Variant& Key, Integer& Index) const
{
    bool found = false;
    Integer low = 0;
    Integer high = Count() - 1;
    while (low <= high) {
        const Integer i = (low + high) / 2;
        const TVariantRelationship r = CompareKeys(FPairs[size_t(i)].Key, Key);
        if (r == vrNotEqual)
            throw Exception(QStringLiteral("TMTIndexQz.FindKeyValueIndex: values is not comparable."));
        if (r == vrLessThan)
            low = i + 1;
        else {
            high = i - 1;
            if (r == vrEqual) {
                found = true;
                // With high already at i - 1 this ends the loop. Among equal keys it is the first
                // one hit that counts, not necessarily the first in the list.
                low = i;
            }
        }
    }
    Index = low;
    return found;
}

// Display keeps its old value when the key is missing.
void TLookupListQz::FindDisplayValue(const Variant& Key, Variant& Display) const
{
    Integer index = 0;
    if (FindKeyIndex(Key, index))
        Display = FPairs[size_t(index)].Display;
}
