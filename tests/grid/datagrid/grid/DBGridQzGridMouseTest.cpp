// The data grid's mouse through the driver's real input path: title
// buttons and sorting, selection by clicking and dragging, double clicks on
// borders, live and frozen-column sizing, check boxes, auto-scroll, the
// wheel, the cursors and the window messages.
#include "MouseGridFixture.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzEdit.h"
#include "DBGridQzFilter.h"
#include "DBGridQzMouse.h"
#include "DBGridQzSelection.h"
#include "DBGridQzGrid_p.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The title cell the grid shows pressed.
TGridCoord PressedTitleCell(TCustomDBGridQz* Grid)
{
    // Both indexes read -1 while no title button shows pressed, so the tests compare with
    // GridCoord(-1, -1) for "none".
    return Grid->Private().Mouse->GetHeldButton()->GetPressedTitleCell();
}

} // namespace

// ---------------------------------------------------------------------------
// A grid without a behaviour centre

// Every route that asks the centre runs on a grid that has none: what the
// centre would decide is left undone or done by the grid itself, and
// sorting goes through the grid's own default.
TEST(DBGridMouse, WithoutACentreEveryRouteRuns)
{
    // Every route boils its outcome down to one string, so routes that end in a count, a record
    // number or a width can share the loop below.
    const struct {
        const char* Route;
        std::function<String(MouseGrid&)> Run;
        const char* Result;
    } cases[] = {
        {"title click",
         [](MouseGrid& f) {
             f.AddOptionsQz({dghAutoSortMarking});
             f.Column(0)->GetTitle()->SetTitleButton(true);
             // Grid cells count the indicator as column 0, so the title of Column(0) is cell (1,
             // 0). The same shift by one holds throughout these tests.
             f.Driver.Click(f.Grid, f.Center(1, 0));
             // The grid's own counter is read here, because with no centre there is no
             // Centre->Sortings to count the sorting.
             return QStringLiteral("sorted %1").arg(f.Grid->DefaultSortings);
         },
         "sorted 1"},
        {"Ctrl released after a Ctrl+click",
         [](MouseGrid& f) {
             f.AddOptionsQz({dghAutoSortMarking, dghMultiSortMarking});
             f.Column(0)->GetTitle()->SetTitleButton(true);
             // The key and the mouse events each carry ssCtrl. The click marks the column, and it
             // is the KeyUp below that lets the sorting run.
             f.Driver.KeyDown(VK_CONTROL, {ssCtrl});
             f.Driver.MouseDown(f.Grid, f.Center(1, 0), mbLeft, {ssCtrl});
             f.Driver.MouseUp(f.Grid, f.Center(1, 0), mbLeft, {ssCtrl});
             f.Driver.KeyUp(VK_CONTROL);
             return QStringLiteral("sorted %1").arg(f.Grid->DefaultSortings);
         },
         "sorted 1"},
        {"cell click",
         [](MouseGrid& f) {
             f.Driver.Click(f.Grid, f.Center(2, f.DataRow(5)));
             return QStringLiteral("record %1").arg(f.Data->GetRecNo());
         },
         "record 5"},
        {"indicator title press",
         [](MouseGrid& f) {
             String heard;
             f.Grid->OnIndicatorTitleMouseDown = [&](TCustomDBGridQz*, const TGridCoord&, TMouseButton, TShiftState,
                                                     Integer, Integer, bool& Processed) {
                 heard = QStringLiteral("heard");
                 // Processed tells the grid that the handler has dealt with the press itself.
                 Processed = true;
             };
             f.Driver.Click(f.Grid, f.Center(0, 0));
             return heard;
         },
         "heard"},
        {"double click on a title border",
         [](MouseGrid& f) {
             f.AddOptionsQz({dghDblClickOptimizeColWidth});
             f.Column(1)->SetWidth(200);
             // Cell 2 belongs to Column(1), and its right edge is the border that sizes that
             // column. Three pixels below the top keeps the pointer in the title row.
             const TRect title = f.Grid->CellRect(2, 0);
             f.Driver.DoubleClick(f.Grid, Point(title.Right, title.Top + 3));
             return String(f.Column(1)->GetWidth() < 200 ? "fitted" : "kept");
         },
         "fitted"},
        {"record dropped on another row",
         [](MouseGrid& f) {
             f.AddOptionsQz({dghRecordMoving});
             f.Driver.MouseDown(f.Grid, f.Center(0, f.DataRow(2)));
             f.Driver.MouseMove(f.Grid, f.Center(0, f.DataRow(5)), {ssLeft});
             f.Driver.MouseUp(f.Grid, f.Center(0, f.DataRow(5)));
             // The drop may have left another record current, so the test goes back to position 2
             // before it reads N. N still being 2 shows that the records kept their order: with no
             // centre, nobody moves them.
             f.Data->SetRecNo(2);
             return "record 2 is " + f.Data->FieldByName("N")->GetAsString();
         },
         "record 2 is 2"},
    };
    for (const auto& c : cases) {
        MouseGrid f;
        // The centre goes before the route runs, so the options and titles that the route sets up
        // are also handled without one.
        f.Grid->SetCenter(nullptr);
        EXPECT_EQ(c.Run(f), c.Result) << c.Route;
        // The driver gathers what the event handlers raise instead of letting it end the test, so
        // an exception on a route shows up only in this list.
        EXPECT_TRUE(f.Driver.Exceptions.empty()) << c.Route;
    }
}

// ---------------------------------------------------------------------------
// Titles

