// The row detail panel: its settings, opening and closing with the vetoes
// of the centre and the events, its place and size under the current row,
// the plus/minus button, the keys and focus, the closing rules and the
// sizing bar of its window.
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "GuiDriver.h"
#include "IDBGridRowDetailViewQz.h"
#include "MemDataSet.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A centre that may refuse to open or to close the panel.
class TDetailCentreQz : public TDBGridQzCenter {
    T_CLASS(TDetailCentreQz, TDBGridQzCenter)
public:
    bool CanShow = true;
    bool CanHide = true;
    void CheckRowDetailPanelShow(TCustomDBGridQz*, bool& Allowed) override { Allowed = Allowed && CanShow; }
    void CheckRowDetailPanelHide(TCustomDBGridQz*, bool& Allowed) override { Allowed = Allowed && CanHide; }
};

// Forty records behind a grid on a shown form, with two edits placed on
// the panel's window.
struct DetailGrid {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    std::unique_ptr<TDetailCentreQz> Centre{new TDetailCentreQz};
    TDBGridQz* Grid = new TDBGridQz(Form.get());
    TEdit* First = nullptr;
    TEdit* Second = nullptr;

    explicit DetailGrid(bool Active = true, Integer Rows = 40)
    {
        Data->AddColumn("N", ftInteger);
        Data->AddColumn("T", ftWideString, 12);
        for (int n = 1; n <= Rows; ++n)
            Data->AddRow({Variant(n), Variant(QStringLiteral("第%1行").arg(n))});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 420, 340);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 300);
        Grid->SetDataSource(Source.get());
        Grid->SetCenter(Centre.get());
        First = AddEdit(2);
        Second = AddEdit(30);
        Form->Show();
        Driver.ProcessEvents();
        Grid->SetFocus();
        Panel()->SetActive(Active);
        Driver.ProcessEvents();
    }
    ~DetailGrid() { Grid->SetCenter(nullptr); }
    TEdit* AddEdit(Integer Top)
    {
        auto* edit = new TEdit(Form.get());
        edit->SetParent(Control());
        edit->SetBounds(4, Top, 80, 22);
        return edit;
    }
    TRowDetailPanelQz* Panel() { return Grid->GetRowDetailPanel(); }
    TRowDetailPanelControlQz* Control() { return Grid->GetRowDetailPanelControl(); }
    Integer Row(Integer RecNo)
    {
        return Grid->GetTopDataOffset() + RecNo - 1 - (Data->GetRecNo() - 1 - ActiveRecord());
    }
    Integer ActiveRecord() { return Grid->GetRow() - Grid->GetTopDataOffset(); }
    TRect Cell(Integer Row) { return Grid->CellRect(Grid->GetIndicatorColCount(), Row); }
    // A point on the plus/minus button of grid row Row.
    TPoint Button(Integer Row) { return Point(Cell(Row).Left + 9, Cell(Row).Top + 4); }
    Integer AreaBottom() { return Grid->GetRowsAxis()->GetContraStart(); }
};

} // namespace

// Inactive (the application's case): opening changes nothing in the grid.
TEST(RowDetailPanel, InactiveLeavesTheLayoutAlone)
{
    DetailGrid f(false);
    const Integer height = f.Grid->GetRowHeights(f.Grid->GetRow());
    f.Panel()->SetVisible(true);
    f.Driver.ProcessEvents();
    EXPECT_FALSE(f.Control()->GetVisible());
    EXPECT_EQ(f.Grid->GetRowHeights(f.Grid->GetRow()), height);
    const TPoint button = f.Button(f.Grid->GetRow());
    EXPECT_FALSE(f.Grid->Private().RowDetailView->IsRowDetailButtonHit(button.X, button.Y));
}

// Color is written only when ParentColor is off and it differs from the
// grid's FixedColor; setting it clears ParentColor; Assign copies Active.
TEST(RowDetailPanel, ColorStoredRuleAndAssign)
{
    DetailGrid f(false);
    TRowDetailPanelQz* panel = f.Panel();
    EXPECT_EQ(panel->GetColor(), f.Grid->GetFixedColor());
    EXPECT_FALSE(panel->IsColorStored());
    panel->SetParentColor(true);
    EXPECT_EQ(panel->GetColor(), f.Grid->GetColor());
    panel->SetColor(clYellow);
    EXPECT_FALSE(panel->GetParentColor());
    EXPECT_TRUE(panel->IsColorStored());
    panel->SetParentColor(true);
    EXPECT_FALSE(panel->IsColorStored());

    TRowDetailPanelQz other(nullptr);
    other.SetActive(true);
    other.SetHeight(77);
    other.SetVertSizing(true);
    panel->Assign(&other);
    EXPECT_TRUE(panel->GetActive());
    EXPECT_EQ(panel->GetHeight(), 120);
    EXPECT_FALSE(panel->GetVertSizing());
}

