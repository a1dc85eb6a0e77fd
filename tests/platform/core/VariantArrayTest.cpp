/*
 * Tests arrays held in a Variant: creating, reading, writing, resizing and copying them.
 * VarArrayCreate takes a low and a high bound for each dimension and an element type; VarArrayGet
 * and VarArrayPut take the indexes as a list or as separate numbers. The tests also fix the error
 * for each misuse: EVariantBadIndexError for indexes and bounds out of range,
 * EVariantInvalidOpError for a value that is no array, and EVariantTypeCastError for an element
 * that cannot be converted.
 */
#include "Variants.h"

#include <gtest/gtest.h>

// Both bounds belong to the array, so {1, 5} has 5 - 1 + 1 = 5 elements. New Integer elements
// start as 0.
TEST(VariantArray, BoundsGiveTheLength)
{
    const Variant a = VarArrayCreate({1, 5}, varInteger);
    EXPECT_EQ(VarType(a), varArray | varInteger);
    EXPECT_TRUE(VarIsArray(a));
    EXPECT_EQ(VarArrayDimCount(a), 1);
    EXPECT_EQ(VarArrayHighBound(a, 1) - VarArrayLowBound(a, 1) + 1, 5);
    EXPECT_EQ(VarType(VarArrayGet(a, 3)), varInteger);
    EXPECT_EQ(VarArrayGet(a, 3).AsInteger(), 0);

    // A high bound one below the low bound gives an empty array; a larger gap, such as {5, 3},
    // raises.
    const Variant empty = VarArrayCreate({0, -1}, varVariant);
    EXPECT_EQ(VarArrayHighBound(empty, 1), -1);
    EXPECT_EQ(VarArrayDimCount(Variant(1)), 0);
}

// An array with a definite element type converts what is put into it: "7" is kept as the Integer
// 7, and 12 as the text "12".
TEST(VariantArray, TypedElementsConvertWhenPut)
{
    Variant a = VarArrayCreate({0, 1}, varInteger);
    VarArrayPut(a, "7", 0);
    EXPECT_EQ(VarType(VarArrayGet(a, 0)), varInteger);
    EXPECT_EQ(VarArrayGet(a, 0).AsInteger(), 7);
    EXPECT_THROW(VarArrayPut(a, "x", 1), EVariantTypeCastError);

    Variant strings = VarArrayCreate({0, 0}, varString);
    // A new element already has the element type, even before something is put into it.
    EXPECT_EQ(VarType(VarArrayGet(strings, 0)), varString);
    VarArrayPut(strings, 12, 0);
    EXPECT_EQ(VarArrayGet(strings, 0).AsString(), "12");
}

// VarArrayRedim takes the new high bound, not a count: 4 with a low bound of 0 makes five
// elements. Added elements are Empty here, and shrinking drops those above the new bound.
TEST(VariantArray, RedimKeepsTheElements)
{
    Variant a = VarArrayOf({10, "b", 30});
    EXPECT_EQ(VarArrayLowBound(a, 1), 0);
    VarArrayRedim(a, 4);
    EXPECT_EQ(VarArrayHighBound(a, 1), 4);
    EXPECT_EQ(VarArrayGet(a, 0).AsInteger(), 10);
    EXPECT_EQ(VarArrayGet(a, 1).AsString(), "b");
    EXPECT_EQ(VarArrayGet(a, 2).AsInteger(), 30);
    EXPECT_TRUE(VarIsEmpty(VarArrayGet(a, 4)));
    VarArrayRedim(a, 1);
    EXPECT_EQ(VarArrayHighBound(a, 1), 1);
    EXPECT_EQ(VarArrayGet(a, 1).AsString(), "b");
    EXPECT_THROW(VarArrayGet(a, 2), EVariantBadIndexError);
    // With a low bound of 0, -1 would still mean an empty array; -2 lies below that.
    EXPECT_THROW(VarArrayRedim(a, -2), EVariantBadIndexError);
}

TEST(VariantArray, TwoAndThreeDimensions)
{
    Variant grid = VarArrayCreate({0, 2, 1, 3}, varVariant);
    EXPECT_EQ(VarArrayDimCount(grid), 2);
    // Dimensions are numbered from 1, so 2 is the second pair of bounds, {1, 3}.
    EXPECT_EQ(VarArrayLowBound(grid, 2), 1);
    EXPECT_EQ(VarArrayHighBound(grid, 2), 3);
    // The value i * 10 + j differs for each cell, so swapped indexes would show: {1, 2} holds 12
    // and {2, 1} holds 21.
    for (Integer i = 0; i <= 2; ++i)
        for (Integer j = 1; j <= 3; ++j)
            VarArrayPut(grid, i * 10 + j, {i, j});
    for (Integer i = 0; i <= 2; ++i)
        for (Integer j = 1; j <= 3; ++j)
            EXPECT_EQ(VarArrayGet(grid, {i, j}).AsInteger(), i * 10 + j);

    // Growing the last dimension keeps every element where it was.
    VarArrayRedim(grid, 4);
    EXPECT_EQ(VarArrayGet(grid, {2, 3}).AsInteger(), 23);
    EXPECT_EQ(VarArrayGet(grid, {1, 1}).AsInteger(), 11);
    EXPECT_TRUE(VarIsEmpty(VarArrayGet(grid, {2, 4})));

    Variant cube = VarArrayCreate({1, 2, 1, 2, 1, 2}, varDouble);
    VarArrayPut(cube, 1.5, {2, 1, 2});
    EXPECT_EQ(VarArrayGet(cube, {2, 1, 2}).AsDouble(), 1.5);
    EXPECT_EQ(VarArrayGet(cube, {1, 2, 2}).AsDouble(), 0);
}

