// The data grid's selection: kinds and their transitions, whole columns
// with Shift-extension and its undo, the cell rectangle ordered by the
// data set, the repaint area of a rectangle change, the grid-less
// snapshot, and which kinds a grid may start.
#include "DBGridQzBookmarks.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSelection.h"
#include "DBGridQzHelpers_p.h"
#include "GuiDriver.h"
#include "MemDataSet.h"
#include "RecordingGridFixture.h"

#include <gtest/gtest.h>

#include <QRegion>
#include <QStringList>

namespace {

// A data grid that owns a selection and a selected-record list and counts
// what the selection asks of it. Strict makes every such call fail.
class TSelectionGridQz : public TDBGridQz {
    T_CLASS(TSelectionGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    // Ends the selection in the destructor body, while Rows and the counters used by the overrides
    // still exist. reset() nulls the pointer before it deletes, so a call to GetDataSelection
    // during the deletion gets null.
    ~TSelectionGridQz() override { Selection.reset(); }

    // Declared before Selection, so the list is built first and, as members go in reverse order,
    // outlives it.
    std::unique_ptr<TBookmarkListQz> Rows = std::make_unique<TBookmarkListQz>(this);
    std::unique_ptr<TDBGridQzSelection> Selection = std::make_unique<TDBGridQzSelection>(this);
    // The fixture zeroes these at the end of its setup. Tests compare them with zero or with a
    // value read just before the step under test.
    int SelectionChanges = 0, EditorInvalidations = 0, EditorShows = 0, Repaints = 0;
    // Switched on only around the calls that must leave the grid alone, and off again before the
    // test changes the grid's own selection.
    bool Strict = false;

    // The two getters do not count as a touch: a snapshot has to read its source through the
    // grid's selection, and only notifying or repainting calls are reported.
    TDBGridQzSelection* GetDataSelection() override { return Selection.get(); }
    TBookmarkListQz* GetSelectedRows() override { return Rows.get(); }
    // Goes on to the base class, which fires OnSelectionChanged; the kind-change test relies on
    // that event.
    void SelectionChanged() override
    {
        Touch();
        ++SelectionChanges;
        TDBGridQz::SelectionChanged();
    }
    // Counted but not passed on, like ShowEditor below, so no real editor gets in the way of what
    // the tests measure.
    void InvalidateEditor() override
    {
        Touch();
        ++EditorInvalidations;
    }
    void ShowEditor() override
    {
        Touch();
        ++EditorShows;
    }
    bool AlwaysShowEditor() override { return true; }
    // Passed on to the base class, so the grid still repaints as usual while it is being counted.
    void Invalidate() override
    {
        Touch();
        ++Repaints;
        TDBGridQz::Invalidate();
    }
    // ADD_FAILURE records a failure without leaving the function, so a single strict stretch
    // reports each offending call instead of only the first.
    void Touch()
    {
        if (Strict)
            ADD_FAILURE() << "the grid-less selection called its source grid";
    }

    // Index is the zero-based place in the column collection, which has no entry for the
    // indicator. Deleting a column moves the later ones down by one.
    TColumnQz* Column(Integer Index) { return GetColumns()->GetColumn(Index); }
    // The listed columns' field names.
    QStringList Listed()
    {
        // Walks the selection's own list in its stored order, so a comparison with the result
        // checks the order as well as the membership.
        QStringList names;
        for (Integer i = 0; i < Selection->GetColumns()->GetCount(); ++i)
            names << Selection->GetColumns()->GetColumn(i)->GetFieldName();
        return names;
    }
};

// Thirty records with N 1..30 and four more columns, more than the grid
// shows: it has a title row, an indicator column and a column per field.
struct SelectionFixture {
    // Members are destroyed from the bottom up: source and data set go before the form, and the
    // form takes the grid it owns with it. That is why Grid is a plain pointer and why the
    // destructor clears the selection first.
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TSelectionGridQz* Grid = new TSelectionGridQz(Form.get());
    std::vector<String> Bookmarks;