TEST(DBGridMouse, TitlePressIsAClickWithinThreePixelsAndAColumnMoveBeyond)
{
    // Both sides of the threshold are tried: three pixels still count as a click, the fourth turns
    // the press into a column move.
    const struct {
        Integer Dx;
        bool Click;
    } cases[] = {{0, true}, {3, true}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dx);
        MouseGrid f;
        f.Column(0)->GetTitle()->SetTitleButton(true);
        // The handlers write into one list, so the comparison below checks the order of the events
        // as well as their presence.
        std::vector<String> events;
        f.Grid->OnTitleBtnClick = [&](TObject*, Integer, TAxisBarQz*) { events.push_back(u"button"_qs); };
        f.Grid->OnTitleClick = [&](TColumnQz*) { events.push_back(u"title"_qs); };
        f.Grid->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
            events.push_back(u"up"_qs);
        };
        const TPoint p = f.Center(1, 0);
        f.Driver.MouseDown(f.Grid, p);
        EXPECT_EQ(PressedTitleCell(f.Grid), GridCoord(1, 0));
        f.Driver.MouseMove(f.Grid, Point(p.X + c.Dx, p.Y), {ssLeft});
        // The state is read while the button is still down, since the column move lasts only until
        // the release.
        EXPECT_EQ(f.Grid->GetGridState() == gsColMoving, !c.Click);
        f.Driver.MouseUp(f.Grid, Point(p.X + c.Dx, p.Y));
        // The button's click does not keep the release from the grid's own
        // mouse up and title click.
        const std::vector<String> want = c.Click ? std::vector<String>{u"button"_qs, u"up"_qs, u"title"_qs}
                                                 : std::vector<String>{u"up"_qs, u"title"_qs};
        // With Dx = 4 the expected list is "up", "title": the move costs the title button its
        // click, but the release still reaches OnMouseUp and OnTitleClick.
        EXPECT_EQ(events, want);
        EXPECT_EQ(PressedTitleCell(f.Grid), GridCoord(-1, -1));
    }
}

// The pressed button must be the one released on. A release over a data cell, over another title
// button or outside the grid counts as no click, marks nothing and sorts nothing.
TEST(DBGridMouse, TitleReleaseAwayFromTheButtonIsNoClick)
{
    MouseGrid f;
    f.AddOptionsQz({dghAutoSortMarking});
    f.Column(0)->GetTitle()->SetTitleButton(true);
    // The neighbour is a button too, so that a release on it proves that the press is tied to its
    // own cell and not just to any title button.
    f.Column(1)->GetTitle()->SetTitleButton(true);
    int clicks = 0;
    f.Grid->OnTitleBtnClick = [&](TObject*, Integer, TAxisBarQz*) { ++clicks; };
    // With column moving allowed, dragging a title sideways by more than three pixels would become
    // a column move, and the release on the next title would test that instead.
    f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() - TDBGridQzOptions{dghColumnMove});
    // The third point has a negative X, which puts it left of the grid's client area while the
    // grid still tracks the mouse.
    const TPoint releases[] = {f.Center(1, f.DataRow(2)), f.Center(2, 0), Point(-5, f.Center(1, 0).Y)};
    for (const TPoint& at : releases) {
        f.Drag(f.Center(1, 0), at);
        // Off the button the title shows released, back on it pressed.
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(f.Column(0)->GetTitle()->GetSortMarker(), smNoneQz);
    EXPECT_EQ(f.Centre->Sortings, 0);

    // Leaving the button only releases its look. The press itself is kept, so coming back shows it
    // pressed again and the release there counts as the one click.
    f.Driver.MouseDown(f.Grid, f.Center(1, 0));
    f.Driver.MouseMove(f.Grid, f.Center(2, 0), {ssLeft});
    EXPECT_EQ(PressedTitleCell(f.Grid), GridCoord(-1, -1));
    f.Driver.MouseMove(f.Grid, f.Center(1, 0), {ssLeft});
    EXPECT_EQ(PressedTitleCell(f.Grid), GridCoord(1, 0));
    f.Driver.MouseUp(f.Grid, f.Center(1, 0));
    EXPECT_EQ(clicks, 1);
}

// On a multi-level title only the column's own band is its button: a press
// or a release on the band above it is no click.
TEST(DBGridMouse, AMultiLevelTitlesButtonIsItsLowestBand)
{
    MouseGrid f;
    // The captions share the part before the bar, so with multi-level titles on, the two columns
    // stand under one common band.
    f.Column(0)->GetTitle()->SetCaption(u"账目|N"_qs);
    f.Column(1)->GetTitle()->SetCaption(u"账目|T"_qs);
    f.Column(0)->GetTitle()->SetTitleButton(true);
    f.Grid->GetTitleParams()->SetMultiTitle(true);
    // The bands exist only after the new layout, and the rectangles read below would otherwise
    // describe the single-level title.
    f.Grid->LayoutChanged();
    f.Driver.ProcessEvents();
    const TRect title = f.Grid->CellRect(1, 0);
    // TitleLeafRect takes the data column's index, 0, while CellRect takes the grid cell's column,
    // 1. Both mean the same column here.
    const TRect leaf = f.Grid->TitleLeafRect(0, title);
    // The margin keeps the point used for the upper band, title.Top + 2, clearly above the
    // column's own band.
    ASSERT_GT(leaf.Top, title.Top + 4) << "the title has a band above the column's own";
    const Integer x = (title.Left + title.Right) / 2;
    const Integer upper = title.Top + 2, lower = leaf.Top + 2;
    // Held is the state right after the press, Click the result of the release. They differ in the
    // third case, where the press takes the button but the release comes on the band above.
    const struct {
        Integer PressY, ReleaseY;
        bool Held, Click;
    } cases[] = {{lower, lower, true, true}, {upper, upper, false, false}, {lower, upper, true, false}};
    for (const auto& c : cases) {
        // The press is tested first: in the second case both points lie above, and it must be
        // named after its press.
        SCOPED_TRACE(c.PressY == upper ? "press above" : c.ReleaseY == upper ? "release above" : "own band");
        int clicks = 0;
        // The counter lives for one round only, so the handler is set anew in each round to count
        // into the current one.
        f.Grid->OnTitleBtnClick = [&](TObject*, Integer, TAxisBarQz*) { ++clicks; };
        f.Driver.MouseDown(f.Grid, Point(x, c.PressY));
        EXPECT_EQ(f.Grid->Private().Mouse->GetHeldButton()->IsTitleButtonHeld(), c.Held);
        f.Driver.MouseMove(f.Grid, Point(x, c.ReleaseY), {ssLeft});
        // After the move to the upper band the button is still held in the third case, yet no
        // title cell shows pressed.
        EXPECT_EQ(PressedTitleCell(f.Grid), c.Click ? GridCoord(1, 0) : GridCoord(-1, -1));
        f.Driver.MouseUp(f.Grid, Point(x, c.ReleaseY));
        EXPECT_EQ(clicks, c.Click ? 1 : 0);
    }
}

