/*
 * Checks TList, an indexed list of plain pointers, and TObjectList, which also frees its objects
 * unless it is built with false. The position tests compare the whole content after a series of
 * edits. The ownership tests count destructions through a counter that the tracked objects share
 * with the test.
 */
#include "ClassesLists.h"

#include <gtest/gtest.h>

namespace {

// Counts its own destruction, so the tests see which objects a list freed.
class TTracked : public TObject {
    T_CLASS(TTracked, TObject)
public:
    explicit TTracked(int& freed) : FFreed(freed) {}
    ~TTracked() override { ++FFreed; }

private:
    // Refers to a local variable of the test, which must therefore be declared before the list or
    // objects that still count on it.
    int& FFreed;
};

std::vector<Pointer> Items(const TList& list)
{
    std::vector<Pointer> items;
    for (Integer i = 0; i < list.GetCount(); ++i)
        items.push_back(list.GetItems(i));
    return items;
}

} // namespace

TEST(List, KeepsPointersInPositionOrder)
{
    int a = 0, b = 0, c = 0, d = 0;
    TList list;
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Add(&c), 1);
    list.Insert(1, &b);
    // Index 3 equals the count at this point, and inserting there appends.
    list.Insert(3, &d);
    EXPECT_EQ(Items(list), (std::vector<Pointer>{&a, &b, &c, &d}));

    // Move takes the item out and puts it in at the new index, so the others shift down by one.
    // Exchange, below, swaps two items and leaves the rest in place.
    list.Move(0, 3);
    EXPECT_EQ(Items(list), (std::vector<Pointer>{&b, &c, &d, &a}));
    list.Exchange(0, 3);
    EXPECT_EQ(Items(list), (std::vector<Pointer>{&a, &c, &d, &b}));
    // Remove returns the index the item had, or -1 when it is not in the list.
    EXPECT_EQ(list.Remove(&d), 2);
    EXPECT_EQ(list.Remove(&d), -1);
    EXPECT_EQ(list.IndexOf(&b), 2);
    // The list goes from {a, c, b} to {d, c, b}, and deleting index 1 leaves {d, b}.
    list.SetItems(0, &d);
    list.Delete(1);
    EXPECT_EQ(Items(list), (std::vector<Pointer>{&d, &b}));
}

TEST(List, SortsWithTheCallersComparison)
{
    int values[] = {3, 1, 2};
    TList list;
    for (int& v : values)
        list.Add(&v);
    list.Sort([](Pointer x, Pointer y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
    EXPECT_EQ(Items(list), (std::vector<Pointer>{&values[1], &values[2], &values[0]}));
}

TEST(List, IndexOutOfBoundsRaisesListErrorNamingTheIndex)
{
    TList list;
    list.Add(nullptr);
    // With one item, 0 is the only valid index, though Insert also takes 1 to append, so 2 is the
    // first it refuses. For Move the message names the target index.
    const struct {
        const char* What;
        std::function<void()> Action;
        const char* Text;
    } cases[] = {
        {"get", [&] { list.GetItems(1); }, "List index out of bounds (1)"},
        {"delete", [&] { list.Delete(-1); }, "List index out of bounds (-1)"},
        {"insert", [&] { list.Insert(2, nullptr); }, "List index out of bounds (2)"},
        {"move", [&] { list.Move(0, 5); }, "List index out of bounds (5)"},
    };
    for (const auto& c : cases) {
        try {
            c.Action();
            ADD_FAILURE() << c.What << " did not raise";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), c.Text) << c.What;
        }
    }
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(ObjectList, FreesWhatItDeletesButNotWhatIsExtracted)
{
    int freed = 0;
    auto* kept = new TTracked(freed);
    {
        TObjectList list;
        list.Add(new TTracked(freed));
        list.Add(new TTracked(freed));
        list.Add(kept);
        list.Add(new TTracked(freed));
        list.Delete(0);
        EXPECT_EQ(freed, 1);
        list.Remove(list.GetItems(0));
        EXPECT_EQ(freed, 2);
        // Extract takes the object out without freeing it, so ownership passes to the test, which
        // deletes it at the end.
        EXPECT_EQ(list.Extract(kept), kept);
        EXPECT_EQ(freed, 2);
        list.SetItems(0, new TTracked(freed)); // replaces, and frees, the last one
        EXPECT_EQ(freed, 3);
    }
    EXPECT_EQ(freed, 4); // the destructor freed the one left
    delete kept;
}

TEST(ObjectList, WithoutOwnershipFreesNothing)
{
    int freed = 0;
    // These objects live on the stack, so a list that freed them would destroy them twice.
    TTracked a(freed), b(freed);
    {
        TObjectList list(false);
        list.Add(&a);
        list.Add(&b);
        list.Delete(0);
        list.Clear();
    }
    EXPECT_EQ(freed, 0);
}