    SelectionFixture()
    {
        for (const char* name : {"A", "B", "C", "D", "N"})
            Data->AddColumn(name, ftInteger);
        // All five fields of record n hold n, so a record can be recognised in any column.
        for (int n = 1; n <= 30; ++n)
            Data->AddRow({Variant(n), Variant(n), Variant(n), Variant(n), Variant(n)});
        Data->Open();
        Source->SetDataSet(Data.get());
        for (const char* name : {"A", "B", "C", "D", "N"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        // The low form keeps the record buffer shorter than the thirty records. The clamping test
        // asserts this, as it needs a record outside the buffer.
        Form->SetBounds(0, 0, 400, 200);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 380, 180);
        Grid->SetDataSource(Source.get());
        Grid->SetColCount(6); // the indicator and the five columns
        Form->Show();
        // Lets the events raised by showing the form run before the bookmarks are read and the
        // counters are zeroed.
        Driver.ProcessEvents();
        // One pass over the whole data set stores the bookmark of record n at index n - 1. The
        // First() after it brings the data set back to record 1, which the tests take as their
        // starting point.
        for (Data->First(); !Data->GetEof(); Data->Next())
            Bookmarks.push_back(BookmarkToString(Data->GetBookmark()));
        Data->First();
        // Showing the form, attaching the data and scrolling may have raised the counters; from
        // here on they show only what a test does.
        Grid->EditorInvalidations = Grid->EditorShows = Grid->Repaints = Grid->SelectionChanges = 0;
    }
    // Runs before any member is destroyed, so the selection lets go of its records and columns
    // while the data set and the source are still there.
    ~SelectionFixture() { Grid->Selection->Clear(); }

    // The bookmark string of record N (1-based); reading it leaves the
    // buffer alone.
    String Row(int N) { return Bookmarks.at(N - 1); }
    TDBGridQzSelection* Sel() { return Grid->Selection.get(); }
    // Adds to the options already set instead of replacing them, so the grid's defaults stay in
    // force.
    void MultiSelect(bool RowSelect = false)
    {
        TDBGridOptions options = Grid->GetOptions();
        options.Include(dgMultiSelect);
        if (RowSelect)
            options.Include(dgRowSelect);
        Grid->SetOptions(options);
    }
};

// An empty or inverted rectangle becomes the empty region, so it adds nothing to a union and
// compares equal to an area with no pixels.
QRegion RegionOf(const TRect& R)
{
    return R.Right > R.Left && R.Bottom > R.Top ? QRegion(R.Left, R.Top, R.Width(), R.Height()) : QRegion();
}

} // namespace

// Two checks together pin the result: no part may overlap the parts before it, and their union
// must equal the exclusive-or of the two rectangles. For the nested pair, 30 x 30 around 10 x 10,
// the parts have to cover 900 - 100 = 800 pixels and leave the hole free.
TEST(GridSelection, SymmetricDifferenceCoversExactlyTheChangedArea)
{
    const struct {
        const char* Name;
        TRect R1, R2;
    } cases[] = {
        {"disjoint", Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)},
        {"nested", Rect(0, 0, 30, 30), Rect(10, 10, 20, 20)},
        {"nested, other order", Rect(10, 10, 20, 20), Rect(0, 0, 30, 30)},
        {"corner overlap", Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)},
        {"other corner", Rect(5, 0, 15, 10), Rect(0, 5, 10, 15)},
        {"grown downwards", Rect(0, 0, 40, 20), Rect(0, 0, 40, 35)},
        {"grown to the left", Rect(20, 0, 40, 20), Rect(0, 0, 40, 20)},
        {"equal", Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)},
        {"old one empty", TRect(), Rect(0, 0, 10, 10)},
    };
    for (const auto& c : cases) {
        const auto parts = RectsSymmetricDifference(c.R1, c.R2);
        // Grows part by part, so each new part is tested against all the earlier ones.
        QRegion covered;
        for (const TRect& part : parts) {
            EXPECT_TRUE((RegionOf(part) & covered).isEmpty()) << c.Name << ": the parts overlap";
            covered += RegionOf(part);
        }
        // For equal rectangles the right side is empty, so the function may return no parts or
        // only empty ones.
        EXPECT_EQ(covered, RegionOf(c.R1) ^ RegionOf(c.R2)) << c.Name;
    }
}