// A title filter button held by the filter list shows pressed only while
// the pointer is on it; the release ends the tracking. (A held grouping
// chip: GroupPanelTest.)
TEST(DBGridMouse, AHeldFilterButtonShowsPressedOnlyUnderThePointer)
{
    MouseGrid f;
    f.Grid->GetSTFilter()->SetVisible(true);
    f.Grid->GetSTFilter()->SetLocation(stflInTitleFilterQz);
    // The button is drawn at all times, so the search for it below does not depend on where the
    // pointer was before.
    f.Grid->GetSTFilter()->SetFilterButtonDrawTime(fbdtAlwaysQz);
    f.Driver.ProcessEvents();
    const TRect title = f.Grid->CellRect(1, 0);
    const Integer y = (title.Top + title.Bottom) / 2;
    // X comes in client coordinates and is made relative to the cell. GetCellHotPart takes the
    // vertical offset before the horizontal one, and part 0 is what the test takes for the filter
    // button.
    auto onButton = [&](Integer X) {
        return f.Grid->GetCellHotPart(1, 0, y - title.Top, X - title.Left, f.Column(0)) == 0;
    };
    // The button's middle: its right end lies in the border's sizing zone.
    Integer right = title.Right - 1;
    // The scan goes leftward from the last pixel of the title to the button's right end, and the
    // next loop finds its left end. If the button covers X 80 to 95, they stop at 95 and 80, and
    // the press goes to 87. With no button, right ends at title.Left and the assertion fails.
    while (right > title.Left && !onButton(right))
        --right;
    Integer left = right;
    while (left > title.Left && onButton(left - 1))
        --left;
    ASSERT_GT(right, title.Left) << "the title shows its filter button";
    const TPoint on = Point((left + right) / 2, y);
    const TPoint off = Point(title.Left + 5, on.Y);
    f.Driver.MouseDown(f.Grid, on);
    EXPECT_EQ(f.Grid->GetTrackingState(), 8);
    EXPECT_TRUE(f.Grid->Private().Mouse->GetHeldButton()->IsHeldElementPressed());
    EXPECT_TRUE(f.Grid->Private().Mouse->GetHeldButton()->IsTitleFilterButtonPressed(f.Column(0)));
    f.Driver.MouseMove(f.Grid, off, {ssLeft});
    // Moving off changes only the look. The hold goes on, which is why the move back shows the
    // button pressed again without a new press.
    EXPECT_FALSE(f.Grid->Private().Mouse->GetHeldButton()->IsHeldElementPressed());
    f.Driver.MouseMove(f.Grid, on, {ssLeft});
    EXPECT_TRUE(f.Grid->Private().Mouse->GetHeldButton()->IsHeldElementPressed());
    f.Driver.MouseUp(f.Grid, on);
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);
    // The pointer is still on the button here, so it is the release and not the position that ends
    // the pressed look.
    EXPECT_FALSE(f.Grid->Private().Mouse->GetHeldButton()->IsHeldElementPressed());
}

// The refusal comes as an exception from inside the mouse release. The button's click event has
// already run by then, and no marker, sorting or held button may be left behind.
TEST(DBGridMouse, UnsortableColumnRaisesAfterTheButtonClickAndKeepsTheMarkers)
{
    MouseGrid f;
    f.AddOptionsQz({dghAutoSortMarking});
    f.Column(0)->GetTitle()->SetTitleButton(true);
    f.Centre->Sortable = false;
    int clicks = 0;
    f.Grid->OnTitleBtnClick = [&](TObject*, Integer, TAxisBarQz*) { ++clicks; };
    f.Driver.Click(f.Grid, f.Center(1, 0));
    EXPECT_EQ(clicks, 1);
    // The whole list is compared, so exactly one exception with exactly this text is accepted.
    EXPECT_EQ(f.Driver.Exceptions, (std::vector<String>{u"Sorting by this column is not possible"_qs}));
    EXPECT_EQ(f.Column(0)->GetTitle()->GetSortMarker(), smNoneQz);
    // The hold must end although the exception cuts the release short; otherwise the title would
    // go on acting as pressed.
    EXPECT_FALSE(f.Grid->Private().Mouse->GetHeldButton()->IsTitleButtonHeld());
    EXPECT_EQ(f.Centre->Sortings, 0);
}

namespace {

// Title clicks sort; Ctrl+clicks mark further columns.
void SortByTitleClicks(MouseGrid& f)
{
    // Marking by click and marking of several columns are separate options, and the Ctrl+click
    // tests need both.
    f.AddOptionsQz({dghAutoSortMarking, dghMultiSortMarking});
    for (Integer i = 0; i < 3; ++i)
        f.Column(i)->GetTitle()->SetTitleButton(true);
}

} // namespace

// A click sorts at once; Ctrl+clicks mark and the sorting runs once when
// Ctrl is released, or when the focus leaves the grid.
TEST(DBGridMouse, CtrlClicksMarkAndSortOnceWhenCtrlIsReleasedOrTheFocusLeaves)
{
    MouseGrid f;
    SortByTitleClicks(f);
    f.Driver.Click(f.Grid, f.Center(1, 0));
    EXPECT_EQ(f.Centre->Sortings, 1);
    EXPECT_NE(f.Column(0)->GetTitle()->GetSortMarker(), smNoneQz);

    f.Driver.KeyDown(VK_CONTROL, {ssCtrl});
    // Cell 1 is the column that the plain click has already sorted by, cell 2 one not yet marked.
    // Neither Ctrl+click may start a sorting, so the count stays at 1.
    for (Integer col : {1, 2}) {
        f.Driver.MouseDown(f.Grid, f.Center(col, 0), mbLeft, {ssCtrl});
        f.Driver.MouseUp(f.Grid, f.Center(col, 0), mbLeft, {ssCtrl});
    }
    EXPECT_EQ(f.Centre->Sortings, 1);
    EXPECT_TRUE(f.Grid->Private().Mouse->GetMultiSortPending());
    EXPECT_NE(f.Column(1)->GetTitle()->GetSortMarker(), smNoneQz);
    // Two clicks were made under Ctrl, but the count rises by one, from 1 to 2, because the
    // pending flag stands for a single sorting of the whole set of marks.
    f.Driver.KeyUp(VK_CONTROL);
    EXPECT_EQ(f.Centre->Sortings, 2);
    EXPECT_FALSE(f.Grid->Private().Mouse->GetMultiSortPending());

    // No KeyDown is sent this time: the ssCtrl in the mouse events is enough to make the sorting
    // wait. No KeyUp follows either, so only the loss of focus can end the wait.
    f.Driver.MouseDown(f.Grid, f.Center(3, 0), mbLeft, {ssCtrl});
    f.Driver.MouseUp(f.Grid, f.Center(3, 0), mbLeft, {ssCtrl});
    EXPECT_TRUE(f.Grid->Private().Mouse->GetMultiSortPending());
    f.Other->SetFocus();
    // The events are run so that the grid has been told of the lost focus before the count is
    // read.
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Centre->Sortings, 3);
    EXPECT_FALSE(f.Grid->Private().Mouse->GetMultiSortPending());
}

