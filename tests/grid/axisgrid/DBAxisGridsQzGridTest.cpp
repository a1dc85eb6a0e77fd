// The axis grid's own answers: its state at creation, the operations a
// descendant must supply, the field helpers and the update locks.
#include "AxisGridFixtures.h"

#include <gtest/gtest.h>

// Checks what the axis grid answers by itself, partly on the bare class and partly on a test
// descendant bound to an items dataset. The tests start from the defaults of a grid without a data
// source, go on to calls that raise until a descendant supplies them, then bind a source and check
// editing rights and field lookups. The last test follows the update lock, which the grid shares
// with its bar collection: nested begins must be matched by ends, and the outermost end runs the
// layout.
TEST(AxisGridSkeleton, StartsAsADataGridBase)
{
    TGuiDriver driver;
    TCustomDBAxisGridQz grid(nullptr);
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetColCount(), 2);
    EXPECT_EQ(grid.GetColor(), clWindow);
    EXPECT_FALSE(grid.GetParentColor());
    EXPECT_TRUE(grid.GetDefaultDrawing());
    EXPECT_EQ(grid.GetAllowedOperations(),
              (TAllowedOperationsQz{alopInsertQz, alopUpdateQz, alopDeleteQz, alopAppendQz}));
    EXPECT_EQ(grid.GetSelectedIndex(), -1);
    EXPECT_EQ(grid.GetSelectedField(), nullptr);
    EXPECT_EQ(grid.GetEditTextLeftMargin(), 3);
    EXPECT_TRUE(grid.InplaceEditCanModify());
    EXPECT_TRUE(grid.IsFixed3D());
    EXPECT_TRUE(grid.IsDrawCell3D(0, 0, {gdFixed}, TRect()));
    EXPECT_FALSE(grid.IsDrawCell3D(0, 0, {gdSelected}, TRect()));
    EXPECT_EQ(grid.GetColCellParamsObject(), grid.GetColCellParams());
    String name;
    grid.GetBarsPropertyName(name);
    EXPECT_EQ(name, "<Define property Name>");
    // The unflattened style depends on whether themes are on, so the expectation asks at run time.
    // Setting the grid flat gives 2 in both cases.
    EXPECT_EQ(grid.GetCellButtonStyle(), ThemesEnabledQz() ? 1 : 2);
    grid.SetFlat(true);
    EXPECT_EQ(grid.GetCellButtonStyle(), 2);
    EXPECT_EQ(grid.GetHintTextMargin(), 2);

    const COLORREF highlight = COLORREF(ColorToRGB(clHighlight));
    // The weights add up to 256, so the shift by 8 divides by their sum and white stays 255. For
    // RGB(0, 120, 215) the sum is 18000 + 6235 = 24235, which gives gray 94.
    const int gray = (77 * GetRValue(highlight) + 150 * GetGValue(highlight) + 29 * GetBValue(highlight)) >> 8;
    EXPECT_EQ(COLORREF(grid.GetGrayHighlightColor()), RGB(gray, gray, gray));
}

TEST(AxisGridSkeleton, OperationsLeftToDescendantsRaiseTheirTexts)
{
    TCustomDBAxisGridQz grid(nullptr);
    TFont font;
    const struct {
        std::function<void()> Call;
        const char* Text;
    } cases[] = {
        {[&] { grid.GetTitleFont(); }, "Write TCustomDBAxisGridQz.GetTitleFont in the inherited class"},
        {[&] { grid.SetTitleFont(&font); }, "Write TCustomDBAxisGridQz.SetTitleFont in the inherited class"},
        {[&] { grid.SetSelectedIndex(0); },
         " TCustomDBAxisGridQz.SetSelectedIndex must be realized in the inherited class."},
    };
    // A call that returns instead of raising reaches ADD_FAILURE, and the loop still tries the
    // remaining rows. Texts are compared exactly, including the leading space of the last one.
    for (const auto& c : cases) {
        try {
            c.Call();
            ADD_FAILURE() << c.Text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Text);
        }
    }
}