TEST(GridSelection, KindChangesNotifyTheGridAndClearingEndsInNone)
{
    SelectionFixture f;
    TDBGridQzSelection* sel = f.Sel();
    EXPECT_EQ(sel->GetSelectionType(), gstNon); // activating the data link emptied it
    // Setting the kind that is already current must not notify, hence the count of zero below.
    sel->SetSelectionType(gstNon);
    EXPECT_EQ(f.Grid->SelectionChanges, 0);
    int fired = 0;
    // The handler is called as well as the virtual method, and its sender must be the grid, not
    // the selection object.
    f.Grid->OnSelectionChanged = [&](TObject* Sender) {
        EXPECT_EQ(Sender, f.Grid);
        ++fired;
    };
    f.Grid->EditorInvalidations = 0;
    // A real change of kind gives exactly one notification, one editor invalidation and one event.
    sel->SetSelectionType(gstAll);
    EXPECT_EQ(f.Grid->SelectionChanges, 1);
    EXPECT_EQ(f.Grid->EditorInvalidations, 1);
    EXPECT_EQ(fired, 1);

    // Each kind clears to none; with dgAlwaysShowEditor the editor comes back.
    TDBGridOptions options = f.Grid->GetOptions();
    options.Include(dgAlwaysShowEditor);
    f.Grid->SetOptions(options);
    sel->SelectAll();
    // Read after SelectAll, so the difference checked below belongs to Clear alone.
    int shows = f.Grid->EditorShows;
    sel->Clear();
    EXPECT_EQ(sel->GetSelectionType(), gstNon);
    EXPECT_EQ(f.Grid->EditorShows, shows + 1);
    sel->GetColumns()->SelectColumn(f.Grid->Column(1), false);
    EXPECT_EQ(sel->GetSelectionType(), gstColumns);
    sel->Clear();
    EXPECT_EQ(sel->GetSelectionType(), gstNon);
    EXPECT_EQ(sel->GetColumns()->GetCount(), 0);
    // The test fills the record list by hand and then sets the kind. The lookups that follow are
    // answered from Rows, where record 2 is listed and record 3 is not.
    f.Grid->Rows->SetLinkActive(true);
    f.Grid->Rows->InsertItem(0, f.Row(2));
    sel->SetSelectionType(gstRecordBookmarks);
    EXPECT_TRUE(sel->IsDataCellSelected(0, f.Row(2)));
    EXPECT_FALSE(sel->IsDataCellSelected(0, f.Row(3)));
    shows = f.Grid->EditorShows;
    sel->Clear();
    // Clearing the record kind also empties the grid's list. The next step builds on this: the
    // kind is set again while nothing is listed.
    EXPECT_EQ(f.Grid->Rows->GetCount(), 0);
    EXPECT_EQ(f.Grid->EditorShows, shows + 1);

    // An empty record list or column list drops the kind.
    sel->SetSelectionType(gstRecordBookmarks);
    sel->DropEmptySelection();
    EXPECT_EQ(sel->GetSelectionType(), gstNon);
}

TEST(GridSelection, ColumnsStayInCollectionOrderAndToggleToNone)
{
    SelectionFixture f;
    TDBGridQzSelectionCols* cols = f.Sel()->GetColumns();
    // The columns are picked in the order D, B, N but have to be listed as B, D, N, the order of
    // the grid's collection.
    cols->SelectColumn(f.Grid->Column(3), false);
    cols->ToggleColumn(f.Grid->Column(1));
    cols->ToggleColumn(f.Grid->Column(4));
    EXPECT_EQ(f.Grid->Listed(), QStringList({"B", "D", "N"}));
    // The column index here counts data columns from 0, so 1 is B (selected) and 2 is C, which
    // lies between two selected columns but is not selected itself.
    EXPECT_TRUE(f.Sel()->IsDataCellSelected(1, f.Row(1)));
    EXPECT_FALSE(f.Sel()->IsDataCellSelected(2, f.Row(1)));
    TGridRect rect;
    f.Sel()->GetSelectedGridRect(rect);
    // The rectangle is the bounding box of the selected columns: B is data column 1 in grid column
    // 2, N is data column 4 in grid column 5, and the unselected C between them is included. It
    // runs from the title row 0 to the last row.
    EXPECT_EQ(rect, (TGridRect{2, 0, 5, f.Grid->GetFullRowCount() - 1}));

    // A plain press replaces the columns.
    cols->SelectColumn(f.Grid->Column(2), false);
    EXPECT_EQ(f.Grid->Listed(), QStringList({"C"}));
    // Ctrl+click on the last selected column leaves nothing selected.
    cols->ToggleColumn(f.Grid->Column(2));
    EXPECT_EQ(f.Sel()->GetSelectionType(), gstNon);

    // A column that leaves the grid leaves the selection.
    cols->SelectColumn(f.Grid->Column(0), false);
    cols->ToggleColumn(f.Grid->Column(4));
    // Deleting A moves N from index 4 to 3, so the result is checked by field name and not by
    // position.
    delete f.Grid->Column(0);
    cols->SyncWithColumns();
    EXPECT_EQ(f.Grid->Listed(), QStringList({"N"}));
}