TEST(RowDetailPanel, OpeningIsRefusedOnAnEmptyDataSetByTheCentreAndByTheEvent)
{
    {
        DetailGrid f(true, 0);
        f.Panel()->SetVisible(true);
        EXPECT_FALSE(f.Panel()->GetVisible()) << "empty data set";
    }
    {
        DetailGrid f;
        f.Centre->CanShow = false;
        f.Panel()->SetVisible(true);
        EXPECT_FALSE(f.Panel()->GetVisible()) << "centre";
    }
    {
        DetailGrid f;
        int asked = 0;
        f.Grid->OnRowDetailPanelShow = [&](TCustomDBGridQz*, bool& CanShow) {
            ++asked;
            CanShow = false;
        };
        f.Panel()->SetVisible(true);
        EXPECT_FALSE(f.Panel()->GetVisible()) << "event";
        EXPECT_FALSE(f.Control()->GetVisible());
        EXPECT_EQ(asked, 1);
    }
}

// A hide veto keeps the panel open and blocks every record move.
TEST(RowDetailPanel, AHideVetoKeepsItOpenAndBlocksMoves)
{
    DetailGrid f;
    f.Grid->OnRowDetailPanelHide = [](TCustomDBGridQz*, bool& CanHide) { CanHide = false; };
    f.Panel()->SetVisible(true);
    ASSERT_TRUE(f.Panel()->GetVisible());
    EXPECT_EQ(f.Grid->DataMoveBy(3), 0);
    EXPECT_EQ(f.Data->GetRecNo(), 1);
    f.Driver.PressKey(VK_NEXT);
    EXPECT_EQ(f.Data->GetRecNo(), 1);
    EXPECT_TRUE(f.Panel()->GetVisible());

    f.Grid->OnRowDetailPanelHide = nullptr;
    EXPECT_EQ(f.Grid->DataMoveBy(3), 3);
    EXPECT_FALSE(f.Panel()->GetVisible());
}

// The panel lies under the data row, right of the button, as wide as the
// room (less a grid line) or Width, as high as Height within the room,
// MaxHeight and MinHeight; the current row grows by its height.
TEST(RowDetailPanel, PlaceAndSize)
{
    DetailGrid f;
    const Integer row = f.Grid->GetRow();
    const Integer rowHeight = f.Grid->GetRowHeights(row);
    f.Panel()->SetVisible(true);
    f.Driver.ProcessEvents();
    TRowDetailPanelControlQz* control = f.Control();
    ASSERT_TRUE(control->GetVisible());
    const TRect cell = f.Cell(row);
    EXPECT_EQ(control->GetTop(), cell.Top + f.Grid->GetDataRowHeight());
    EXPECT_EQ(control->GetLeft(), cell.Left + 18);
    EXPECT_EQ(control->GetHeight(), 120);
    EXPECT_EQ(f.Grid->GetRowHeights(row), rowHeight + 120);
    const Integer room = control->GetWidth() + f.Grid->GetGridLineWidth();

    f.Panel()->SetWidth(100);
    EXPECT_EQ(control->GetWidth(), 100);
    f.Panel()->SetWidth(room + 50);
    EXPECT_EQ(control->GetWidth(), room) << "a width beyond the room takes the room";

    f.Panel()->SetHeight(500);
    EXPECT_EQ(control->GetTop() + control->GetHeight(), f.AreaBottom()) << "the room below the row";
    EXPECT_LT(control->GetHeight(), 500);
    f.Panel()->SetMaxHeight(100);
    EXPECT_EQ(control->GetHeight(), 100);
    f.Panel()->SetMaxHeight(0);
    f.Panel()->SetHeight(120);
    f.Panel()->SetMinHeight(150);
    EXPECT_EQ(f.Panel()->GetHeight(), 150);
    EXPECT_EQ(control->GetHeight(), 150);
    f.Panel()->SetHeight(60);
    EXPECT_EQ(control->GetHeight(), 150) << "a Height below MinHeight";
    f.Panel()->SetMinHeight(f.AreaBottom() - control->GetTop() + 40);
    EXPECT_EQ(control->GetHeight(), f.Panel()->GetMinHeight()) << "MinHeight holds against the room";
    f.Panel()->SetMinHeight(1);

    f.Panel()->SetVisible(false);
    EXPECT_FALSE(control->GetVisible());
    EXPECT_EQ(f.Grid->GetRowHeights(row), rowHeight);
}