TEST(AxisGridSkeleton, DataCanModifyFollowsTheAllowedOperations)
{
    TItemsFixture f;
    TTestAxisGrid grid;
    EXPECT_FALSE(grid.DataCanModify()); // no link
    grid.SetDataSource(f.Source.get());
    // On an empty dataset there is no record to update, so alopUpdateQz alone is not enough:
    // alopInsertQz or alopAppendQz must also be allowed to create one.
    const struct {
        TAllowedOperationsQz Allowed;
        bool Empty;
        bool Expected;
    } cases[] = {
        {{alopUpdateQz}, false, true},
        {{alopInsertQz, alopAppendQz, alopDeleteQz}, false, false},
        {{alopUpdateQz}, true, false},
        {{alopUpdateQz, alopAppendQz}, true, true},
        {{alopUpdateQz, alopInsertQz}, true, true},
    };
    auto empty = std::make_unique<TMemDataSet>(nullptr);
    empty->AddColumn("ID", ftInteger);
    empty->Open();
    for (const auto& c : cases) {
        f.Source->SetDataSet(c.Empty ? static_cast<TDataSet*>(empty.get()) : f.Items.get());
        grid.SetAllowedOperations(c.Allowed);
        EXPECT_EQ(grid.DataCanModify(), c.Expected) << c.Allowed.Mask() << c.Empty;
    }
    // A record being inserted may be modified without alopUpdateQz.
    f.Source->SetDataSet(f.Items.get());
    grid.SetAllowedOperations({alopInsertQz});
    f.Items->Insert();
    EXPECT_TRUE(grid.DataCanModify());
    f.Items->Cancel();
    grid.SetDataSource(nullptr);
}

TEST(AxisGridSkeleton, FieldListAndFieldHelpers)
{
    TItemsFixture f;
    TTestAxisGrid grid;
    TStringList list;
    grid.FillFieldList(&list);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(grid.IsDataSetActive());
    grid.SetDataSource(f.Source.get());
    grid.FillFieldList(&list);
    ASSERT_EQ(list.GetCount(), 8);
    EXPECT_EQ(list.GetStrings(0), "ID");
    EXPECT_EQ(list.GetStrings(7), "CUSTOMER");
    EXPECT_TRUE(grid.IsDataSetActive());

    grid.AddBar("NAME");
    // The mapping is added by hand to the data link, so NAME counts as mapped while ID, a field of
    // the same dataset, does not.
    grid.GetDataLink()->AddMapping("NAME");
    EXPECT_TRUE(grid.IsFieldMapped(f.Field("NAME")));
    EXPECT_FALSE(grid.IsFieldMapped(f.Field("ID")));
    grid.SelectedIndex = 0;
    EXPECT_EQ(grid.GetSelectedField(), f.Field("NAME"));

    Integer col = -1, row = -1;
    grid.GetBarCell(grid.Bar(0), col, row);
    EXPECT_EQ(col, grid.GetCol());
    EXPECT_EQ(row, grid.GetRow());

    int clicks = 0;
    // The comparison adds 1 only when the sender is this grid, so a count of 1 proves both a
    // single call and the right sender.
    grid.OnEditButtonClick = [&](TObject* Sender) { clicks += Sender == &grid; };
    grid.EditButtonClick();
    EXPECT_EQ(clicks, 1);
    grid.SetDataSource(nullptr);
}

TEST(AxisGridSkeleton, UpdateLocksLayOutOnceAtTheOuterEnd)
{
    struct CountingGrid : TTestAxisGrid {
        int Layouts = 0;
        void InternalLayout() override
        {
            ++Layouts;
            if (Fail)
                throw Exception("layout failed");
        }
        bool Fail = false;
    } grid;
    grid.BeginUpdate();
    grid.BeginUpdate();
    // A refused layout lock takes nothing: the two EndUpdate calls below still balance the two
    // BeginUpdate calls. The bars' own count is 1, not 2, because only the outer begin reaches
    // them.
    EXPECT_FALSE(grid.AcquireLayoutLock());
    EXPECT_EQ(grid.GetAxisBars()->GetUpdateCount(), 1);
    grid.EndUpdate();
    EXPECT_EQ(grid.Layouts, 0);
    grid.EndUpdate();
    EXPECT_EQ(grid.Layouts, 1);
    EXPECT_FALSE(grid.IsUpdateLocked());
    EXPECT_EQ(grid.GetAxisBars()->GetUpdateCount(), 0);

    // The locks are released also when the layout raises.
    grid.Fail = true;
    // A granted lock is given back through EndUpdate, which runs the layout. The exception must
    // get out to the caller, yet both locks and the bars' count have to be back at zero.
    ASSERT_TRUE(grid.AcquireLayoutLock());
    EXPECT_THROW(grid.EndUpdate(), Exception);
    EXPECT_FALSE(grid.IsUpdateLocked());
    EXPECT_FALSE(grid.IsLayoutLocked());
    EXPECT_EQ(grid.GetAxisBars()->GetUpdateCount(), 0);
}
