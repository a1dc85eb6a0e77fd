// Variant comparison, display text and the array range helpers.
#include "ToolCtrlsQz.h"

#include <gtest/gtest.h>

namespace {

// Elements can be arrays themselves, which is how the nested cases are built.
Variant Arr(std::vector<Variant> values) { return VarArrayOf(values); }

// An array of Variants with the given bounds, elements Unassigned.
Variant Bounded(Integer low, Integer high) { return VarArrayCreate({low, high}, varVariant); }

// Compare and Equal are kept apart because one does not follow from the other: Unassigned against
// 0 compares as vrEqual, yet the two are not equal values.
struct CompareCase {
    const char* Name;
    Variant A;
    Variant B;
    TVariantRelationship Compare;
    bool Equal;
};

} // namespace

TEST(VariantCompare, TableOfRelationsAndEquality)
{
    // Null sorts before any number, even -1000, and also before Unassigned. Arrays are decided by
    // their first differing element, so {2, 1} is greater than {1, 9} although 1 is less than 9.
    // Two empty arrays give vrNotEqual, as does an array against a scalar in either order.
    const CompareCase cases[] = {
        {"null null", Null(), Null(), vrEqual, true},
        {"null first", Null(), Variant(-1000), vrLessThan, false},
        {"null after value", Variant("a"), Null(), vrGreaterThan, false},
        {"unassigned and null", Unassigned(), Null(), vrGreaterThan, false},
        {"unassigned and zero", Unassigned(), Variant(0), vrEqual, false},
        {"unassigned twice", Unassigned(), Unassigned(), vrEqual, true},
        {"numbers", Variant(2), Variant(2.5), vrLessThan, false},
        {"number and text", Variant(10), Variant("10"), vrEqual, true},
        {"texts", Variant("b"), Variant("a"), vrGreaterThan, false},
        {"equal arrays", Arr({1, "x"}), Arr({1, "x"}), vrEqual, true},
        {"null element first", Arr({1, Null()}), Arr({1, 5}), vrLessThan, false},
        {"first difference decides", Arr({2, 1}), Arr({1, 9}), vrGreaterThan, false},
        {"empty arrays", Bounded(0, -1), Bounded(0, -1), vrNotEqual, false},
        {"array and scalar", Arr({1}), Variant(1), vrNotEqual, false},
        {"scalar and array", Null(), Arr({1}), vrNotEqual, false},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(CompareVarValues(c.A, c.B), c.Compare) << c.Name;
        EXPECT_EQ(VarValuesEqual(c.A, c.B), c.Equal) << c.Name;
    }
}

TEST(VariantCompare, ArraysOfDifferentShapeRaiseInCompareButAreUnequal)
{
    // The pairs differ in length, in bounds with the same length (1..2 against 0..1), and in the
    // number of dimensions.
    const std::pair<Variant, Variant> shapes[] = {
        {Arr({1, 2}), Arr({1, 2, 3})},
        {Bounded(1, 2), Bounded(0, 1)},
        {Arr({1}), VarArrayCreate({0, 0, 0, 1}, varVariant)},
    };
    for (const auto& [a, b] : shapes) {
        // The ordering function has no answer for such pairs and raises, while the equality
        // function turns the same situation into False, so callers of VarValuesEqual need no
        // handler.
        EXPECT_THROW(CompareVarValues(a, b), EVariantError);
        EXPECT_FALSE(VarValuesEqual(a, b));
    }
    // A failing element comparison inside same-shaped arrays is False too.
    EXPECT_FALSE(VarValuesEqual(Arr({Arr({1})}), Arr({Arr({1})})));
}

TEST(VariantCompare, NullFirstOrdersNullBeforeEverything)
{
    EXPECT_EQ(CompareVariantsNullFirst(Null(), Null()), vrEqual);
    // An empty string is still a value, so Null comes before it; the same holds for False below.
    EXPECT_EQ(CompareVariantsNullFirst(Null(), Variant("")), vrLessThan);
    EXPECT_EQ(CompareVariantsNullFirst(Variant(false), Null()), vrGreaterThan);
    EXPECT_EQ(CompareVariantsNullFirst(Variant(3), Variant(1)), vrGreaterThan);
}