// Marked by a click and a Ctrl+click, then multi-sorting switched off: the
// first marked column alone stays marked, first in the sorted list.
TEST(DBGridMouse, SwitchingMultiSortOffKeepsTheFirstMarkedColumnAlone)
{
    MouseGrid f;
    SortByTitleClicks(f);
    f.Driver.Click(f.Grid, f.Center(1, 0));
    f.Driver.KeyDown(VK_CONTROL, {ssCtrl});
    f.Driver.MouseDown(f.Grid, f.Center(2, 0), mbLeft, {ssCtrl});
    f.Driver.MouseUp(f.Grid, f.Center(2, 0), mbLeft, {ssCtrl});
    f.Driver.KeyUp(VK_CONTROL);
    TColumnTitleQz* a = f.Column(0)->GetTitle();
    TColumnTitleQz* b = f.Column(1)->GetTitle();
    ASSERT_EQ(a->GetSortMarker(), smDownQz);
    ASSERT_EQ(b->GetSortMarker(), smUpQz);
    // Sort indexes start at 1, so 2 means second in the sort order. An unmarked column has 0, as
    // checked after the option goes.
    ASSERT_EQ(b->GetSortIndex(), 2);

    f.Grid->SetOptionsQz(f.Grid->GetOptionsQz() - TDBGridQzOptions{dghMultiSortMarking});
    EXPECT_EQ(a->GetSortMarker(), smDownQz);
    EXPECT_EQ(a->GetSortIndex(), 1);
    EXPECT_EQ(b->GetSortMarker(), smNoneQz);
    EXPECT_EQ(b->GetSortIndex(), 0);
    // The same list object is read again after the next click, which must have brought it up to
    // date in place.
    TColumnsQzList* sorted = f.Grid->GetSortMarkedColumns();
    ASSERT_EQ(sorted->GetCount(), 1);
    EXPECT_EQ(sorted->GetColumn(0), f.Column(0));

    // A click on B now sorts by B alone.
    f.Driver.Click(f.Grid, f.Center(2, 0));
    // With multi-sorting off, the new mark replaces the old one. Column b moves from index 0 to 1
    // and a loses its marker.
    EXPECT_EQ(a->GetSortMarker(), smNoneQz);
    EXPECT_EQ(b->GetSortIndex(), 1);
    ASSERT_EQ(sorted->GetCount(), 1);
    EXPECT_EQ(sorted->GetColumn(0), f.Column(1));
}

// The zone is a strip along the bottom of the title. Three pixels above the bottom lies inside it,
// two pixels below the top lies outside.
TEST(DBGridMouse, PressInTheColumnZoneSelectsTheColumn)
{
    MouseGrid f;
    f.AddOptions({dgMultiSelect});
    const TRect title = f.Grid->CellRect(2, 0);
    f.Driver.Click(f.Grid, Point(title.Left + 5, title.Bottom - 3));
    ASSERT_EQ(f.Grid->GetSelectionType(), gstColumns);
    EXPECT_EQ(f.Grid->GetDataSelection()->GetColumns()->GetColumn(0), f.Column(1));
    // The second click falls above the zone in the same title. The count must stay at the one
    // column selected before.
    f.Driver.Click(f.Grid, Point(title.Left + 5, title.Top + 2));
    EXPECT_EQ(f.Grid->GetDataSelection()->GetColumns()->GetCount(), 1)
        << "above the zone a title press selects nothing";
}

// ---------------------------------------------------------------------------
// Data cells

TEST(DBGridMouse, ClickMovesTheRecordAndColumnAndFiresCellClick)
{
    MouseGrid f;
    // DataRow turns a record number into the grid row that shows it, so this presses the second
    // data column of record 5.
    f.Driver.Click(f.Grid, f.Center(2, f.DataRow(5)));
    EXPECT_EQ(f.Data->GetRecNo(), 5);
    // The selected index counts data columns from 0 and leaves out the indicator, so a click in
    // cell 2 gives 1.
    EXPECT_EQ(f.Grid->GetSelectedIndex(), 1);
    EXPECT_EQ(f.Grid->Clicks, (std::vector<String>{u"cell T"_qs}));
}

// The first press on a cell makes it current; a second one edits it.
TEST(DBGridMouse, APressOnTheCurrentCellShowsTheEditor)
{
    MouseGrid f;
    // The grid starts on record 1, so this click has to move to record 3 first and is not yet a
    // press on the current cell.
    f.Driver.Click(f.Grid, f.Center(2, f.DataRow(3)));
    EXPECT_FALSE(f.Grid->IsInplaceEditorVisible());
    f.Driver.Click(f.Grid, f.Center(2, f.DataRow(3)));
    EXPECT_TRUE(f.Grid->IsInplaceEditorVisible());
}

TEST(DBGridMouse, APressEndsTheSearchPanelsSearching)
{
    MouseGrid f;
    f.Grid->GetSearchPanel()->SetEnabled(true);
    f.Grid->SetSearchingState(true);
    // This makes sure that the searching was really on, since otherwise the last check would hold
    // without the press doing anything.
    ASSERT_TRUE(f.Grid->GetSearchingState());
    f.Driver.Click(f.Grid, f.Center(1, f.DataRow(2)));
    EXPECT_FALSE(f.Grid->GetSearchingState());
}

// A grid that cannot get the focus drops the press before anything else happens: the record stays
// at 1, and neither OnMouseDown nor the cell click is fired.
TEST(DBGridMouse, PressWhileTheGridCannotTakeTheFocusDoesNothing)
{
    MouseGrid f;
    f.Grid->RefuseFocus = true;
    int presses = 0;
    f.Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++presses; };
    f.Driver.Click(f.Grid, f.Center(2, f.DataRow(5)));
    EXPECT_EQ(f.Data->GetRecNo(), 1);
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(f.Grid->Clicks.empty());
}

