// The axis grid's layout: counted locks, the deferred layout through the
// window's queue, the bars kept in step with the dataset's fields and the
// data link's notifications.
#include "AxisGridFixtures.h"
#include "GridFormFixture.h"

#include <gtest/gtest.h>

namespace {

// A shown grid over the items.
struct LiveGrid {
    TItemsFixture Items;
    GridOnForm<TLiveAxisGrid> Form;
    TLiveAxisGrid& Grid = *Form.Grid;

    LiveGrid() { Grid.SetDataSource(Items.Source.get()); }
    bool LayoutQueued()
    {
        TMsg msg;
        return PeekMessage(msg, Grid.GetHandle(), TCustomDBAxisGridQz::DeferredLayoutMessage,
                           TCustomDBAxisGridQz::DeferredLayoutMessage, PM_NOREMOVE);
    }
};

const QStringList AllItemsFields = {"ID", "NAME", "PRICE", "ACTIVE", "BORN", "CUST_ID", "PHOTO", "CUSTOMER"};

} // namespace

TEST(AxisGridLayout, ChangesUnderLocksLayOutOnceWhenTheLastLockGoes)
{
    TLiveAxisGrid grid;
    grid.LayoutChanged();
    EXPECT_EQ(grid.Layouts, 1); // no lock: at once

    grid.BeginUpdate();
    grid.BeginUpdate();
    grid.LayoutChanged();
    grid.LayoutChanged();
    grid.EndUpdate();
    EXPECT_EQ(grid.Layouts, 1);
    grid.LayoutChanged();
    grid.EndUpdate();
    EXPECT_EQ(grid.Layouts, 2);

    grid.BeginLayout();
    grid.LayoutChanged();
    grid.LayoutChanged();
    EXPECT_EQ(grid.Layouts, 2);
    grid.EndLayout();
    EXPECT_EQ(grid.Layouts, 3);

    // A layout that raises leaves no lock behind.
    grid.FailLayout = true;
    EXPECT_THROW(grid.LayoutChanged(), Exception);
    grid.FailLayout = false;
    grid.LayoutChanged();
    EXPECT_EQ(grid.Layouts, 5);
}

TEST(AxisGridLayout, CountersNeverGoBelowZero)
{
    TLiveAxisGrid grid;
    grid.EndUpdate();
    grid.EndLayout();
    grid.ReleaseUpdateLock();
    grid.DeferLayout();
    grid.UnlockEditorUpdate();
    EXPECT_FALSE(grid.IsUpdateLocked());
    EXPECT_FALSE(grid.IsLayoutLocked());
    EXPECT_EQ(grid.GetEditorUpdateLock(), 0);
    EXPECT_EQ(grid.GetAxisBars()->GetUpdateCount(), 0);
    EXPECT_EQ(grid.Layouts, 0);
    ASSERT_TRUE(grid.AcquireLayoutLock());
    grid.EndUpdate();
    EXPECT_EQ(grid.Layouts, 1);

    grid.LockEditorUpdate();
    grid.LockEditorUpdate();
    grid.UnlockEditorUpdate();
    EXPECT_EQ(grid.GetEditorUpdateLock(), 1);
    grid.SetNoImmediateUpdate(true);
    EXPECT_TRUE(grid.GetNoImmediateUpdate());
}

TEST(AxisGridLayout, DeferredLayoutWaitsInTheQueueOnce)
{
    LiveGrid g;
    const int before = g.Grid.Layouts;
    g.Grid.BeginUpdate();
    g.Grid.DeferLayout();
    g.Grid.BeginUpdate();
    g.Grid.DeferLayout();
    EXPECT_FALSE(g.Grid.IsUpdateLocked());
    EXPECT_EQ(g.Grid.Layouts, before);
    EXPECT_TRUE(g.LayoutQueued());
    g.Form.Driver.ProcessEvents();
    EXPECT_EQ(g.Grid.Layouts, before + 1);
    EXPECT_FALSE(g.LayoutQueued());

    // While a lock is held the message goes back into the queue and the
    // lock stays as it was.
    g.Grid.BeginUpdate();
    g.Grid.DeferLayout();
    g.Grid.BeginLayout();
    ASSERT_TRUE(DispatchNextPostedMessage());
    EXPECT_EQ(g.Grid.Layouts, before + 1);
    EXPECT_TRUE(g.LayoutQueued());
    g.Grid.EndLayout();
    EXPECT_FALSE(g.Grid.IsLayoutLocked());
    g.Form.Driver.ProcessEvents();
    EXPECT_EQ(g.Grid.Layouts, before + 2);

    // A layout that runs first takes the waiting message away.
    g.Grid.BeginUpdate();
    g.Grid.DeferLayout();
    g.Grid.LayoutChanged();
    EXPECT_FALSE(g.LayoutQueued());
    EXPECT_EQ(g.Grid.Layouts, before + 3);

    // After streaming: a layout now and one from the queue.
    g.Grid.Loaded();
    EXPECT_EQ(g.Grid.Layouts, before + 4);
    EXPECT_TRUE(g.LayoutQueued());
}

