/*
 * Exercises an owned collection: which notifications and updates a change sets off, how items get
 * their indexes and IDs, and how they move between collections. TCells turns its two virtual hooks
 * into a text log, so a test can compare the exact order of calls; several tests clear that log
 * after their set-up, leaving just the step they look at. TGrid publishes such a collection as a
 * property and so gives the name path an owner to start from.
 */
#include "TypInfo.h"
#include <gtest/gtest.h>

namespace {

class TCell : public TCollectionItem {
    T_CLASS(TCell, TCollectionItem)
public:
    explicit TCell(TCollection* Collection) : TCollectionItem(Collection) {}
    String Text;
    // Copying a whole collection relies on this override to carry Text across, as the base class
    // knows nothing of the field.
    void Assign(TPersistent* Source) override
    {
        if (auto* cell = dynamic_cast<TCell*>(Source))
            Text = cell->Text;
        else
            TCollectionItem::Assign(Source);
    }
    // Passing false reports this item alone, so the cell with ID 1 logs "update 1" rather than
    // "update all", unless a batch is open.
    void Touch() { Changed(false); }
};

// Logs every Update and Notify call.
class TCells : public TOwnedCollection {
    T_CLASS(TCells, TOwnedCollection)
public:
    explicit TCells(TPersistent* owner) : TOwnedCollection(owner, TCell::StaticClass()) {}
    TCell* Cell(Integer i) const { return static_cast<TCell*>(GetItem(i)); }
    QStringList Log;

protected:
    void Update(TCollectionItem* Item) override
    {
        Log << (Item ? QStringLiteral("update %1").arg(Item->GetID()) : QStringLiteral("update all"));
    }
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override
    {
        // The enum value is the index, so the order of the names must follow that of
        // TCollectionNotification.
        static const char* names[] = {"added", "extracting", "deleting"};
        Log << QStringLiteral("%1 %2").arg(names[Action]).arg(Item->GetID());
    }
};

class TGrid : public TComponent {
    T_CLASS(TGrid, TComponent)
public:
    explicit TGrid(TComponent* AOwner) : TComponent(AOwner), FCells(this) {}
    static void PublishProperties(TPropPublisher& p) { p.Add("Cells", &TGrid::GetCells); }
    TCells* GetCells() const { return const_cast<TCells*>(&FCells); }

private:
    TCells FCells;
};

} // namespace

TEST(Collection, AddDeleteAndClearNotifyInOrder)
{
    TCells cells(nullptr);
    cells.Add();
    cells.Add();
    cells.Delete(0);
    EXPECT_EQ(cells.Log, QStringList({"added 0", "update all", "added 1", "update all", "deleting 0",
                                      "extracting 0", "update all"}));
    cells.Add();
    cells.Log.clear();
    cells.Clear();
    // Clear reports no "deleting" and takes the last item first. The IDs are 2 and 1 because the
    // deleted item's 0 is not given out again.
    EXPECT_EQ(cells.Log, QStringList({"extracting 2", "extracting 1", "update all"}));
    EXPECT_EQ(cells.GetCount(), 0);
}

TEST(Collection, OneUpdateWithNilPerBatch)
{
    TCells cells(nullptr);
    cells.BeginUpdate();
    cells.BeginUpdate();
    for (int i = 0; i < 3; ++i)
        static_cast<TCell*>(cells.Add())->Touch();
    cells.EndUpdate();
    // The inner EndUpdate only lowers the count from 2 to 1; the update waits for the outer one.
    EXPECT_EQ(cells.GetUpdateCount(), 1);
    cells.EndUpdate();
    EXPECT_EQ(cells.Log.filter("update"), QStringList({"update all"}));

    cells.Log.clear();
    cells.Cell(1)->Touch();
    EXPECT_EQ(cells.Log, QStringList({"update 1"}));
}

TEST(Collection, IndexMovesAnItemAndIDsStay)
{
    TCells cells(nullptr);
    for (const char* text : {"a", "b", "c"})
        static_cast<TCell*>(cells.Add())->Text = text;
    TCell* c = cells.Cell(2);
    cells.Log.clear();
    // The order a, b, c becomes c, a, b. With three items the valid indexes are 0 to 2, so 3
    // raises below.
    c->SetIndex(0);
    EXPECT_EQ(cells.Cell(0), c);
    EXPECT_EQ(cells.Cell(1)->Text, "a");
    EXPECT_EQ(c->GetIndex(), 0);
    EXPECT_EQ(c->GetID(), 2);
    EXPECT_EQ(cells.FindItemID(2), c);
    EXPECT_EQ(cells.FindItemID(7), nullptr);
    EXPECT_EQ(cells.Log, QStringList({"update all"}));
    EXPECT_THROW(c->SetIndex(3), EListError);

    TCollectionItem* inserted = cells.Insert(1);
    EXPECT_EQ(inserted->GetIndex(), 1);
    EXPECT_EQ(inserted->GetID(), 3);
}

TEST(Collection, ItemsOutsideTheRangeRaiseListError)
{
    TCells cells(nullptr);
    cells.Add();
    for (Integer bad : {-1, 1}) {
        try {
            cells.GetItem(bad);
            FAIL() << bad;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), Format("List index out of bounds (%d)", {bad}));
        }
    }
}

TEST(Collection, SettingCollectionMovesOrDetachesAnItem)
{
    TCells from(nullptr), to(nullptr);
    auto* item = new TCell(&from);
    item->SetCollection(&to);
    EXPECT_EQ(from.GetCount(), 0);
    EXPECT_EQ(to.GetItem(0), item);
    EXPECT_EQ(item->GetOwner(), &to);

    item->SetCollection(nullptr);
    EXPECT_EQ(to.GetCount(), 0);
    EXPECT_EQ(item->GetIndex(), -1);
    // Detached, the item belongs to no collection, so the test has to delete it itself.
    delete item;

    // Only items of the item class may join.
    TCollection plain(TCollectionItem::StaticClass());
    auto* stranger = plain.Add();
    EXPECT_THROW(stranger->SetCollection(&to), EListError);
    EXPECT_EQ(stranger->GetCollection(), &plain);
}

TEST(Collection, AssignCopiesItemsAndNamePathNamesTheProperty)
{
    TCells source(nullptr), dest(nullptr);
    static_cast<TCell*>(source.Add())->Text = "x";
    static_cast<TCell*>(source.Add())->Text = "y";
    dest.Add();
    dest.Log.clear();
    dest.Assign(&source);
    ASSERT_EQ(dest.GetCount(), 2);
    EXPECT_EQ(dest.Cell(1)->Text, "y");
    EXPECT_EQ(dest.Log.filter("update"), QStringList({"update all"}));

    TComponent plain(nullptr);
    EXPECT_THROW(dest.Assign(&plain), EConvertError);

    TGrid grid(nullptr);
    grid.SetName("Grid1");
    grid.GetCells()->Add();
    EXPECT_EQ(grid.GetCells()->GetNamePath(), "Grid1.Cells");
    EXPECT_EQ(grid.GetCells()->GetItem(0)->GetNamePath(), "Grid1.Cells[0]");
    // With no owner to name, the path falls back to the class name.
    EXPECT_EQ(TCells(nullptr).GetNamePath(), "TCells");
}