TEST(RowDetailPanel, RightToLeftPlacesItAgainstTheRightEdge)
{
    DetailGrid f;
    f.Grid->SetBiDiMode(bdRightToLeft);
    f.Driver.ProcessEvents();
    f.Panel()->SetWidth(100);
    f.Panel()->SetVisible(true);
    const TRect cell = f.Cell(f.Grid->GetRow());
    EXPECT_EQ(f.Control()->GetLeft() + f.Control()->GetWidth(), cell.Right - 18);
}

// On the last row in view the grid scrolls until the panel's bottom shows;
// the row's top stays in view.
TEST(RowDetailPanel, OpeningOnTheLastVisibleRowScrollsItIntoView)
{
    DetailGrid f;
    const Integer last = f.Grid->GetTopRow() + f.Grid->GetVisibleRowCount() - 1;
    f.Grid->DataMoveBy(last - f.Grid->GetRow());
    ASSERT_EQ(f.Grid->GetRow(), last);
    f.Panel()->SetVisible(true);
    f.Driver.ProcessEvents();
    ASSERT_TRUE(f.Control()->GetVisible());
    EXPECT_GT(f.Grid->GetTopRow(), f.Grid->GetTopDataOffset());
    EXPECT_EQ(f.Control()->GetHeight(), 120);
    EXPECT_LE(f.Control()->GetTop() + f.Control()->GetHeight(), f.AreaBottom());
    EXPECT_GE(f.Cell(f.Grid->GetRow()).Top, f.Cell(f.Grid->GetTopRow()).Top);
}

// The button takes 18 pixels at the start of the first visible column; a
// press on another record's button moves there first and opens its panel,
// a press on the open row's button closes it.
TEST(RowDetailPanel, TheButtonsHitRangeAndClick)
{
    DetailGrid f;
    const Integer row = f.Grid->GetRow() + 2;
    const TRect cell = f.Cell(row);
    const Integer y = cell.Top + 3;
    EXPECT_TRUE(f.Grid->Private().RowDetailView->IsRowDetailButtonHit(cell.Left, y));
    EXPECT_TRUE(f.Grid->Private().RowDetailView->IsRowDetailButtonHit(cell.Left + 17, y));
    EXPECT_FALSE(f.Grid->Private().RowDetailView->IsRowDetailButtonHit(cell.Left + 18, y));
    EXPECT_FALSE(f.Grid->Private().RowDetailView->IsRowDetailButtonHit(cell.Left + 5, f.Cell(0).Top + 3))
        << "title row";
    EXPECT_FALSE(f.Grid->Private().RowDetailView->IsRowDetailButtonHit(2, y)) << "indicator";
    bool hasPanel = false;
    f.Grid->OnCheckRowHaveDetailPanel = [&](TCustomDBGridQz*, bool& Has) { Has = hasPanel; };
    EXPECT_FALSE(f.Grid->Private().RowDetailView->IsRowDetailButtonHit(cell.Left + 5, y)) << "the event says no panel";
    hasPanel = true;

    f.Driver.Click(f.Grid, Point(cell.Left + 5, y));
    EXPECT_EQ(f.Data->GetRecNo(), 3);
    EXPECT_TRUE(f.Panel()->GetVisible());
    const TRect open = f.Cell(f.Grid->GetRow());
    f.Driver.Click(f.Grid, Point(open.Left + 5, open.Top + 3));
    EXPECT_FALSE(f.Panel()->GetVisible());
    EXPECT_EQ(f.Data->GetRecNo(), 3);
}

// Ctrl+Down opens and focuses the panel's first control (its
// ActiveControl when set); Ctrl+Up there returns to the grid; keypad *
// toggles, + opens, - closes; Down on an open row enters the panel.
TEST(RowDetailPanel, KeysAndFocus)
{
    DetailGrid f;
    f.Driver.PressKey(VK_DOWN, {ssCtrl});
    EXPECT_TRUE(f.Panel()->GetVisible());
    EXPECT_TRUE(f.First->Focused());
    f.Driver.PressKey(VK_UP, {ssCtrl});
    EXPECT_TRUE(f.Grid->Focused());
    EXPECT_TRUE(f.Panel()->GetVisible());

    f.Panel()->SetActiveControl(f.Second);
    f.Driver.PressKey(VK_DOWN);
    EXPECT_TRUE(f.Second->Focused()) << "Down on the open row";
    f.Grid->SetFocus();
    f.Driver.ProcessEvents();

    f.Driver.PressKey(VK_MULTIPLY);
    EXPECT_FALSE(f.Panel()->GetVisible());
    f.Driver.PressKey(VK_MULTIPLY);
    EXPECT_TRUE(f.Panel()->GetVisible());
    f.Driver.PressKey(VK_ADD);
    EXPECT_TRUE(f.Panel()->GetVisible());
    f.Driver.PressKey(VK_SUBTRACT);
    EXPECT_FALSE(f.Panel()->GetVisible());
    f.Driver.PressKey(VK_DOWN);
    EXPECT_EQ(f.Data->GetRecNo(), 2) << "a closed panel: Down moves";
}