TEST(VariantDisplay, ArraysJoinTheirElementsRecursively)
{
    EXPECT_EQ(VarArrayToDisplayText(Variant(12)), "12");
    EXPECT_EQ(VarArrayToDisplayText(Null()), "");
    // Null contributes an empty text but keeps its separator, which gives the two commas in a row.
    // The nested array is joined into the same line without brackets.
    EXPECT_EQ(VarArrayToDisplayText(Arr({1, "现金", Null(), Arr({2, 3})})), "1, 现金, , 2, 3");
    EXPECT_EQ(VarArrayToDisplayText(Bounded(0, -1)), "");
}

// ---------------------------------------------------------------------------
// Array ranges

namespace {

// Message decides how a case is judged: with nullptr the result is compared with Expected,
// otherwise Expected is ignored and the array has to stay as it was.
struct RangeCase {
    bool Insert;
    Integer Start;
    Integer Amount;
    const char* Message; // nullptr: succeeds
    std::vector<Integer> Expected;
};

} // namespace

TEST(ArrayRange, InsertAndDeleteTable)
{
    const std::vector<Integer> start{10, 20, 30};
    // Inserting 2 at index 1 grows the array to five and moves 20, 30 to indexes 3 and 4, while
    // indexes 1 and 2 still hold 20, 30. A start equal to the length is allowed for inserting, and
    // for deleting nothing. The case with 0x7FFFFFFF has a sum beyond the 32-bit range, so the
    // check must not be fooled by a wrapped result.
    const RangeCase cases[] = {
        {true, 3, 2, nullptr, {10, 20, 30, 0, 0}},
        {true, 1, 2, nullptr, {10, 20, 30, 20, 30}}, // the opened slots keep the old values
        {true, 0, 0, nullptr, {10, 20, 30}},
        {false, 1, 1, nullptr, {10, 30}},
        {false, 0, 3, nullptr, {}},
        {false, 3, 0, nullptr, {10, 20, 30}},
        {true, 0, -1, "ArrayInsertRange: (Amount < 0)", {}},
        {true, 4, 1, "ArrayInsertRange: StartIndex > Length(Extents)", {}},
        {true, -1, 1, "ArrayInsertRange: (StartIndex < 0)", {}},
        {false, 0, -1, "ArrayDeleteRange: (Amount < 0)", {}},
        {false, 2, 2, "ArrayDeleteRange: StartIndex + Amount > Length(Extents)", {}},
        {false, 1, 0x7FFFFFFF, "ArrayDeleteRange: StartIndex + Amount > Length(Extents)", {}},
        {false, -1, 1, "ArrayDeleteRange: (StartIndex < 0)", {}},
    };
    for (const RangeCase& c : cases) {
        // Each case works on a fresh copy, so one case cannot affect the next.
        std::vector<Integer> values = start;
        const auto run = [&] {
            if (c.Insert)
                ArrayInsertRange(values, c.Start, c.Amount);
            else
                ArrayDeleteRange(values, c.Start, c.Amount);
        };
        if (!c.Message) {
            run();
            EXPECT_EQ(values, c.Expected) << c.Insert << " " << c.Start << " " << c.Amount;
            continue;
        }
        // Caught by hand instead of with EXPECT_THROW because the exact message is part of the
        // contract.
        try {
            run();
            ADD_FAILURE() << "no error: " << c.Message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // Arguments have to be checked before the array is resized or moved, so a refused call
        // leaves it untouched.
        EXPECT_EQ(values, start) << c.Message;
    }
}

TEST(ArrayRange, VariantArraysAppendUnassignedAndKeepStrings)
{
    TVariantArrayQz values{Variant("a"), Variant("b")};
    // Nothing was stored beyond the end, so the new last slot is Unassigned.
    ArrayInsertRange(values, 2, 1);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_TRUE(VarIsEmpty(values[2]));
    // Gives a, a, b, Unassigned: the slot opened at the front still holds its old string. Deleting
    // two from the front then leaves b, Unassigned.
    ArrayInsertRange(values, 0, 1);
    EXPECT_EQ(values[0].AsString(), "a");
    EXPECT_EQ(values[1].AsString(), "a");
    EXPECT_EQ(values[2].AsString(), "b");
    ArrayDeleteRange(values, 0, 2);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].AsString(), "b");
}

TEST(ArrayRange, SixtyFourBitArraysUseTheSameRules)
{
    // The first value needs more than 32 bits, so any narrowing while elements are moved would
    // show.
    std::vector<Int64> values{Int64(1) << 40, 2};
    ArrayInsertRange(values, 1, 1);
    EXPECT_EQ(values, (std::vector<Int64>{Int64(1) << 40, 2, 2}));
    EXPECT_THROW(ArrayDeleteRange(values, -2, 1), Exception);
}
