// The axis grid's data link: the bar-to-field map, the notifications it
// hands to the grid, the Modified flag and the UpdateData guard.
#include "AxisGridFixtures.h"

#include <gtest/gtest.h>

namespace {

struct LinkedGrid : TItemsFixture {
    TTestAxisGrid Grid;
    TAxisGridDataLinkQz* Link = Grid.GetDataLink();

    LinkedGrid() { Grid.SetDataSource(Source.get()); }
};

} // namespace

TEST(AxisGridDataLink, MapGrowsFromEightByDoubling)
{
    LinkedGrid g;
    const struct {
        int Entries;
        int Capacity;
    } steps[] = {{1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}};
    int added = 0;
    for (auto step : steps) {
        while (added < step.Entries) {
            EXPECT_TRUE(g.Link->AddMapping("PRICE"));
            ++added;
        }
        EXPECT_EQ(g.Link->GetMapCount(), step.Entries);
        EXPECT_EQ(g.Link->GetMapCapacity(), step.Capacity) << step.Entries;
    }
    EXPECT_EQ(g.Link->GetFields(16), g.Field("PRICE"));
    g.Link->ClearMapping();
    EXPECT_EQ(g.Link->GetMapCount(), 0);
    EXPECT_EQ(g.Link->GetMapCapacity(), 0);
}

TEST(AxisGridDataLink, SparseAndStrictLookups)
{
    LinkedGrid g;
    EXPECT_TRUE(g.Link->GetDefaultFields() == false); // the fixture's fields are its own, not made on open
    g.Link->SetSparseMap(true);
    g.Link->AddMapping("NAME");
    g.Link->AddMapping("MISSING");
    EXPECT_EQ(g.Link->GetFields(0), g.Field("NAME"));
    EXPECT_EQ(g.Link->GetFields(1), nullptr);
    EXPECT_EQ(g.Link->GetFields(2), nullptr);
    EXPECT_EQ(g.Link->GetFields(-1), nullptr);

    // Default fields made by the dataset count as default until a sparse
    // entry is missing.
    auto plain = MakeThreeRecords();
    TDataSource source(nullptr);
    source.SetDataSet(plain.get());
    TTestAxisGrid grid;
    grid.SetDataSource(&source);
    TAxisGridDataLinkQz* link = grid.GetDataLink();
    EXPECT_TRUE(link->GetDefaultFields());
    link->AddMapping("Note");
    link->SetSparseMap(true);
    EXPECT_TRUE(link->GetDefaultFields());
    link->AddMapping("Gone");
    EXPECT_FALSE(link->GetDefaultFields());

    // Strict mode raises the dataset's error and leaves the map as it was.
    g.Link->SetSparseMap(false);
    EXPECT_THROW(
        try { g.Link->AddMapping("MISSING"); } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), "Field 'MISSING' not found");
            throw;
        },
        EDatabaseError);
    EXPECT_EQ(g.Link->GetMapCount(), 2);
    EXPECT_EQ(g.Link->GetMapCapacity(), 8);
    grid.SetDataSource(nullptr);
}

TEST(AxisGridDataLink, NotificationsReachTheGrid)
{
    TItemsFixture f;
    TTestAxisGrid grid;
    grid.SetDataSource(f.Source.get());
    EXPECT_EQ(grid.Log, TCallLogQz{"LinkActive(1)"});
    TAxisGridDataLinkQz* link = grid.GetDataLink();
    EXPECT_EQ(StringToBookmark(link->GetLastBookmark()), f.Items->GetBookmark());

    grid.Log.clear();
    f.Items->Next();
    EXPECT_EQ(grid.Log, TCallLogQz{"Scroll(1)"});
    EXPECT_EQ(StringToBookmark(link->GetLastBookmark()), f.Items->GetBookmark());

    grid.Log.clear();
    f.Items->Edit();
    f.Field("NAME")->SetAsString("nib");
    EXPECT_EQ(grid.Log, (TCallLogQz{"EditingChanged", "RecordChanged(nil)", "RecordChanged(NAME)"}));

    grid.Log.clear();
    f.Items->Cancel();
    EXPECT_EQ(grid.Count("EditingChanged"), 1);
    EXPECT_EQ(grid.Count("DataChanged"), 1);

    grid.Log.clear();
    f.Field("PRICE")->SetIndex(0);
    EXPECT_EQ(grid.Log, (TCallLogQz{"LayoutChanged(link)", "DataChanged"}));
    EXPECT_FALSE(grid.GetLayoutFromDataLink());

    grid.Log.clear();
    f.Items->Close();
    EXPECT_EQ(grid.Log, TCallLogQz{"LinkActive(0)"});
}