// The panel closes when the data set scrolls, when another record's data
// changes the current one, and when the link goes inactive.
TEST(RowDetailPanel, ClosingRules)
{
    DetailGrid f;
    f.Panel()->SetVisible(true);
    f.Data->Next();
    EXPECT_FALSE(f.Panel()->GetVisible()) << "scroll";

    f.Panel()->SetVisible(true);
    ASSERT_TRUE(f.Panel()->GetVisible());
    f.Data->Edit();
    f.Data->FieldByName("T")->SetAsString(u"改"_qs);
    f.Data->Post();
    EXPECT_TRUE(f.Panel()->GetVisible()) << "a change of the current record keeps it";
    f.Data->Delete();
    EXPECT_FALSE(f.Panel()->GetVisible()) << "another record became current";

    f.Panel()->SetVisible(true);
    ASSERT_TRUE(f.Panel()->GetVisible());
    f.Data->Close();
    EXPECT_FALSE(f.Panel()->GetVisible()) << "inactive link";
}

// With VertSizing the window's frame holds a bar under the client area;
// dragging it sets Height and stops at MinHeight.
TEST(RowDetailPanel, TheSizingBarSetsTheHeight)
{
    DetailGrid f;
    f.Panel()->SetVertSizing(true);
    f.Panel()->SetMinHeight(60);
    f.Panel()->SetVisible(true);
    f.Driver.ProcessEvents();
    TRowDetailPanelControlQz* control = f.Control();
    ASSERT_TRUE(control->GetVisible());
    EXPECT_EQ(control->GetClientHeight(), control->GetHeight() - 8 - 2) << "bar and border";
    const TRect bar = control->SizingBarRect();
    const TPoint offset = control->ClientOffset();
    const TPoint on = Point(20 - offset.X, bar.Top + 4 - offset.Y);
    f.Driver.MouseDown(control, on);
    f.Driver.MouseMove(control, Point(on.X, on.Y + 30), {ssLeft});
    EXPECT_EQ(f.Panel()->GetHeight(), 150);
    f.Driver.MouseMove(control, Point(on.X, on.Y - 100), {ssLeft});
    EXPECT_EQ(f.Panel()->GetHeight(), 60);
    f.Driver.MouseUp(control, Point(on.X, on.Y - 100));
    f.Driver.MouseMove(control, Point(on.X, 5));
    EXPECT_EQ(f.Panel()->GetHeight(), 60) << "released";
}

// The bevels reach the window: with a kind they frame the client area on
// the chosen edges, inside the border.
TEST(RowDetailPanel, BevelsFrameTheWindow)
{
    DetailGrid f;
    f.Panel()->SetVisible(true);
    f.Driver.ProcessEvents();
    TRowDetailPanelControlQz* control = f.Control();
    ASSERT_TRUE(control->GetVisible());
    EXPECT_EQ(control->ClientOffset(), Point(1, 1)) << "no kind, no edge: the border only";

    f.Panel()->SetBevelKind(bkTile);
    f.Panel()->SetBevelWidth(2);
    f.Panel()->SetBevelEdges(TBevelEdges{beLeft, beTop});
    f.Driver.ProcessEvents();
    EXPECT_EQ(control->GetBevelKind(), bkTile);
    EXPECT_EQ(control->GetBevelInner(), bvRaised);
    EXPECT_EQ(control->GetBevelOuter(), bvLowered);
    EXPECT_EQ(control->ClientOffset(), Point(1 + 4, 1 + 4)) << "outer and inner cut, two pixels each";
    EXPECT_EQ(control->GetClientWidth(), control->GetWidth() - 2 - 4);
    EXPECT_EQ(control->GetClientHeight(), control->GetHeight() - 2 - 4);

    const QImage image = f.Driver.Grab(control);
    const Integer y = control->GetHeight() - 10;
    const QRgb face = image.pixel(control->GetWidth() / 2, y);
    const QRgb shadow = image.pixel(1, y);
    const QRgb light = image.pixel(3, y);
    EXPECT_EQ(image.pixel(2, y), shadow) << "the lowered outer cut, two pixels";
    EXPECT_EQ(image.pixel(4, y), light) << "the raised inner cut, two pixels";
    EXPECT_NE(shadow, face);
    EXPECT_NE(light, face);
    EXPECT_NE(shadow, light);
    EXPECT_EQ(image.pixel(control->GetWidth() - 2, y), face) << "no edge on the right";

    f.Panel()->SetBevelKind(bkNone);
    f.Driver.ProcessEvents();
    EXPECT_EQ(control->ClientOffset(), Point(1, 1));
}