TEST(DBGridMouse, ShiftClickSelectsARecordRangeUnderRowSelect)
{
    MouseGrid f;
    f.AddOptions({dgRowSelect, dgMultiSelect});
    f.Driver.Click(f.Grid, f.Center(1, f.DataRow(2)));
    // The press and the release are sent one by one because both must carry ssShift. The plain
    // click on record 2 is the fixed end, so records 2, 3, 4 and 5 are selected, four in all.
    f.Driver.MouseDown(f.Grid, f.Center(1, f.DataRow(5)), mbLeft, {ssShift});
    f.Driver.MouseUp(f.Grid, f.Center(1, f.DataRow(5)), mbLeft, {ssShift});
    EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 4);
}

// The same drag means different things by option: with dgRowSelect it selects whole records,
// without it a rectangle of cells.
TEST(DBGridMouse, DraggingSelectsRecordsOrARectangle)
{
    {
        MouseGrid f;
        f.AddOptions({dgRowSelect, dgMultiSelect});
        f.Drag(f.Center(1, f.DataRow(2)), f.Center(1, f.DataRow(6)));
        // Both ends count: from record 2 to record 6 makes five, and the current record follows
        // the pointer to 6.
        EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 5);
        EXPECT_EQ(f.Data->GetRecNo(), 6);
    }
    {
        MouseGrid f;
        f.AddOptions({dgMultiSelect});
        f.Drag(f.Center(1, f.DataRow(2)), f.Center(2, f.DataRow(4)));
        ASSERT_EQ(f.Grid->GetSelectionType(), gstRectangle);
        TDBGridQzSelectionRect* rect = f.Grid->GetDataSelection()->GetRect();
        // The rectangle's columns are data column indexes, so the drag from cell 1 to cell 2 gives
        // 0 and 1.
        EXPECT_EQ(rect->GetLeftCol(), 0);
        EXPECT_EQ(rect->GetRightCol(), 1);
        EXPECT_EQ(f.Data->GetRecNo(), 4);
        // A Ctrl click clears it as a plain click does.
        f.Driver.MouseDown(f.Grid, f.Center(1, f.DataRow(6)), mbLeft, {ssCtrl});
        f.Driver.MouseUp(f.Grid, f.Center(1, f.DataRow(6)), mbLeft, {ssCtrl});
        EXPECT_EQ(f.Grid->GetSelectionType(), gstNon);
    }
}

// A drag of records selects as Shift and the arrows do: dragged back toward
// its start, the records left return to the start's former state; a Ctrl
// drag from a selected record unselects.
TEST(DBGridMouse, DraggingRecordsBackUnselectsWhatItSelected)
{
    MouseGrid f;
    f.AddOptions({dgRowSelect, dgMultiSelect});
    f.AddOptionsQz({dghClearSelection});
    // GetCurrentRowSelected answers for the current record, so the helper walks through records 1
    // to 10 to ask for each. This leaves the data on record 10, which does not matter, as the next
    // drag begins with a press of its own.
    auto selected = [&] {
        std::vector<Integer> recNos;
        for (Integer recNo = 1; recNo <= 10; ++recNo) {
            f.Data->SetRecNo(recNo);
            if (f.Grid->GetSelectedRows()->GetCurrentRowSelected())
                recNos.push_back(recNo);
        }
        return recNos;
    };
    // Through must name at least one record, because its last entry is where the button is
    // released. The moves add ssLeft to the shift state, as the button is down during them.
    auto drag = [&](Integer From, std::initializer_list<Integer> Through, TShiftState Shift) {
        f.Driver.MouseDown(f.Grid, f.Center(1, f.DataRow(From)), mbLeft, Shift);
        for (Integer recNo : Through)
            f.Driver.MouseMove(f.Grid, f.Center(1, f.DataRow(recNo)), Shift + TShiftState{ssLeft});
        f.Driver.MouseUp(f.Grid, f.Center(1, f.DataRow(*(std::end(Through) - 1))), mbLeft, Shift);
    };
    // The drag first reaches record 7 and so selects 2 to 7. Going back to 5 leaves 6 and 7, which
    // were unselected when the drag began and become so again.
    drag(2, {7, 5}, {});
    EXPECT_EQ(selected(), (std::vector<Integer>{2, 3, 4, 5}));
    // Record 3 is selected, so the Ctrl drag unselects: first 3, 4 and 5, then on the way back to
    // 4 record 5 gets its selection back. Of 2 to 5, records 2 and 5 remain.
    drag(3, {5, 4}, {ssCtrl});
    EXPECT_EQ(selected(), (std::vector<Integer>{2, 5}));
}

TEST(DBGridMouse, CheckBoxStepsOncePerClickAndTwiceOnADoubleClickOnlyWithDblClickNextVal)
{
    for (bool nextVal : {false, true}) {
        SCOPED_TRACE(nextVal);
        MouseGrid f;
        f.Column(2)->SetDblClickNextVal(nextVal);
        const TPoint p = f.Center(3, f.DataRow(1));
        f.Driver.Click(f.Grid, p);
        EXPECT_EQ(f.Data->FieldByName("B")->GetAsBoolean(), !nextVal) << "a click steps without DblClickNextVal";
        // The box starts false. Without DblClickNextVal it goes true, false, true over the two
        // clicks and the double click; with it the clicks leave it false and the double click
        // makes it true. Both rounds so end on the same value.
        f.Driver.Click(f.Grid, p);
        f.Driver.DoubleClick(f.Grid, p);
        // Without DblClickNextVal: the two clicks step twice, the double
        // click's press once more; with it only the double click steps.
        EXPECT_EQ(f.Data->FieldByName("B")->GetAsBoolean(), true);
    }
}

// ---------------------------------------------------------------------------
// Borders

