// The indicator title cell's press (its drop-down menu, whose closing click
// does not reach the grid, or selecting every record) and the empty area
// painted under the columns.
#include "DBGridQzBookmarks.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzMouse.h"
#include "DBGridQzParams.h"
#include "DBGridQzScrollBars.h"
#include "DBGridQzSelection.h"
#include "GridFormFixture.h"
#include "MemTableFixtures.h"

#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// The title cell the grid shows pressed.
TGridCoord PressedTitleCell(TCustomDBGridQz* Grid)
{
    return Grid->Private().Mouse->GetHeldButton()->GetPressedTitleCell();
}

// Counts the presses that reach the grid.
class TPressCountingGridQz : public TDBGridQz {
    T_CLASS(TPressCountingGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    int Presses = 0;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override
    {
        // Counted before the inherited handler runs, because that handler can open a menu, and a
        // test's hook then sends a second press before it returns.
        ++Presses;
        TDBGridQz::MouseDown(Button, Shift, X, Y);
    }
};

// Three records behind a borderless grid without scroll bars, so that the
// empty area below the rows reaches the grid's bottom.
struct TitleGrid {
    // Members are destroyed in reverse order: the data source goes before the dataset it points
    // to, then the form, and the driver last. The grid is created with the form as its owner and
    // is not deleted here.
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<FakeMemTable> Data{new FakeMemTable(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TPressCountingGridQz* Grid = nullptr;

    TitleGrid()
    {
        Data->AddColumn("NAME", ftString, 20);
        Data->AddColumn("AMOUNT", ftFloat);
        for (const char* name : {"Rent", "Food", "Tax"})
            Data->AddRow({Variant(String(name)), Variant(2.5)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 340, 240);
        Grid = new TPressCountingGridQz(Form.get());
        for (const char* field : {"NAME", "AMOUNT"})
            Grid->GetColumns()->Add()->SetFieldName(field);
        Grid->SetBorderStyle(bsNone);
        Grid->GetHorzScrollBar()->SetVisible(false);
        Grid->GetVertScrollBar()->SetVisible(false);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 300, 200);
        Grid->SetDataSource(Source.get());
        Form->Show();
        Driver.ProcessEvents();
    }
    // The tests' hooks capture their locals by reference. Clearing the hook here keeps a popup in
    // a later test from calling a lambda whose variables are gone.
    ~TitleGrid() { SetPopupMenuHook(nullptr); }

    TRect IndicatorTitle() { return Grid->CellRect(0, 0); }
    TPoint Inside(const TRect& Rect) { return Point(Rect.Left + 3, Rect.Top + 3); }
    void ClickIndicatorTitle()
    {
        Driver.Click(Grid, Inside(IndicatorTitle()));
        Driver.ProcessEvents();
    }
};

// A menu that tells when it is freed.
class TWatchedMenuQz : public TPopupMenu {
    T_CLASS(TWatchedMenuQz, TPopupMenu)
public:
    TWatchedMenuQz(TComponent* Owner, bool* Freed) : TPopupMenu(Owner), FFreed(Freed)
    {
        // One item is enough to make the menu pop up. A menu without items shows no popup, as the
        // first test checks, and the hook would not run.
        auto* item = new TMenuItem(this);
        item->SetCaption(QStringLiteral("Item"));
        GetItems()->Add(item);
    }
    ~TWatchedMenuQz() override { *FFreed = true; }

private:
    bool* FFreed;
};

} // namespace

TEST(IndicatorTitle, TitleButtonWithAnEmptyMenuShowsNoPopupAndTracksThePress)
{
    TitleGrid f;
    f.Grid->GetIndicatorTitle()->SetTitleButton(true);
    TPopupMenu empty(nullptr);
    // The handler supplies a menu with no items, so the press has nothing to open and is tracked
    // like that of an ordinary button instead.
    f.Grid->OnBuildIndicatorTitleMenu = [&](TCustomDBGridQz*, TPopupMenu*& Menu) { Menu = &empty; };
    int popups = 0;
    SetPopupMenuHook([&](TPopupMenu&, QMenu&) { ++popups; });
    f.Driver.MouseDown(f.Grid, f.Inside(f.IndicatorTitle()));
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(f.Grid->GetTrackingState(), 5);
    EXPECT_EQ(PressedTitleCell(f.Grid), GridCoord(0, 0));
    // The button stays held while the pointer leaves the cell, so the pressed look goes but the
    // tracking does not: moving back in brings the look back without another press.
    f.Driver.MouseMove(f.Grid, Point(200, 100), {ssLeft});
    EXPECT_EQ(PressedTitleCell(f.Grid), GridCoord(-1, -1)) << "pressed only under the pointer";
    f.Driver.MouseMove(f.Grid, f.Inside(f.IndicatorTitle()), {ssLeft});
    EXPECT_EQ(PressedTitleCell(f.Grid), GridCoord(0, 0));
    f.Driver.MouseUp(f.Grid, f.Inside(f.IndicatorTitle()));
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);
    EXPECT_EQ(PressedTitleCell(f.Grid), GridCoord(-1, -1));
}

TEST(IndicatorTitle, MenuDropsDownAtTheCellCornerAndItsClosingClickIsDropped)
{
    TitleGrid f;
    f.Grid->GetIndicatorTitle()->SetTitleButton(true);
    bool freed = false;
    f.Grid->OnBuildIndicatorTitleMenu = [&](TCustomDBGridQz*, TPopupMenu*& Menu) {
        // Made anew for the press and given no owner, so it is left to the grid to free it; the
        // destructor reports that through the flag.
        Menu = new TWatchedMenuQz(nullptr, &freed);
    };
    const TRect cell = f.IndicatorTitle();
    const TRect lastRow = f.Grid->CellRect(2, f.Grid->GetRowCount() - 1);
    // Aimed at the last record, in the second data column, away from the drop-down. If this press
    // got through to the grid, it would raise the press count and could move the current row.
    const TPoint closingPress = Point(lastRow.Right - 5, lastRow.Top + 3);
    const Integer row = f.Grid->GetRow();
    QPoint shownAt;
    TGridCoord pressedMeanwhile{-1, -1};
    bool outsideMenu = false, closed = false;
    // The hook runs inside the press on the title, while the menu is on screen. What holds only at
    // that moment is stored in locals and checked after the press returns.
    SetPopupMenuHook([&](TPopupMenu&, QMenu& Shown) {
        shownAt = Shown.pos();
        pressedMeanwhile = PressedTitleCell(f.Grid);
        // Menu geometry is in screen coordinates, so the grid's point is converted first. A press
        // inside the menu would not be a closing click, and the test would prove nothing.
        const TPoint screen = f.Grid->ClientToScreen(closingPress);
        outsideMenu = !Shown.geometry().contains(QPoint(screen.X, screen.Y));
        f.Driver.MouseDown(f.Grid, closingPress); // closes the menu; held
        closed = !Shown.isVisible();
    });
    f.Driver.MouseDown(f.Grid, f.Inside(cell));
    EXPECT_TRUE(outsideMenu);
    EXPECT_TRUE(closed);
    const TPoint corner = f.Grid->ClientToScreen(Point(cell.Left, cell.Bottom));
    EXPECT_EQ(shownAt, QPoint(corner.X, corner.Y));
    EXPECT_EQ(pressedMeanwhile, GridCoord(0, 0)) << "pressed while the menu is up";
    EXPECT_TRUE(freed) << "an ownerless menu is freed";
    EXPECT_EQ(PressedTitleCell(f.Grid), GridCoord(-1, -1));
    EXPECT_EQ(f.Grid->Presses, 1) << "the press on the indicator title";
    // The count is checked again after the event loop has run, because a closing press passed on
    // as a queued event would reach the grid only now.
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Grid->Presses, 1) << "the closing click does not reach the grid";
    EXPECT_EQ(f.Grid->GetRow(), row);
    f.Driver.MouseUp(f.Grid, closingPress);