TEST(GridSelection, ShiftExtensionUndoesItsOwnChangesPastTheAnchor)
{
    // Columns A B C D N at 0..4; each step is a Shift+click at To.
    const struct {
        // A case starts from the columns in Selected, presses the anchor and then plays Steps in
        // turn; only the final list is compared.
        const char* Name;
        std::vector<int> Selected; // before the anchor press, with Ctrl
        int Anchor;
        bool ToggleAnchor; // the anchor press deselects (Ctrl on a selected column)
        std::vector<int> Steps;
        QStringList Expected;
    } cases[] = {
        {"grow right", {}, 1, false, {3}, {"B", "C", "D"}},
        {"shrink back", {}, 1, false, {4, 2}, {"B", "C"}},
        {"past the anchor to the left", {}, 2, false, {4, 0}, {"A", "B", "C"}},
        {"past the anchor to the right", {}, 2, false, {0, 4}, {"C", "D", "N"}},
        {"back onto the anchor", {}, 2, false, {4, 2}, {"C"}},
        {"deselecting extension keeps others", {0, 1, 2, 3, 4}, 1, true, {3}, {"A", "N"}},
        {"deselecting extension undone", {0, 1, 2, 3, 4}, 1, true, {3, 1}, {"A", "C", "D", "N"}},
    };
    for (const auto& c : cases) {
        SelectionFixture f;
        TDBGridQzSelectionCols* cols = f.Sel()->GetColumns();
        // The second argument true adds the column to the selection; false, as in the anchor press
        // below, drops the others first.
        for (int i : c.Selected)
            cols->SelectColumn(f.Grid->Column(i), true);
        // Here the anchor press removes a column, and the extension then removes too. From A B C D
        // N, toggling B leaves A C D N and extending to D leaves A N. Going back to B returns C
        // and D, since only the extension had taken them away.
        if (c.ToggleAnchor)
            cols->ToggleColumn(f.Grid->Column(c.Anchor));
        else
            cols->SelectColumn(f.Grid->Column(c.Anchor), false);
        // Each step first takes back what the last one did beyond the new range. With anchor C, a
        // step to N gives C D N; the next step to A drops D and N and adds A and B, which leaves A
        // B C.
        for (int to : c.Steps)
            cols->ExtendToColumn(f.Grid->Column(to));
        EXPECT_EQ(f.Grid->Listed(), c.Expected) << c.Name;
        EXPECT_EQ(f.Sel()->GetSelectionType(), gstColumns) << c.Name;
    }
}

// The grid's code frees the anchor or the extent of a column selection
// between two presses; the next Shift+press on a title extends from what
// is left.
TEST(GridSelection, AFreedAnchorOrExtentLeavesTheNextShiftPressSound)
{
    const struct {
        const char* Freed;
        QStringList Expected;
    } cases[] = {
        {"B", {"C", "D"}}, // the anchor: the press starts anew, keeping the others
        {"D", {"B", "C"}}, // the extent: the extension runs from the anchor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Freed);
        SelectionFixture f;
        // Without dgMultiSelect the grid may not start a column selection, so the presses would
        // select nothing.
        f.MultiSelect();
        // The lowest pixels of a title select its column.
        const auto press = [&](const char* Field, TShiftState Shift) {
            // Searches the grid columns from the left, passing over those without a data column,
            // such as the indicator. Field must name a column that is still in the grid, as only a
            // match ends the loop.
            Integer col = 0;
            while (f.Grid->DataColumnAt(col) == nullptr || f.Grid->DataColumnAt(col)->GetFieldName() != Field)
                ++col;
            // Looked up anew for each press, because deleting a column moves the titles to its
            // right.
            const TRect title = f.Grid->CellRect(col, 0);
            const TPoint p = Point((title.Left + title.Right) / 2, title.Bottom - 3);
            // Plays a whole click at one point, with the same shift state throughout, and lets its
            // events run before the next press.
            f.Driver.MouseMove(f.Grid, p, Shift);
            f.Driver.MouseDown(f.Grid, p, mbLeft, Shift);
            f.Driver.MouseUp(f.Grid, p, mbLeft, Shift);
            f.Driver.ProcessEvents();
        };
        press("B", {});
        press("D", {ssShift});
        // Stops the test here if the first two presses did not give the range B to D, as the later
        // result would mean nothing.
        ASSERT_EQ(f.Grid->Listed(), (QStringList{"B", "C", "D"}));
        for (Integer i = 0; i < f.Grid->GetColumns()->GetCount(); ++i)
            if (f.Grid->Column(i)->GetFieldName() == c.Freed) {
                // The loop must end right after this: the column is gone and the indexes and the
                // count have changed.
                delete f.Grid->Column(i);
                break;
            }
        f.Driver.ProcessEvents();
        // C lies inside the old range in both cases. With the anchor B gone, C and D both stay
        // selected; with the extent D gone, the range from B now ends at C.
        press("C", {ssShift});
        EXPECT_EQ(f.Grid->Listed(), c.Expected);
    }
}