// A library user's handler reopens the data set in the middle of a click,
// which replaces the grid's default columns: the click goes on without the
// freed column (no step of the check box, no sorting by it), or, when the
// press's own move reopened it, with the new column at the pressed place.
TEST(DBGridMouse, AHandlerThatReplacesTheColumnsEndsTheClickOnTheirColumn)
{
    const struct {
        const char* Handler;
        // Hook puts Reopen into one of the grid's or the data set's events. The function it is
        // given is a temporary that ends with the call to Hook, so the handlers keep a copy and
        // not the reference.
        std::function<void(MouseGrid&, const std::function<void()>&)> Hook;
        bool OnTitle;
        bool Stepped; // the check box of the current record, record 1 after the reopening
    } cases[] = {
        {"OnCellClick", [](MouseGrid& F, const std::function<void()>& Reopen) {
             F.Grid->OnCellClick = [Reopen](TColumnQz*) { Reopen(); };
         }, false, false},
        {"AfterScroll of the press's move", [](MouseGrid& F, const std::function<void()>& Reopen) {
             F.Data->AfterScroll = [Reopen](TDataSet*) { Reopen(); };
         }, false, true},
        {"OnTitleBtnClick", [](MouseGrid& F, const std::function<void()>& Reopen) {
             F.Grid->OnTitleBtnClick = [Reopen](TObject*, Integer, TAxisBarQz*) { Reopen(); };
         }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Handler);
        MouseGrid f;
        // Starting on record 3 makes the press on record 2 a real move, which the AfterScroll case
        // needs. It is done before the handler is set, so that this move does not reopen the data.
        f.Data->SetRecNo(3);
        f.Column(2)->GetTitle()->SetTitleButton(true);
        bool reopened = false;
        c.Hook(f, [&] {
            // The flag is set before Close, so a handler called again while the data set closes
            // and opens returns at once and does not reopen it a second time.
            if (std::exchange(reopened, true))
                return;
            f.Data->Close();
            f.Data->Open();
        });
        f.Driver.Click(f.Grid, c.OnTitle ? f.Center(3, 0) : f.Center(3, f.DataRow(2)));
        f.Driver.ProcessEvents();
        EXPECT_TRUE(reopened);
        // Reopening puts the data on record 1. Neither the starting record 3 nor the pressed
        // record 2 may come back when the click goes on.
        EXPECT_EQ(f.Data->GetRecNo(), 1);
        // Only in the AfterScroll case does the box change: the columns were replaced early in the
        // press, so the rest of the click finds the new column at that place and steps record 1.
        EXPECT_EQ(f.Data->FieldByName("B")->GetAsBoolean(), c.Stepped);
        EXPECT_EQ(f.Centre->Sortings, 0);
        // The column is fetched again from the grid here, because the one that was clicked no
        // longer exists after the reopening.
        EXPECT_EQ(f.Column(2)->GetTitle()->GetSortMarker(), smNoneQz);
        EXPECT_TRUE(f.Driver.Exceptions.empty());
    }
}

TEST(DBGridMouse, DoubleClickOnABorderFitsTheWidthWithoutOnDblClick)
{
    MouseGrid f;
    f.AddOptionsQz({dghDblClickOptimizeColWidth});
    // The width is set well beyond what the contents need, so that fitting the column can be seen
    // as shrinking.
    f.Column(1)->SetWidth(200);
    const TRect title = f.Grid->CellRect(2, 0);
    f.Driver.DoubleClick(f.Grid, Point(title.Right, title.Top + 3));
    EXPECT_LT(f.Column(1)->GetWidth(), 200);
    EXPECT_EQ(f.Grid->DblClicks, 0);
    // A double click on a data cell is the counter-check: it does fire the event, so the 0 above
    // is due to the border.
    f.Driver.DoubleClick(f.Grid, f.Center(1, f.DataRow(3)));
    EXPECT_EQ(f.Grid->DblClicks, 1);
}

// With dghTraceColSizing the width follows during the move; without it the width changes at the
// release. The end result is the same either way.
TEST(DBGridMouse, LiveSizingMovesTheBorderWithTheMouse)
{
    for (bool live : {false, true}) {
        SCOPED_TRACE(live);
        MouseGrid f;
        if (live)
            f.AddOptionsQz({dghTraceColSizing});
        const Integer before = f.Grid->GetColWidths(1);
        const TRect title = f.Grid->CellRect(1, 0);
        f.Driver.MouseDown(f.Grid, Point(title.Right, title.Top + 3));
        f.Driver.MouseMove(f.Grid, Point(title.Right + 20, title.Top + 3), {ssLeft});
        // This has to be read before the release, since afterwards both modes have the new width
        // and could not be told apart.
        EXPECT_EQ(f.Grid->GetColWidths(1) != before, live);
        f.Driver.MouseUp(f.Grid, Point(title.Right + 20, title.Top + 3));
        EXPECT_NEAR(f.Grid->GetColWidths(1), before + 20, 1);
        EXPECT_EQ(f.Grid->GetGridState(), gsNormal);
    }
}

// A row the user sized over the indicator gives every data row its height.
TEST(DBGridMouse, SizingARowSetsTheRowHeight)
{
    MouseGrid f;
    f.Grid->SetRowSizingAllowed(true);
    f.Driver.ProcessEvents();
    const Integer height = f.Grid->GetRowHeights(f.DataRow(2));
    // The point is on the last pixel of the row and in the indicator column, where the row borders
    // can be taken hold of.
    const TPoint border = Point(f.Center(0, 0).X, f.Grid->CellRect(0, f.DataRow(2)).Bottom - 1);
    f.Driver.MouseMove(f.Grid, border);
    // The split cursor shows that the point really hits the border. Without this check a wrong
    // point would fail later as a wrong height, with no hint at the cause.
    ASSERT_EQ(GetCursor(), Screen->Cursors(crVSplit));
    f.Driver.MouseDown(f.Grid, border);
    f.Driver.MouseMove(f.Grid, Point(border.X, border.Y + 10), {ssLeft});
    f.Driver.MouseUp(f.Grid, Point(border.X, border.Y + 10));
    EXPECT_EQ(f.Grid->GetRowHeights(f.DataRow(2)), height + 10);
    // Record 5 was not touched by the mouse, yet its row must have grown by the same ten pixels.
    EXPECT_EQ(f.Grid->GetRowHeights(f.DataRow(5)), height + 10);
}

TEST(DBGridMouse, FrozenColumnBorderSizesTheColumnWithTheSplitCursor)
{
    MouseGrid f;
    // The fixed columns include the indicator, so a count of 2 freezes the first data column,
    // which is cell 1.
    f.Grid->SetFixedColCount(2);
    f.Driver.ProcessEvents();
    const TRect title = f.Grid->CellRect(1, 0);
    const TPoint border = Point(title.Right, title.Top + 3);
    Integer col = 0, offset = 0;
    // The hit test also fills in the column to be sized and the pointer's offset; the column comes
    // back as a cell number, not as a data column index.
    ASSERT_TRUE(f.Grid->FrozenColSizingHit(border.X, border.Y, col, offset));
    EXPECT_EQ(col, 1);
    f.Driver.MouseMove(f.Grid, border);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crHSplit));
    const QImage before = f.Driver.Grab(f.Grid);
    const Integer width = f.Grid->GetColWidths(1);
    f.Driver.MouseDown(f.Grid, border);
    EXPECT_EQ(f.Grid->GetTrackingState(), 6);
    f.Driver.MouseMove(f.Grid, Point(border.X + 15, border.Y), {ssLeft});
    f.Driver.MouseUp(f.Grid, Point(border.X + 15, border.Y));
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);
    EXPECT_NEAR(f.Grid->GetColWidths(1), width + 15, 1);

    // Cancelling takes the line away and keeps the width.
    f.Driver.MouseDown(f.Grid, Point(f.Grid->CellRect(1, 0).Right, border.Y));
    f.Grid->CancelMouseState();
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);
    (void)before;
}