TEST(AxisGridDataLink, ModifiedFollowsTheRecord)
{
    LinkedGrid g;
    auto modifiedAfter = [&](const std::function<void()>& Step) {
        g.Link->SetModified();
        Step();
        return g.Link->GetModified();
    };
    EXPECT_TRUE(modifiedAfter([&] { g.Items->Next(); }));           // a scroll keeps it
    EXPECT_FALSE(modifiedAfter([&] { g.Link->DataSetChanged(); })); // a dataset change clears it
    EXPECT_FALSE(modifiedAfter([&] { g.Link->RecordChanged(nullptr); }));

    // Esc with pending changes reloads the cell; the second cancels.
    g.Items->Edit();
    g.Link->SetModified();
    g.Grid.Log.clear();
    g.Link->Reset();
    EXPECT_EQ(g.Grid.Log, TCallLogQz{"RecordChanged(nil)"});
    EXPECT_EQ(g.Items->GetState(), dsEdit);
    g.Link->Reset();
    EXPECT_EQ(g.Grid.Log.back(), "CancelEdit");
    g.Items->Cancel();
}

TEST(AxisGridDataLink, UpdateDataNeverReentersAndClearsItsGuard)
{
    LinkedGrid g;
    g.Items->Edit();
    g.Grid.OnUpdateData = [&] {
        EXPECT_TRUE(g.Link->GetInUpdateData());
        g.Field("NAME")->SetAsString("quill");
        g.Items->UpdateRecord(); // would write again without the guard
    };
    g.Link->SetModified();
    g.Items->Post();
    EXPECT_EQ(g.Grid.Count("UpdateData"), 1);
    EXPECT_FALSE(g.Link->GetModified());
    EXPECT_FALSE(g.Link->GetInUpdateData());
    EXPECT_EQ(g.Field("NAME")->GetAsString(), "quill");

    // Without pending changes the grid is not asked.
    g.Items->Edit();
    g.Items->Post();
    EXPECT_EQ(g.Grid.Count("UpdateData"), 1);

    // A raising write leaves the guard off.
    g.Grid.OnUpdateData = [] { throw Exception("write failed"); };
    g.Items->Edit();
    g.Link->SetModified();
    EXPECT_THROW(g.Link->UpdateData(), Exception);
    EXPECT_FALSE(g.Link->GetInUpdateData());
    g.Items->Cancel();
}

TEST(AxisGridDataLink, LayoutFlagRestoredWhenTheLayoutRaises)
{
    LinkedGrid g;
    g.Grid.OnLayoutChanged = [&] {
        EXPECT_TRUE(g.Grid.GetLayoutFromDataLink());
        throw Exception("layout failed");
    };
    EXPECT_THROW(g.Link->LayoutChanged(), Exception);
    EXPECT_FALSE(g.Grid.GetLayoutFromDataLink());
}

TEST(AxisGridDataLink, FocusControlSelectsTheBarOfTheField)
{
    LinkedGrid g;
    g.Grid.AddBar("ID");
    g.Grid.AddBar("PRICE");
    TField* field = g.Field("PRICE");
    g.Field("PRICE")->FocusControl();
    EXPECT_EQ(g.Grid.SelectedIndex, 1);

    TField* none = nullptr;
    g.Grid.Log.clear();
    g.Link->FocusControl(none);
    EXPECT_TRUE(g.Grid.Log.empty());
    // The grid cannot take the focus here, so the request stays open.
    g.Link->FocusControl(field);
    EXPECT_EQ(field, g.Field("PRICE"));
}