TEST(GridSelection, RectangleOrdersRowsByTheDataSet)
{
    SelectionFixture f;
    TDBGridQzSelectionRect* rect = f.Sel()->GetRect();
    // One cell is no rectangle; a second cell makes it one.
    rect->Select(1, f.Row(4), false);
    EXPECT_EQ(f.Sel()->GetSelectionType(), gstNon);
    // The second corner lies above the anchor, in record 2 against record 4. The top row must
    // therefore come from the record order in the data set, not from the order of the picks.
    rect->Select(3, f.Row(2), true);
    EXPECT_EQ(f.Sel()->GetSelectionType(), gstRectangle);
    EXPECT_EQ(rect->GetTopRow(), f.Row(2));
    EXPECT_EQ(rect->GetBottomRow(), f.Row(4));
    EXPECT_EQ(rect->GetLeftCol(), 1);
    EXPECT_EQ(rect->GetRightCol(), 3);

    // Checks two opposite corners and an inner cell, then a neighbour on each of the four sides,
    // and last column -1, which stands for a cell without a data column.
    const struct {
        int Col, Record;
        bool Selected;
    } cells[] = {{1, 2, true}, {3, 4, true}, {2, 3, true}, {0, 3, false}, {4, 3, false},
                 {2, 1, false}, {2, 5, false}, {-1, 3, false}};
    for (const auto& c : cells)
        EXPECT_EQ(f.Sel()->IsDataCellSelected(c.Col, f.Row(c.Record)), c.Selected) << c.Col << "," << c.Record;

    // Shrinking back onto the anchor leaves a single cell: no rectangle.
    rect->Select(1, f.Row(4), true);
    EXPECT_EQ(f.Sel()->GetSelectionType(), gstNon);
}

TEST(GridSelection, RectangleBoundsAreClampedToTheBufferedRecords)
{
    SelectionFixture f;
    TDBGridQzSelectionRect* rect = f.Sel()->GetRect();
    // The buffer holds the first records on the rows below the title.
    const Integer offset = f.Grid->GetTopDataOffset();
    const Integer buffered = f.Grid->GetDataLink()->GetRecordCount();
    // The test needs record 30 outside the buffer; were all the records buffered, the clamping
    // below would never happen.
    ASSERT_LT(buffered, 30);
    TRect expected;
    // Data columns 1 and 2 sit in grid columns 2 and 3, and records 2 and 3 on rows offset + 1 and
    // offset + 2. The corners go in with the lower one first, so the function has to order them.
    f.Grid->GetBoxRect(2, offset + 1, 3, offset + 2, expected);
    EXPECT_EQ(rect->CalcBoundsRect(2, f.Row(3), 1, f.Row(2)), expected);
    // Record 30 lies below the buffer: the rectangle ends at the last fully
    // visible row.
    f.Grid->GetBoxRect(2, offset + 1, 2, offset + f.Grid->GetVisibleRowCount() - 1, expected);
    EXPECT_EQ(rect->CalcBoundsRect(1, f.Row(30), 1, f.Row(2)), expected);
    // With a corner in no data column there is no area to repaint, so the result is the empty
    // rectangle.
    EXPECT_EQ(rect->CalcBoundsRect(-1, f.Row(1), 1, f.Row(2)), TRect());

    rect->Select(0, f.Row(2), false);
    rect->Select(1, f.Row(30), true);
    TGridRect cells;
    f.Sel()->GetSelectedGridRect(cells);
    // The cell rectangle is cut off at the last buffered row, offset + buffered - 1, whereas the
    // pixel rectangle above ends at the last fully visible row. The two limits are separate and
    // can differ by a row.
    EXPECT_EQ(cells, (TGridRect{1, offset + 1, 2, offset + buffered - 1}));
}