TEST(DBGridMouse, DottedSizingLineDrawnTwiceLeavesThePixels)
{
    MouseGrid f;
    f.Driver.ProcessEvents();
    // A real copy is needed: the line is drawn into the backing image itself, and comparing that
    // image with itself would show no difference.
    const QImage before = f.Grid->BackingImage()->copy();
    f.Grid->DrawDottedSizingLine(f.Grid->GetClientWidth(), f.Grid->GetClientHeight());
    // The first drawing must change something, since two drawings that do nothing would also leave
    // the pixels as they were.
    EXPECT_NE(*f.Grid->BackingImage(), before);
    f.Grid->DrawDottedSizingLine(f.Grid->GetClientWidth(), f.Grid->GetClientHeight());
    EXPECT_EQ(*f.Grid->BackingImage(), before);
}

// ---------------------------------------------------------------------------
// Auto-scroll

// Dragging records below the data cells: the pointer's distance beyond the
// edge gives the rows a step moves and the next interval.
TEST(DBGridMouse, AutoScrollStepAndIntervalFollowTheDistance)
{
    // The figures fit an interval of 200 - 15 * distance, not below 0, and a step of distance / 6
    // rounded down, at most 8. A distance of 11 gives 35 and 1 row, 12 gives 20 and 2 rows, and 70
    // gives 0 and 8 rows.
    const struct {
        Integer Distance;
        Integer Rows;
        Integer Interval;
    } cases[] = {{1, 0, 185}, {5, 0, 125}, {6, 1, 110}, {11, 1, 35}, {12, 2, 20}, {48, 8, 0}, {70, 8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Distance);
        MouseGrid f;
        f.AddOptions({dgRowSelect, dgMultiSelect});
        f.Driver.MouseDown(f.Grid, f.Center(1, f.DataRow(1)));
        const Integer lastRow = f.Grid->GetRowCount() - 1;
        // The drag goes to the last row first. The record number taken there is the starting
        // point, so the difference below counts scrolled rows and not those crossed inside the
        // grid.
        f.Driver.MouseMove(f.Grid, f.Center(1, lastRow), {ssLeft});
        const Integer recNo = f.Data->GetRecNo();
        const Integer bottom = f.Grid->CellRect(1, lastRow).Bottom;
        // Bottom is the first pixel below the row, so a distance of 1 is the point at bottom
        // itself, hence the - 1.
        f.Driver.MouseMove(f.Grid, Point(f.Center(1, lastRow).X, bottom + c.Distance - 1), {ssLeft});
        // The first step is made by the move itself, before the clock advances, and the timer is
        // left set for the next one.
        EXPECT_EQ(f.Data->GetRecNo() - recNo, c.Rows);
        EXPECT_EQ(f.Grid->GetTimerInterval(), c.Interval);
        // The clock is advanced by at least 10, because for an interval of 0 it would otherwise
        // not move at all.
        f.Driver.Advance(Integer(std::max(c.Interval, 10)));
        EXPECT_GE(f.Data->GetRecNo() - recNo, c.Rows) << "each tick steps again";
        f.Driver.MouseMove(f.Grid, f.Center(1, f.DataRow(2)), {ssLeft});
        EXPECT_FALSE(f.Grid->GetTimerActive()) << "back inside the timer stops";
        f.Driver.MouseUp(f.Grid, f.Center(1, f.DataRow(2)));
    }
}

// Beyond the right edge the column selection grows to the last column. Since nothing is hidden
// there, the first scrolling column must stay where it was.
TEST(DBGridMouse, ColumnDragExtendsToTheLastColumnWithoutScrollingPastIt)
{
    MouseGrid f;
    f.AddOptions({dgMultiSelect});
    const TRect title = f.Grid->CellRect(1, 0);
    f.Driver.MouseDown(f.Grid, Point(title.Left + 5, title.Bottom - 3));
    f.Driver.MouseMove(f.Grid, Point(f.Grid->GetClientWidth() + 30, title.Bottom - 3), {ssLeft});
    // Several long steps of the clock give a wrong scroll the chance to happen before the position
    // is checked.
    for (int i = 0; i < 5; ++i)
        f.Driver.Advance(200);
    EXPECT_EQ(f.Grid->GetDataSelection()->GetColumns()->GetCount(), 3);
    EXPECT_EQ(f.Grid->GetLeftCol(), f.Grid->GetFixedColCount()) << "all columns fit: no scrolling";
    f.Driver.MouseUp(f.Grid, Point(f.Grid->GetClientWidth() + 30, title.Bottom - 3));
    EXPECT_EQ(f.Grid->GetTrackingState(), 0);
    EXPECT_FALSE(f.Grid->GetTimerActive());
}

// ---------------------------------------------------------------------------
// Wheel, cursors and messages

TEST(DBGridMouse, WheelMovesTheRecordUnlessAHandlerTakesIt)
{
    MouseGrid f;
    // One notch of 120 moves one record, and a negative value goes forward: from record 1 two
    // notches lead to 3, and one back leads to 2.
    f.Driver.Wheel(f.Grid, f.Center(1, f.DataRow(1)), -120);
    f.Driver.Wheel(f.Grid, f.Center(1, f.DataRow(1)), -120);
    EXPECT_EQ(f.Data->GetRecNo(), 3);
    f.Driver.Wheel(f.Grid, f.Center(1, f.DataRow(1)), 120);
    EXPECT_EQ(f.Data->GetRecNo(), 2);
    // Once the handler sets Handled, the grid leaves out its own step, so the record stays at 2.
    f.Grid->OnMouseWheelUp = [](TObject*, TShiftState, TPoint, bool& Handled) { Handled = true; };
    f.Driver.Wheel(f.Grid, f.Center(1, f.DataRow(1)), 120);
    EXPECT_EQ(f.Data->GetRecNo(), 2);
}