    // Without a handler the behaviour centre builds the menu.
    f.Grid->OnBuildIndicatorTitleMenu = nullptr;
    TPopupMenu* menu = nullptr;
    f.Grid->DoBuildIndicatorTitleMenu(menu);
    ASSERT_NE(menu, nullptr);
    std::vector<String> captions;
    for (Integer i = 0; i < menu->GetItems()->Count(); ++i)
        captions.push_back(menu->GetItems()->Items(i)->GetCaption());
    EXPECT_NE(std::find(captions.begin(), captions.end(), QStringLiteral("全选")), captions.end());
}

TEST(IndicatorTitle, ClicksWithoutTitleButtonSelectEverythingThenClear)
{
    for (bool allAllowed : {true, false}) {
        SCOPED_TRACE(allAllowed);
        TitleGrid f;
        f.Grid->SetOptions(f.Grid->GetOptions() + TDBGridOptions{dgMultiSelect});
        // Without gstAll among the allowed kinds, the click selects everything by bookmarking each
        // of the three records instead.
        if (!allAllowed)
            f.Grid->SetAllowedSelections({gstRecordBookmarks, gstRectangle, gstColumns});
        f.ClickIndicatorTitle();
        if (allAllowed) {
            EXPECT_EQ(f.Grid->GetSelectionType(), gstAll);
        } else {
            EXPECT_EQ(f.Grid->GetSelectionType(), gstRecordBookmarks);
            EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 3) << "every record bookmarked";
        }
        f.ClickIndicatorTitle();
        EXPECT_EQ(f.Grid->GetSelectionType(), gstNon);
        EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 0);
    }

    // Without multi-select the press selects nothing.
    TitleGrid f;
    f.ClickIndicatorTitle();
    EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 0);
    EXPECT_NE(f.Grid->GetSelectionType(), gstAll);
}