TEST(AxisGridLayout, GeneratedBarsFollowTheVisibleFields)
{
    LiveGrid g;
    EXPECT_EQ(g.Grid.BarFields(), AllItemsFields);
    std::vector<TAxisBarQz*> bars;
    for (Integer i = 0; i < g.Grid.GetAxisBars()->GetCount(); ++i) {
        bars.push_back(g.Grid.Bar(i));
        EXPECT_FALSE(g.Grid.Bar(i)->GetStored());
        EXPECT_EQ(g.Grid.Bar(i)->GetField(), g.Items.Field(qPrintable(AllItemsFields[i])));
    }
    g.Grid.LayoutChanged();
    for (Integer i = 0; i < g.Grid.GetAxisBars()->GetCount(); ++i)
        EXPECT_EQ(g.Grid.Bar(i), bars[std::size_t(i)]) << i;

    g.Items.Field("PRICE")->SetVisible(false);
    g.Items.Field("ID")->SetIndex(5);
    g.Grid.LayoutChanged();
    EXPECT_EQ(g.Grid.BarFields(), QStringList({"NAME", "ACTIVE", "BORN", "CUST_ID", "ID", "PHOTO", "CUSTOMER"}));
    EXPECT_EQ(g.Grid.Bar(4), bars[0]); // the ID bar moved with its field
    EXPECT_EQ(g.Grid.Bar(0), bars[1]);

    // The link going inactive leaves one empty bar.
    g.Items.Items->Close();
    ASSERT_EQ(g.Grid.GetAxisBars()->GetCount(), 1);
    EXPECT_EQ(g.Grid.Bar(0)->GetField(), nullptr);
    EXPECT_FALSE(g.Grid.Bar(0)->GetStored());
}

TEST(AxisGridLayout, PersistentBarsKeepTheirPlaces)
{
    LiveGrid g;
    // Stored bars after field-made ones: the field-made ones go.
    g.Grid.AddBar("PRICE");
    g.Grid.AddBar("MISSING");
    g.Grid.AddBar("NAME");
    g.Grid.LayoutChanged();
    EXPECT_EQ(g.Grid.BarFields(), QStringList({"PRICE", "MISSING", "NAME"}));
    EXPECT_EQ(g.Grid.Bar(0)->GetField(), g.Items.Field("PRICE"));
    EXPECT_EQ(g.Grid.Bar(1)->GetField(), nullptr);
    EXPECT_EQ(g.Grid.Bar(2)->GetField(), g.Items.Field("NAME"));

    TAxisGridDataLinkQz* link = g.Grid.GetDataLink();
    ASSERT_EQ(link->GetMapCount(), 3);
    EXPECT_EQ(link->GetFields(0), g.Items.Field("PRICE"));
    EXPECT_EQ(link->GetFields(1), nullptr);
    EXPECT_FALSE(link->GetDefaultFields());

    // Without a data source the stored bars stay, unbound; one empty bar
    // stands in when there are none.
    g.Grid.SetDataSource(nullptr);
    EXPECT_EQ(g.Grid.BarFields(), QStringList({"PRICE", "MISSING", "NAME"}));
    EXPECT_EQ(g.Grid.Bar(0)->GetField(), nullptr);
    TLiveAxisGrid lone;
    lone.LayoutChanged();
    EXPECT_EQ(lone.GetAxisBars()->GetCount(), 1);
}

TEST(AxisGridLayout, LeavingAnEditResynchronisesTheLookups)
{
    LiveGrid g;
    TTestBar* bar = g.Grid.Bar(0);
    TDataSet* items = g.Items.Items.get();
    const struct {
        const char* Name;
        std::function<void()> Enter;
        std::function<void()> Leave;
        size_t Synced;
    } cases[] = {
        {"edit, posted", [&] { items->Edit(); }, [&] { items->CheckBrowseMode(); }, 1},
        {"edit, cancelled", [&] { items->Edit(); }, [&] { items->Cancel(); }, 1},
        {"insert, cancelled", [&] { items->Insert(); }, [&] { items->Cancel(); }, 0},
    };
    for (const auto& c : cases) {
        bar->Synced.clear();
        c.Enter();
        EXPECT_TRUE(bar->Synced.empty()) << c.Name;
        c.Leave();
        ASSERT_EQ(bar->Synced.size(), c.Synced) << c.Name;
        if (c.Synced)
            EXPECT_EQ(bar->Synced[0], nullptr) << c.Name;
    }
}

TEST(AxisGridLayout, RecordChangedInvalidatesTheEditorOnlyForANewText)
{
    LiveGrid g;
    g.Grid.SelectedIndex = 1; // NAME
    TTestBar* custId = g.Grid.Bar(5);
    custId->GetPickList()->SetText("张三\n李四\n王五");
    custId->GetKeyList()->SetText("1\n2\n3");
    const struct {
        Integer Selected;
        const char* EditText;
        const char* ChangedField; // nullptr: the whole record
        int Invalidations;
    } cases[] = {
        {1, "pen", "NAME", 0},
        {1, "quill", "NAME", 1},
        {1, "quill", nullptr, 1},
        {1, "quill", "PRICE", 0},
        {5, "张三", "CUST_ID", 0}, // a key list compares the picked text
        {5, "1", "CUST_ID", 1},
    };
    for (const auto& c : cases) {
        g.Grid.SelectedIndex = c.Selected;
        g.Grid.SetEditText(c.EditText);
        g.Grid.EditorInvalidations = 0;
        g.Grid.GetDataLink()->RecordChanged(c.ChangedField ? g.Items.Field(c.ChangedField) : nullptr);
        EXPECT_EQ(g.Grid.EditorInvalidations, c.Invalidations) << c.EditText << " " << c.ChangedField;
    }
    // Each bar hears of the field that changed.
    EXPECT_EQ(custId->Synced.back(), g.Items.Field("CUST_ID"));

    // Without a window nothing happens.
    TItemsFixture f;
    TLiveAxisGrid windowless;
    windowless.SetDataSource(f.Source.get());
    windowless.SelectedIndex = 1;
    windowless.SetEditText("quill");
    windowless.GetDataLink()->RecordChanged(nullptr);
    EXPECT_EQ(windowless.EditorInvalidations, 0);
}
