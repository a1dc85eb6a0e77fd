// The grouped grid's flat rows kept in blocks: every edit leaves the rows a
// plain list would hold, across block boundaries too.
#include "DBGridQzGroupFlatRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// Rows stand for nodes by address only: they are never read.
TGroupFlatRowsQz::TRow Row(std::uintptr_t Number)
{
    // Adding one keeps number 0 off the null address: Row(0) is 16 and Row(1) is 32. Addresses
    // rise with the number, so comparing rows by address, as the LowerBound test does, compares
    // their numbers.
    return reinterpret_cast<TGroupFlatRowsQz::TRow>((Number + 1) * 16);
}

std::vector<TGroupFlatRowsQz::TRow> Rows(std::uintptr_t First, std::size_t Count)
{
    std::vector<TGroupFlatRowsQz::TRow> rows;
    for (std::size_t i = 0; i < Count; ++i)
        rows.push_back(Row(First + i));
    return rows;
}

// Sizes are compared first so that At stays in range in the loop. A failed ASSERT leaves just this
// helper, and the caller goes on with its next step.
void ExpectSame(const TGroupFlatRowsQz& Flat, const std::vector<TGroupFlatRowsQz::TRow>& Plain)
{
    ASSERT_EQ(Flat.Size(), Plain.size());
    for (std::size_t i = 0; i < Plain.size(); ++i)
        ASSERT_EQ(Flat.At(i), Plain[i]) << "row " << i;
}

TEST(GroupFlatRows, EditsAnywhereMatchAPlainList)
{
    // The edits run in this order on one list, so each index counts on the size left by those
    // before it. From 2000 rows, adding 3 and 2 makes 2005, the end index of the third edit. By
    // "the last rows" the list holds 2604, and 2595 + 9 reaches exactly its end.
    const struct {
        const char* What;
        bool Insert;
        std::size_t Index;
        std::size_t Count;
    } edits[] = {
        {"a few in a block's middle", true, 100, 3},
        {"at the very start", true, 0, 2},
        {"at the end", true, 2005, 4},
        {"enough to split a block into several", true, 700, 1500},
        {"at a block's first row", true, 517, 1},
        {"a few within a block", false, 30, 5},
        {"across block boundaries", false, 400, 900},
        {"the first row", false, 0, 1},
        {"the last rows", false, 2595, 9},
        {"all but one", false, 1, 2594},
        {"into the one row left", true, 0, 3},
    };
    TGroupFlatRowsQz flat;
    std::vector<TGroupFlatRowsQz::TRow> plain;
    for (std::uintptr_t i = 0; i < 2000; ++i) {
        flat.Append(Row(i));
        plain.push_back(Row(i));
    }
    // Inserted rows are numbered from 100000, clear of the first 2000, so a row put in the wrong
    // place can't pass for another.
    std::uintptr_t next = 100000;
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.What);
        if (edit.Insert) {
            const std::vector<TGroupFlatRowsQz::TRow> rows = Rows(next, edit.Count);
            next += edit.Count;
            flat.Insert(edit.Index, rows);
            plain.insert(plain.begin() + std::ptrdiff_t(edit.Index), rows.begin(), rows.end());
        } else {
            // The doomed rows are copied before the erase, because Holds must find them while they
            // are still in the list.
            const std::vector<TGroupFlatRowsQz::TRow> gone(plain.begin() + std::ptrdiff_t(edit.Index),
                                                         plain.begin() + std::ptrdiff_t(edit.Index + edit.Count));
            EXPECT_TRUE(flat.Holds(edit.Index, gone));
            flat.Erase(edit.Index, edit.Count);
            plain.erase(plain.begin() + std::ptrdiff_t(edit.Index),
                        plain.begin() + std::ptrdiff_t(edit.Index + edit.Count));
        }
        ExpectSame(flat, plain);
    }
    // Four rows are left by now. Row 0 is not what stands at index 1, and a run that would pass
    // the end is answered with false, not an exception.
    EXPECT_FALSE(flat.Holds(1, {plain[0]}));
    EXPECT_FALSE(flat.Holds(plain.size() - 1, {plain.back(), plain.back()}));
    EXPECT_THROW(flat.At(plain.size()), std::out_of_range);
    EXPECT_THROW(flat.Erase(plain.size() - 1, 2), std::out_of_range);
    // Inserting at the size itself is allowed and appends, as the edit at 2005 did; one further
    // throws.
    EXPECT_THROW(flat.Insert(plain.size() + 1, {Row(1)}), std::out_of_range);
    flat.Clear();
    ExpectSame(flat, {});
    flat.Insert(0, Rows(0, 2));
    ExpectSame(flat, Rows(0, 2));
}

TEST(GroupFlatRows, LowerBoundFindsTheFirstRowNotBefore)
{
    TGroupFlatRowsQz flat;
    for (std::uintptr_t i = 0; i < 3000; i += 2)
        flat.Append(Row(i));
    // Blocks of several sizes after a split.
    flat.Insert(1000, Rows(100000, 600));
    // Erasing what was just inserted leaves the 1500 even numbers again, so the row at index i has
    // number 2 * i.
    flat.Erase(1000, 600);
    const std::less<TGroupFlatRowsQz::TRow> before;
    for (std::uintptr_t value : {0u, 1u, 1022u, 1023u, 1024u, 1025u, 2998u, 2999u, 5000u}) {
        SCOPED_TRACE(value);
        const std::size_t at = flat.LowerBound(Row(value), before);
        // Numbers 1023 and 1024 both give 512, the index of row 1024: the one lies just before it,
        // the other equals it. For 5000 the formula gives 2500, cut to 1500, the end of the list.
        const std::size_t expected = std::min<std::size_t>((value + 1) / 2, 1500);
        EXPECT_EQ(at, expected);
    }
    EXPECT_EQ(TGroupFlatRowsQz().LowerBound(Row(1), before), 0u);
}

} // namespace