TEST(GridSelection, OverAMemoryTableTheRectangleRowsAreViewIndexes)
{
    RecordingGridForm f;
    // The rest holds only for a grid that can address the records through the memory table's view.
    ASSERT_TRUE(f.Grid->MemTableSupported());
    f.Data->TreeView = true; // one grid row per view record
    // Called by hand once the tree view is on, so the grid has its rows before positions are asked
    // for.
    f.Grid->UpdateRowCount();
    TDBGridQzSelection* selection = f.Grid->GetDataSelection();
    // Record 3 is visited before record 2, so the data set stands on record 2 when the view index
    // is asked for. The check on GetRecNo then shows that the lookup did not leave it elsewhere.
    f.Data->SetRecNo(3);
    const String third = BookmarkToString(f.Data->GetBookmark());
    f.Data->SetRecNo(2);
    const String second = BookmarkToString(f.Data->GetBookmark());
    // View indexes count from 0, so record 3 has index 2.
    EXPECT_EQ(f.Grid->GetBookmarkViewIndex(third), 2);
    EXPECT_EQ(f.Data->GetRecNo(), 2) << "the view is back on the current record";
    EXPECT_EQ(f.Grid->GetBookmarkViewIndex(String()), -1);

    selection->GetRect()->Select(1, third, false);
    selection->GetRect()->Select(0, second, true);
    const Integer offset = f.Grid->GetTopDataOffset();
    TGridRect cells;
    selection->GetSelectedGridRect(cells);
    // Records 2 and 3 have the view indexes 1 and 2, which added to the top data offset give the
    // rows offset + 1 and offset + 2.
    EXPECT_EQ(cells, (TGridRect{f.Grid->DataToRawColumn(0), offset + 1, f.Grid->DataToRawColumn(1), offset + 2}));
    TRect expected;
    f.Grid->GetBoxRect(f.Grid->DataToRawColumn(0), offset + 1, f.Grid->DataToRawColumn(1), offset + 2, expected);
    EXPECT_EQ(selection->GetRect()->CalcBoundsRect(1, third, 0, second), expected);
}

TEST(GridSelection, RectangleWithoutReadyDataRaisesItsTexts)
{
    TGuiDriver driver;
    TSelectionGridQz grid(nullptr);
    TDBGridQzSelectionRect* rect = grid.Selection->GetRect();
    // This grid has no data source, so there is no data set to order rows by and each call below
    // has to raise.
    EXPECT_FALSE(rect->IsDataReady());
    // The texts are compared in full, so rewording one in the library makes this test fail.
    const struct {
        const char* Name;
        std::function<void()> Call;
        const char* Text;
    } calls[] = {
        {"CellSelected", [&] { rect->CellSelected(0, String()); }, "Error in function TDBGridQzSelectionRect.CellSelected"},
        {"GetTopRow", [&] { rect->GetTopRow(); }, "Error in TDBGridQzSelectionRect.GetBottomRow"},
        {"GetBottomRow", [&] { rect->GetBottomRow(); }, "Error in TDBGridQzSelectionRect.GetBottomRow"},
        {"GetLeftCol", [&] { rect->GetLeftCol(); }, "Error in TDBGridQzSelectionRect.GetBottomRow"},
        {"GetRightCol", [&] { rect->GetRightCol(); }, "Error in TDBGridQzSelectionRect.GetBottomRow"},
    };
    for (const auto& c : calls) {
        // Caught by hand instead of with EXPECT_THROW, because the message is checked too; a call
        // that returns normally is reported by name.
        try {
            c.Call();
            ADD_FAILURE() << c.Name << " did not raise";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Text)) << c.Name;
        }
    }
}