TEST(IndicatorTitle, EmptyAreaCarriesTheLinesAndTheColumnColourDown)
{
    const TColor green = TColor(0x80FF80);
    // Within a gradient's last step.
    auto near = [](QRgb A, QRgb B) {
        return std::abs(qRed(A) - qRed(B)) < 8 && std::abs(qGreen(A) - qGreen(B)) < 8 &&
               std::abs(qBlue(A) - qBlue(B)) < 8;
    };
    const QRgb white = Rgb(clWhite);
    // Top and Bottom are the fills expected just below the last row and at the grid's last pixel
    // row. A gradient starts in the column's colour and ends white, taking the line with it; a
    // visible background suppresses the fill but leaves the line.
    const struct {
        TDrawEmptySpaceStyle Style;
        bool Background;
        QRgb Top, Bottom;
        bool LineAtBottom; // else white there
    } cases[] = {
        {dessSolidQz, false, Rgb(green), Rgb(green), true},
        {dessGradiendQz, false, Rgb(green), white, false},
        {dessNonQz, false, white, white, false},
        {dessSolidQz, true, white, white, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Style) * 10 + c.Background);
        TitleGrid f;
        f.Grid->SetColor(clWhite);
        // Data column 1 is cell column 2 in the CellRect call below, because cell column 0 is the
        // indicator.
        f.Grid->GetColumns()->GetColumn(1)->SetColor(green);
        f.Grid->GetGridLineParams()->SetVertEmptySpaceStyle(c.Style);
        EXPECT_EQ(f.Grid->GetOptionsQz().Contains(dghExtendVertLines), c.Style != dessNonQz);
        f.Grid->GetBackgroundData()->SetVisible(c.Background);
        f.Driver.ProcessEvents();
        const QImage image = f.Driver.Grab(f.Grid);
        const TRect lastRow = f.Grid->CellRect(2, f.Grid->GetRowCount() - 1);
        // The line's colour is sampled inside a data row, at the column's last pixel. It must
        // differ from the column's own colour, or the line checks below could pass on the fill
        // alone.
        const QRgb line = image.pixel(lastRow.Right - 1, lastRow.Top + 2);
        ASSERT_NE(line, Rgb(green));
        const Integer x = lastRow.Left + 10;
        const Integer bottom = f.Grid->GetClientHeight() - 1;
        // Bottom is the first pixel row past the cell, hence the first of the empty area.
        EXPECT_TRUE(near(image.pixel(x, lastRow.Bottom), c.Top));
        EXPECT_TRUE(near(image.pixel(x, bottom), c.Bottom));
        EXPECT_TRUE(near(image.pixel(lastRow.Right - 1, bottom), c.LineAtBottom ? line : white))
            << "the line under the column's right edge";
        // No tolerance here: right under the rows even the gradient has not begun to fade the
        // line.
        EXPECT_EQ(image.pixel(lastRow.Right - 1, lastRow.Bottom), c.Style == dessNonQz ? white : line);
    }
}

// The far-side columns' separator goes on down the empty area under the
// first of them, and under no other column.
TEST(IndicatorTitle, EmptyAreaContinuesTheFarSideSeparator)
{
    TitleGrid f;
    f.Grid->GetColumns()->Add()->SetFieldName("AMOUNT");
    for (Integer i = 0; i < 3; ++i)
        f.Grid->GetColumns()->GetColumn(i)->SetWidth(60);
    f.Grid->SetContraColCount(1);
    f.Grid->SetColor(clWhite);
    f.Grid->GetGridLineParams()->SetVertEmptySpaceStyle(dessSolidQz);
    ASSERT_TRUE(f.Grid->GetOptionsQz().Contains(dghExtendVertLines));
    f.Driver.ProcessEvents();
    const QImage image = f.Driver.Grab(f.Grid);
    const Integer lastRow = f.Grid->GetRowCount() - 1;
    // GetColCount leaves the far-side columns out, so they are addressed from that index on. With
    // the indicator and two rolling columns it is 3: cell column 3 is the far-side one and 2 the
    // last rolling one.
    const TRect farSide = f.Grid->CellRect(f.Grid->GetColCount(), lastRow);
    const TRect lastRolling = f.Grid->CellRect(f.Grid->GetColCount() - 1, lastRow);
    const QRgb separator = image.pixel(farSide.Left, farSide.Top + 2);
    ASSERT_NE(separator, Rgb(clWhite));
    const Integer bottom = f.Grid->GetClientHeight() - 1;
    EXPECT_EQ(image.pixel(farSide.Left, bottom), separator) << "under the first far-side column";
    EXPECT_EQ(image.pixel(lastRolling.Left, bottom), Rgb(clWhite)) << "no line left of the last rolling column";
}