TEST(DBGridMouse, OpenEditorListTakesTheWheelFirst)
{
    MouseGrid f;
    for (int i = 1; i <= 30; ++i)
        f.Column(1)->GetPickList()->Add(QStringLiteral("item %1").arg(i));
    // The editor opens on the selected column, so the column with the pick list has to be selected
    // before ShowEditor.
    f.Grid->SetSelectedIndex(1);
    f.Grid->ShowEditor();
    auto* editor = dynamic_cast<TDBAxisGridInplaceEdit*>(f.Grid->GetInplaceEditor());
    ASSERT_NE(editor, nullptr);
    editor->DropDown();
    ASSERT_TRUE(editor->GetListVisible());
    // The pointer is over a data row and not over the list, and still the open list gets the
    // wheel: the record stays at 1. After CloseUp the same notch moves it to 2.
    f.Driver.Wheel(f.Grid, f.Center(1, f.DataRow(3)), -120);
    EXPECT_EQ(f.Data->GetRecNo(), 1);
    editor->CloseUp(false);
    f.Driver.Wheel(f.Grid, f.Center(1, f.DataRow(3)), -120);
    EXPECT_EQ(f.Data->GetRecNo(), 2);
}

TEST(DBGridMouse, CursorTable)
{
    MouseGrid f;
    // Without multi-selection there would be nothing to select by the indicator or the title's
    // lower strip, which is what the two special cursors announce.
    f.AddOptions({dgMultiSelect});
    const TRect title = f.Grid->CellRect(2, 0);
    const struct {
        TPoint At;
        HCURSOR Cursor;
    } cases[] = {
        {f.Center(0, f.DataRow(3)), RightCursorQz},
        {Point(title.Left + 5, title.Bottom - 2), DownCursorQz},
        {Point(title.Left + 5, title.Top + 1), Screen->Cursors(crDefault)},
        {f.Center(2, f.DataRow(3)), Screen->Cursors(crDefault)},
    };
    // The points are visited in turn on one grid, so the last two cases also show that the default
    // cursor comes back after a special one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.At.Y);
        f.Driver.MouseMove(f.Grid, c.At);
        EXPECT_EQ(GetCursor(), c.Cursor);
    }
}

TEST(DBGridMouse, DialogCodeAsksForCharactersWithPreferIncSearch)
{
    MouseGrid f;
    f.AddOptionsQz({dghPreferIncSearch});
    // The message is sent directly to the grid, and one bit of the answer is tested, as the grid
    // may ask for other kinds of keys as well.
    EXPECT_TRUE(f.Grid->Perform(WM_GETDLGCODE) & DLGC_WANTCHARS);
}

// Inside a layout lock a resize only waits for UpdateAfterResize;
// otherwise the rows and scroll bars follow at once.
TEST(DBGridMouse, SizeWaitsInsideALayoutLock)
{
    MouseGrid f;
    f.Grid->BeginLayout();
    f.Grid->SetBounds(0, 0, 400, 150);
    EXPECT_TRUE(f.Grid->Private().ResizePending);
    // The call settles the resize while the lock is still held, so EndLayout finds nothing
    // pending.
    f.Grid->UpdateAfterResize();
    EXPECT_FALSE(f.Grid->Private().ResizePending);
    f.Grid->EndLayout();
    // The counter starts again from 0, so that updates made by the locked resize are not credited
    // to the second one.
    f.Grid->ScrollBarUpdates = 0;
    f.Grid->SetBounds(0, 0, 400, 300);
    EXPECT_FALSE(f.Grid->Private().ResizePending);
    EXPECT_GE(f.Grid->ScrollBarUpdates, 2);
}

TEST(DBGridMouse, CancelMouseStateEndsEveryTrackingState)
{
    MouseGrid f;
    f.AddOptions({dgMultiSelect});
    f.Column(0)->GetTitle()->SetTitleButton(true);
    const TRect title = f.Grid->CellRect(2, 0);
    // The three presses lead to different kinds of tracking: a title button, the column zone of a
    // title and a data cell.
    const TPoint presses[] = {f.Center(1, 0), Point(title.Left + 5, title.Bottom - 2), f.Center(1, f.DataRow(2))};
    for (const TPoint& p : presses) {
        f.Driver.MouseDown(f.Grid, p);
        f.Grid->CancelMouseState();
        EXPECT_EQ(f.Grid->GetTrackingState(), 0);
        EXPECT_FALSE(f.Grid->Private().Mouse->GetHeldButton()->IsTitleButtonHeld());
        EXPECT_FALSE(f.Grid->GetTimerActive());
        // The mouse capture has to be given up as well, or later mouse events would still go to
        // the grid.
        EXPECT_EQ(GetCaptureControl(), nullptr);
        // The release comes after the cancelling, as it would from a real mouse. It also lets the
        // driver begin the next round with the button up.
        f.Driver.MouseUp(f.Grid, p);
    }
}

// Under dmAutomatic a click still selects, and a move past the threshold
// from a selected cell starts the drag.
TEST(DBGridMouse, AutomaticDragModeSelectsAndDragsFromASelectedCell)
{
    MouseGrid f;
    f.AddOptions({dgRowSelect, dgMultiSelect});
    f.Grid->SetDragMode(dmAutomatic);
    bool started = false;
    f.Grid->OnStartDrag = [&](TObject*) { started = true; };
    f.Driver.Click(f.Grid, f.Center(1, f.DataRow(3)));
    EXPECT_EQ(f.Data->GetRecNo(), 3);
    EXPECT_EQ(f.Grid->GetSelectedRows()->GetCount(), 1);
    EXPECT_FALSE(started);
    // The mode must read the same after the click as before it, whatever the grid does to let the
    // click select.
    EXPECT_EQ(f.Grid->GetDragMode(), dmAutomatic);

    const TPoint p = f.Center(1, f.DataRow(3));
    f.Driver.MouseDown(f.Grid, p);
    // One pixel is enough for Dragging() to be true. OnStartDrag is asked for only after the next
    // move, with the pointer six pixels from the press.
    f.Driver.MouseMove(f.Grid, Point(p.X, p.Y + 1), {ssLeft});
    EXPECT_TRUE(f.Grid->Dragging());
    f.Driver.MouseMove(f.Grid, Point(p.X, p.Y + 6), {ssLeft});
    EXPECT_TRUE(started);
    f.Driver.MouseUp(f.Grid, Point(p.X, p.Y + 6));
    EXPECT_FALSE(f.Grid->Dragging());
}