TEST(GridSelection, SnapshotCopiesWithoutTouchingAnyGrid)
{
    SelectionFixture f;
    TDBGridQzSelection snapshot(nullptr);
    // Asking twice must give the same list: without a grid the selection keeps one record list of
    // its own and does not make a new one per call.
    EXPECT_EQ(snapshot.GetRows(), snapshot.GetRows());
    EXPECT_NE(snapshot.GetRows(), nullptr);

    f.Grid->Rows->SetLinkActive(true);
    f.Grid->Rows->InsertItem(0, f.Row(2));
    f.Grid->Rows->InsertItem(1, f.Row(5));
    f.Sel()->SetSelectionType(gstRecordBookmarks);
    // From here until Strict is switched off, any notification, repaint or editor call that
    // reaches the source grid fails the test.
    f.Grid->Strict = true;
    snapshot.AssignSelection(f.Sel());
    EXPECT_EQ(snapshot.GetSelectionType(), gstRecordBookmarks);
    EXPECT_EQ(snapshot.GetRows()->GetCount(), 2);
    EXPECT_TRUE(snapshot.IsDataCellSelected(0, f.Row(5)));
    // Runs the snapshot through each way of changing it; with no grid behind it, none of these may
    // notify anyone.
    snapshot.SelectAll();
    snapshot.SetSelectionType(gstColumns);
    snapshot.Clear();
    snapshot.LinkActiveChanged(false);
    // The next selections are made on the real grid, which does get notified, so the check has to
    // pause.
    f.Grid->Strict = false;

    // Columns are copied; a rectangle gives only its kind.
    f.Sel()->GetColumns()->SelectColumn(f.Grid->Column(2), false);
    f.Sel()->GetColumns()->ToggleColumn(f.Grid->Column(0));
    f.Grid->Strict = true;
    snapshot.AssignSelection(f.Sel());
    EXPECT_EQ(snapshot.GetColumns()->GetCount(), 2);
    // C was selected first, yet A comes first, as the copy keeps the collection order. The entries
    // are the grid's own column objects, so a snapshot refers to columns it does not own.
    EXPECT_EQ(snapshot.GetColumns()->GetColumn(0), f.Grid->Column(0));
    f.Grid->Strict = false;
    f.Sel()->GetRect()->Select(0, f.Row(1), false);
    f.Sel()->GetRect()->Select(2, f.Row(3), true);
    f.Grid->Strict = true;
    snapshot.AssignSelection(f.Sel());
    EXPECT_EQ(snapshot.GetSelectionType(), gstRectangle);
    // Column -1 marks an anchor that is not set: the kind was taken over, the corners were not.
    EXPECT_EQ(snapshot.GetRect()->GetAnchor().Col, -1);
    f.Grid->Strict = false;
}

TEST(GridSelection, WhichKindsAGridMayStart)
{
    TGuiDriver driver;
    // A kind may start only if the allowed set holds it and dgMultiSelect is on; dgRowSelect also
    // rules out rectangles and columns. So the third case keeps records and all, though all four
    // kinds are allowed.
    const struct {
        bool MultiSelect, RowSelect;
        TDBGridQzAllowedSelections Allowed;
        bool Records, Rectangle, Columns, All;
    } cases[] = {
        {false, false, {gstRecordBookmarks, gstRectangle, gstColumns, gstAll}, false, false, false, false},
        {true, false, {gstRecordBookmarks, gstRectangle, gstColumns, gstAll}, true, true, true, true},
        {true, true, {gstRecordBookmarks, gstRectangle, gstColumns, gstAll}, true, false, false, true},
        {true, false, {gstColumns}, false, false, true, false},
        {true, false, {}, false, false, false, false},
    };
    for (const auto& c : cases) {
        TSelectionGridQz grid(nullptr);
        // Starts from the grid's defaults and only adds flags, so the first case depends on
        // neither flag being on by default.
        TDBGridOptions options = grid.GetOptions();
        if (c.MultiSelect)
            options.Include(dgMultiSelect);
        if (c.RowSelect)
            options.Include(dgRowSelect);
        grid.SetOptions(options);
        grid.SetAllowedSelections(c.Allowed);
        // No selection is possible under every combination, even with an empty allowed set.
        EXPECT_TRUE(grid.CanSelectType(gstNon));
        EXPECT_EQ(grid.CanSelectType(gstRecordBookmarks), c.Records);
        EXPECT_EQ(grid.CanSelectType(gstRectangle), c.Rectangle);
        EXPECT_EQ(grid.CanSelectType(gstColumns), c.Columns);
        EXPECT_EQ(grid.CanSelectType(gstAll), c.All);
    }
}

