// The lookup cache: (key, display) pairs sorted by key and found by binary
// search.
#include "DBLookupUtilsQz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

TEST(LookupList, SortsAndFindsKeys)
{
    TLookupListQz list;
    // Ten keys with 3 twice, so the sorted order is 1, 2, 3, 3, 4 and so on up to 9.
    for (Integer key : {5, 3, 9, 1, 7, 3, 8, 2, 6, 4})
        list.Add(key, QStringLiteral("v%1").arg(key));
    list.Sort();
    for (Integer i = 1; i < list.Count(); ++i)
        EXPECT_LE(list.Pair(i - 1).Key.AsInteger(), list.Pair(i).Key.AsInteger());

    struct Case {
        Integer Key;
        bool Found;
        // For an absent key this is the place where it would be inserted: 0 gives 0, and 10 gives
        // 10, one past the last pair. The duplicate 3 moves the key 9 to index 9.
        Integer Index;
    };
    for (const Case& c : {Case{1, true, 0}, Case{9, true, 9}, Case{0, false, 0}, Case{10, false, 10}}) {
        Integer index = -1;
        EXPECT_EQ(list.FindKeyIndex(c.Key, index), c.Found) << c.Key;
        EXPECT_EQ(index, c.Index) << c.Key;
    }
    // Either index 2 or 3 is a right answer, so only the key found there is checked.
    Integer index = -1;
    ASSERT_TRUE(list.FindKeyIndex(3, index));
    EXPECT_EQ(list.Pair(index).Key.AsInteger(), 3) << "one of the duplicates";

    Variant display = QStringLiteral("kept");
    list.FindDisplayValue(42, display);
    EXPECT_EQ(display.AsString(), QStringLiteral("kept")) << "an absent key leaves the value";
    list.FindDisplayValue(7, display);
    EXPECT_EQ(display.AsString(), QStringLiteral("v7"));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(LookupList, KeysOfTwoFieldsAndKeysThatDoNotCompare)
{
    TLookupListQz pairs;
    // Array keys compare element by element: 0 comes before 1 whatever the text is, and "a" before
    // "b" decides between the two keys that begin with 1.
    pairs.Add(VarArrayOf({1, QStringLiteral("b")}), QStringLiteral("1b"));
    pairs.Add(VarArrayOf({1, QStringLiteral("a")}), QStringLiteral("1a"));
    pairs.Add(VarArrayOf({0, QStringLiteral("z")}), QStringLiteral("0z"));
    pairs.Sort();
    Variant display;
    pairs.FindDisplayValue(VarArrayOf({1, QStringLiteral("a")}), display);
    EXPECT_EQ(display.AsString(), QStringLiteral("1a"));
    EXPECT_EQ(pairs.Pair(0).Display.AsString(), QStringLiteral("0z"));

    TLookupListQz texts;
    texts.Add(QStringLiteral("abc"), 1);
    // The number among texts can't be ordered. Sort must swallow that, and no order is promised
    // for the result, so none is checked.
    texts.Add(5, 2);
    texts.Add(QStringLiteral("xyz"), 3);
    EXPECT_NO_THROW(texts.Sort()) << "sorting stops at keys that do not compare";
    TLookupListQz words;
    words.Add(QStringLiteral("abc"), 1);
    words.Add(QStringLiteral("xyz"), 2);
    words.Sort();
    Integer index = 0;
    try {
        // Unlike Sort, a search with a key that does not compare raises.
        words.FindKeyIndex(5, index);
        ADD_FAILURE() << "a number key searched among texts";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TMTIndexQz.FindKeyValueIndex: values is not comparable."));
    }
}

// Random keys, Nulls and many equal ones among them, come out in the order
// a plain sort by the same comparison gives; a duplicated key finds one of
// its display values.
TEST(LookupList, RandomKeysSortLikeAPlainSort)
{
    // A fixed seed, so each run sorts the same keys and a failure can be repeated.
    std::mt19937 random(35);
    std::vector<Variant> keys;
    TLookupListQz list;
    for (int i = 0; i < 300; ++i) {
        const int n = int(random() % 60);
        // Values 0 to 4 become Null, which leaves at most 56 different keys for 300 pairs, so
        // duplicates are certain.
        const Variant key = n < 5 ? Null() : Variant(n);
        keys.push_back(key);
        list.Add(key, QStringLiteral("d%1").arg(n));
    }
    list.Sort();
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Variant& a, const Variant& b) { return CompareVarValues(a, b) == vrLessThan; });
    // Only keys are compared. Pairs with equal keys may come out in another order than the stable
    // sort gives, as with the Nulls, whose display texts run from d0 to d4.
    for (Integer i = 0; i < list.Count(); ++i)
        EXPECT_EQ(CompareVarValues(list.Pair(i).Key, keys[size_t(i)]), vrEqual) << i;

    Variant display;
    // Every pair with the key 42 has the text d42, so it doesn't matter which duplicate the search
    // hits.
    list.FindDisplayValue(42, display);
    EXPECT_EQ(display.AsString(), QStringLiteral("d42"));
}