TEST(VariantArray, BadIndexesAndBoundsRaise)
{
    Variant a = VarArrayCreate({0, 2, 0, 2}, varVariant);
    // In turn: above the first high bound, below the second low bound, too few indexes, too many,
    // and the smallest Integer. That one is written as a subtraction because 2147483648 does not
    // fit an int.
    const std::vector<Integer> bad[] = {{3, 0}, {0, -1}, {0}, {0, 0, 0}, {-2147483647 - 1, 0}};
    for (const auto& indices : bad) {
        EXPECT_THROW(VarArrayGet(a, indices), EVariantBadIndexError);
        EXPECT_THROW(VarArrayPut(a, 1, indices), EVariantBadIndexError);
    }
    EXPECT_THROW(VarArrayLowBound(a, 3), EVariantBadIndexError);
    EXPECT_THROW(VarArrayHighBound(a, 0), EVariantBadIndexError);
    EXPECT_THROW(VarArrayGet(Variant(1), 0), EVariantInvalidOpError);
    EXPECT_THROW(VarArrayCreate({5, 3}, varVariant), EVariantBadIndexError);
    // About 4 * 10^18 elements, so the product of the two lengths has to be refused rather than
    // allocated or left to overflow.
    EXPECT_THROW(VarArrayCreate({0, 2000000000, 0, 2000000000}, varVariant), EVariantBadIndexError);
    // Bounds come in pairs, so a single number describes no dimension. The next line fails on the
    // element type instead.
    EXPECT_THROW(VarArrayCreate({1}, varVariant), EVariantInvalidOpError);
    EXPECT_THROW(VarArrayCreate({0, 1}, varNull), EVariantInvalidOpError);
}

// Writing to b or resizing it must not reach a, and the other way round.
TEST(VariantArray, CopiesAreIndependentValues)
{
    Variant a = VarArrayOf({1, 2});
    Variant b = a;
    VarArrayPut(b, 9, 0);
    VarArrayRedim(b, 5);
    EXPECT_EQ(VarArrayGet(a, 0).AsInteger(), 1);
    EXPECT_EQ(VarArrayHighBound(a, 1), 1);
    EXPECT_EQ(VarArrayGet(b, 0).AsInteger(), 9);

    Variant self = VarArrayOf({1});
    // Value and target are the same Variant. The element has to receive the array as it was before
    // the write, with 1 at index 0, and must not end up containing itself.
    VarArrayPut(self, self, 0);
    EXPECT_EQ(VarArrayGet(VarArrayGet(self, 0), 0).AsInteger(), 1);

    // Arrays nest inside Variant arrays.
    Variant outer = VarArrayOf({a, "x"});
    EXPECT_EQ(VarArrayGet(VarArrayGet(outer, 0), 1).AsInteger(), 2);
}

// Writes with one form of indexes and reads with the other, so both forms have to reach the same
// element.
TEST(VariantArray, IndexOverloadsMatchTheIndexList)
{
    Variant line = VarArrayCreate({1, 3}, varVariant);
    Variant grid = VarArrayCreate({0, 1, 5, 6}, varVariant);
    Variant cube = VarArrayCreate({0, 1, 0, 1, 0, 1}, varInteger);
    VarArrayPut(line, "b", 2);
    VarArrayPut(grid, 16, 1, 6);
    VarArrayPut(cube, "7", 1, 0, 1);
    EXPECT_EQ(VarArrayGet(line, std::vector<Integer>{2}).AsString(), "b");
    EXPECT_EQ(VarArrayGet(grid, {1, 6}).AsInteger(), 16);
    EXPECT_EQ(VarArrayGet(cube, {1, 0, 1}).AsInteger(), 7);
    VarArrayPut(line, "c", std::vector<Integer>{3});
    VarArrayPut(grid, 5, {0, 5});
    EXPECT_EQ(VarArrayGet(line, 3).AsString(), "c");
    EXPECT_EQ(VarArrayGet(grid, 0, 5).AsInteger(), 5);
    EXPECT_EQ(VarType(VarArrayGet(cube, 1, 0, 1)), varInteger);
    EXPECT_EQ(VarArrayGet(cube, 1, 0, 1).AsInteger(), 7);

    // Outside the bounds or with another number of indexes than dimensions.
    EXPECT_THROW(VarArrayGet(line, 0), EVariantBadIndexError);
    EXPECT_THROW(VarArrayPut(line, 1, 4), EVariantBadIndexError);
    EXPECT_THROW(VarArrayGet(line, 1, 1), EVariantBadIndexError);
    EXPECT_THROW(VarArrayGet(grid, 1, 7), EVariantBadIndexError);
    EXPECT_THROW(VarArrayPut(grid, 1, 2, 5), EVariantBadIndexError);
    // The value comes first, so this puts 1 at the single index 0 of a grid that needs two
    // indexes.
    EXPECT_THROW(VarArrayPut(grid, 1, 0), EVariantBadIndexError);
    EXPECT_THROW(VarArrayGet(cube, 0, 0), EVariantBadIndexError);
    EXPECT_THROW(VarArrayPut(cube, 1, 0, 0, 2), EVariantBadIndexError);
    EXPECT_THROW(VarArrayPut(cube, "x", 0, 0, 0), EVariantTypeCastError);
    EXPECT_THROW(VarArrayGet(Variant(1), 0), EVariantInvalidOpError);
}