TEST(GridSelection, DisallowingTheCurrentKindClearsTheSelection)
{
    SelectionFixture f;
    EXPECT_EQ(f.Grid->GetAllowedSelections(),
              (TDBGridQzAllowedSelections{gstRecordBookmarks, gstRectangle, gstColumns, gstAll}));
    f.Sel()->GetColumns()->SelectColumn(f.Grid->Column(1), false);
    // Taking away kinds that are not in use must leave the current column selection alone; only
    // the next call, which removes gstColumns itself, clears it.
    f.Grid->SetAllowedSelections({gstColumns, gstAll});
    EXPECT_EQ(f.Sel()->GetSelectionType(), gstColumns);
    f.Grid->SetAllowedSelections({gstAll});
    EXPECT_EQ(f.Sel()->GetSelectionType(), gstNon);
    EXPECT_EQ(f.Sel()->GetColumns()->GetCount(), 0);
}

TEST(GridSelection, LinkStateChangeEmptiesTheSelection)
{
    SelectionFixture f;
    f.Grid->Rows->SetLinkActive(true);
    f.Grid->Rows->InsertItem(0, f.Row(1));
    f.Sel()->SetSelectionType(gstRecordBookmarks);
    // Called directly instead of closing the data set. The record list must be emptied along with
    // the kind, and its own link flag must go off.
    f.Sel()->LinkActiveChanged(false);
    EXPECT_EQ(f.Sel()->GetSelectionType(), gstNon);
    EXPECT_EQ(f.Grid->Rows->GetCount(), 0);
    EXPECT_FALSE(f.Grid->Rows->GetLinkActive());
}

TEST(GridSelection, WhichGridCellsShowAsSelected)
{
    SelectionFixture f;
    // Grid column 0 is the indicator, row 0 the title row; data column
    // DataCol sits in grid column DataCol + 1, record N on row N while the
    // buffer starts at record 1.
    f.Grid->Rows->SetLinkActive(true);
    // The cases run in order on one grid. An empty Select keeps the selection of the case before
    // it, so moving or removing a case changes what the following ones test.
    const struct {
        const char* Name;
        std::function<void()> Select;
        // Col and Row are grid coordinates, Record picks the bookmark handed in, and DataCol is -1
        // for the indicator, which has no data column.
        int Col, Row, Record, DataCol;
        bool Selected;
    } cases[] = {
        {"all: title", [&] { f.Sel()->SelectAll(); }, 2, 0, 1, 1, true},
        {"records: indicator",
         [&] {
             // Clear comes first because it also empties the record list; called after InsertItem
             // it would remove record 2 again.
             f.Sel()->Clear();
             f.Grid->Rows->InsertItem(0, f.Row(2));
             f.Sel()->SetSelectionType(gstRecordBookmarks);
         },
         0, 2, 2, -1, true},
        {"records: other indicator", [] {}, 0, 3, 3, -1, false},
        {"records: title indicator", [] {}, 0, 0, 2, -1, false},
        {"records: data", [] {}, 2, 2, 2, 1, true},
        {"records: title", [] {}, 2, 0, 2, 1, false},
        {"columns: title", [&] { f.Sel()->GetColumns()->SelectColumn(f.Grid->Column(1), false); }, 2, 0, 1, 1, true},
        {"columns: other title", [] {}, 3, 0, 1, 2, false},
        {"columns: data", [] {}, 2, 3, 3, 1, true},
        {"columns: indicator", [] {}, 0, 3, 3, -1, false},
        {"rectangle: data",
         [&] {
             // Spans data columns 0 to 1 and records 1 to 2. The cell tested next, grid column 2
             // on row 2, is its far corner, while the title above it stays unselected.
             f.Sel()->GetRect()->Select(0, f.Row(1), false);
             f.Sel()->GetRect()->Select(1, f.Row(2), true);
         },
         2, 2, 2, 1, true},
        {"rectangle: title", [] {}, 2, 0, 1, 1, false},
        {"none", [&] { f.Sel()->Clear(); }, 2, 2, 2, 1, false},
    };
    for (const auto& c : cases) {
        c.Select();
        EXPECT_EQ(f.Grid->IsGridCellSelected(c.Col, c.Row, f.Row(c.Record), c.DataCol), c.Selected) << c.Name;
    }
}
