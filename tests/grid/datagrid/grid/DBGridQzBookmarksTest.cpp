// The data grid's list of selected records: selecting through the grid's
// dataset, the selection following its entries, the grid rows its records
// cover on screen, and a list that outlives its grid.
#include "RecordingGridFixture.h"

#include <gtest/gtest.h>

namespace {

// A list bound to the form's grid with the link active; the grid's link
// buffers Buffered records from the first. The grid treats the data as an
// ordinary data set unless asked to keep the memory table.
struct ListOnGrid : RecordingGridForm {
    // A list of the test's own, apart from the one the grid keeps. As a member of the derived
    // struct it normally goes before the form and the grid in the base.
    std::unique_ptr<TBookmarkListQz> List;

    explicit ListOnGrid(Integer Buffered = 3, bool MemoryTable = false)
        : List(std::make_unique<TBookmarkListQz>(Grid))
    {
        if (!MemoryTable)
            Grid->SetMemTable(nullptr);
        Grid->GetDataLink()->SetBufferCount(Buffered);
        Data->First();
        List->SetLinkActive(true);
    }
    // Marks records by moving the data set to each in the order given, and ends on the first
    // record. A test that needs another current record has to move there afterwards.
    void Select(std::initializer_list<Integer> RecNos)
    {
        for (Integer recNo : RecNos) {
            Data->SetRecNo(recNo);
            List->SetCurrentRowSelected(true);
        }
        Data->First();
    }
};

} // namespace

TEST(BookmarkList, SelectsThroughTheGridsDataset)
{
    ListOnGrid f;
    EXPECT_EQ(f.List->GetDataSet(), f.Data.get());
    f.Select({3, 1});
    EXPECT_EQ(f.List->GetCount(), 2);
    f.Data->SetRecNo(3);
    EXPECT_TRUE(f.List->GetCurrentRowSelected());
    f.Data->SetRecNo(2);
    EXPECT_FALSE(f.List->GetCurrentRowSelected());

    // The count restarts here, so repaints caused by selecting the records are not taken for those
    // of Clear.
    f.Grid->Repaints = 0;
    f.List->Clear();
    EXPECT_EQ(f.List->GetCount(), 0);
    EXPECT_GT(f.Grid->Repaints, 0) << "the grid shows the cleared selection";
}

// Uses the form without the extra list, because the change of selection kind goes through the list
// the grid itself keeps.
TEST(BookmarkList, GainingRecordsReplacesAnotherKindOfSelection)
{
    RecordingGridForm f;
    TDBGridQzSelection* selection = f.Grid->GetDataSelection();
    auto* rows = static_cast<TBookmarkListQz*>(f.Grid->GetSelectedRows());
    int changes = 0;
    f.Grid->OnSelectionChanged = [&](TObject*) { ++changes; };
    f.Data->First();
    const String first = BookmarkToString(f.Data->GetBookmark());
    f.Data->Next();
    // Two calls make the rectangle: column 0 on the first record, then column 1 on the second. The
    // data set is left on the second record, which is the one selected below.
    selection->GetRect()->Select(0, first, false);
    selection->GetRect()->Select(1, BookmarkToString(f.Data->GetBookmark()), true);
    ASSERT_EQ(selection->GetSelectionType(), gstRectangle);

    // Building the rectangle may have fired the event too; just the switch to records is of
    // interest.
    changes = 0;
    rows->SetCurrentRowSelected(true);
    EXPECT_EQ(selection->GetSelectionType(), gstRecordBookmarks);
    EXPECT_EQ(rows->GetCount(), 1);
    EXPECT_EQ(selection->GetRect()->GetAnchor().Col, -1) << "the rectangle is gone";
    EXPECT_GT(changes, 0);

    f.Grid->Repaints = 0;
    changes = 0;
    // Takes out the sole entry, so the selection has to fall back to no kind at all and not stay
    // an empty list of records.
    rows->SetCurrentRowSelected(false);
    EXPECT_EQ(selection->GetSelectionType(), gstNon) << "the last record went";
    EXPECT_GT(f.Grid->Repaints, 0);
    EXPECT_GT(changes, 0);
}

TEST(BookmarkList, SelectingInAnEmptyDatasetDoesNothing)
{
    ListOnGrid f;
    // Deletes the current record until none is left, so the list has no record to take a bookmark
    // from.
    while (!f.Data->IsEmpty())
        f.Data->Delete();
    f.Grid->Repaints = 0;
    f.List->SetCurrentRowSelected(true);
    EXPECT_EQ(f.List->GetCount(), 0);
    EXPECT_EQ(f.Grid->Repaints, 0);
}

TEST(BookmarkList, TheSelectionRectCoversTheSelectedRecordsOnScreen)
{
    // Rows count from the first data row on screen. With two records buffered, 1 and 2 are shown:
    // selecting 2 and 3 covers row 1 alone, and selecting just 3 covers nothing.
    struct Case {
        const char* Name;
        Integer Buffered;
        std::initializer_list<Integer> Selected;
        Integer FirstRow; // data rows; -1 for none on screen
        Integer LastRow;
    };
    const Case cases[] = {
        {"first and last", 3, {1, 3}, 0, 2},
        {"one", 3, {2}, 1, 1},
        {"one on screen, one below", 2, {2, 3}, 1, 1},
        {"all below", 2, {3}, -1, -1},
        {"nothing selected", 3, {}, -1, -1},
    };
    for (const Case& c : cases) {
        ListOnGrid f(c.Buffered);
        f.Select(c.Selected);
        // The current record is moved off the first one, so a rectangle that forgot to put the
        // position back would be noticed.
        f.Data->SetRecNo(2);
        f.Grid->GetDataLink()->SetBufferCount(c.Buffered);
        // Noted before the call, because the active record has to be the same once the buffered
        // rows have been looked through.
        const Integer active = f.Grid->GetDataLink()->GetActiveRecord();
        TGridRect rect;
        f.List->GetSelectionRect(rect);
        const Integer offset = f.Grid->GetTopDataOffset();
        // The rectangle spans all the columns, and its rows are shifted by the rows above the
        // data. With an offset of 1, data rows 0 to 2 become grid rows 1 to 3.
        const TGridRect expected = c.FirstRow < 0 ? TGridRect{-1, -1, -1, -1}
                                                  : TGridRect{0, offset + c.FirstRow, f.Grid->GetColCount() - 1,
                                                              offset + c.LastRow};
        EXPECT_EQ(rect, expected) << c.Name;
        EXPECT_EQ(f.Grid->GetDataLink()->GetActiveRecord(), active) << c.Name << ": the active record is back";
        EXPECT_EQ(f.Data->GetRecNo(), 2) << c.Name;
    }
}

TEST(BookmarkList, OverAMemoryTableTheSelectionRectCoversTheVisibleViewRows)
{
    const struct {
        const char* Name;
        std::initializer_list<Integer> Selected;
        Integer TopDataRow; // the first visible view row
        Integer FirstRow;   // data rows; -1 for none on screen
        Integer LastRow;
    } cases[] = {
        {"first and last", {1, 3}, 0, 0, 2},
        {"one", {2}, 0, 1, 1},
        {"scrolled past the first", {1, 3}, 1, 2, 2},
        {"scrolled past all", {1}, 1, -1, -1},
    };
    for (const auto& c : cases) {
        ListOnGrid f(3, true);
        ASSERT_TRUE(f.Grid->MemTableSupported());
        // One grid row per view row, two of them fully shown.
        f.Data->TreeView = true;
        f.Grid->UpdateRowCount();
        // Sets the client height to the title row, two data rows and 3 pixels; the difference of
        // height and client height adds the border. With rows of 20 and 17 the client area is 57
        // high. The first case still expects data row 2, one beyond the two rows fully shown.
        f.Grid->SetHeight(f.Grid->GetHeight() - f.Grid->GetClientHeight() + f.Grid->GetRowHeights(0) +
                          2 * f.Grid->GetRowHeights(1) + 3);
        ASSERT_EQ(f.Grid->GetVisibleRowCount(), 2);
        f.Select(c.Selected);
        const Integer offset = f.Grid->GetTopDataOffset();
        // Scrolling moves the start of the visible rows and not the numbering. With records 1 and
        // 3 selected and data row 1 on top, record 1 is out of view and just row 2 is covered.
        f.Grid->SetTopRow(offset + c.TopDataRow);
        ASSERT_EQ(f.Grid->GetTopRow(), offset + c.TopDataRow) << c.Name;
        f.Data->SetRecNo(2);
        // Emptied last, so the moves found afterwards were made by GetSelectionRect and not by the
        // setup.
        f.Data->ViewMoves.clear();
        TGridRect rect;
        f.List->GetSelectionRect(rect);
        const TGridRect expected = c.FirstRow < 0 ? TGridRect{-1, -1, -1, -1}
                                                  : TGridRect{0, offset + c.FirstRow, f.Grid->GetColCount() - 1,
                                                              offset + c.LastRow};
        EXPECT_EQ(rect, expected) << c.Name;
        EXPECT_EQ(f.Data->GetRecNo(), 2) << c.Name << ": the view is back on the current record";
        EXPECT_FALSE(f.Data->ViewMoves.empty()) << c.Name << ": the rows were read through the view";
    }
}

TEST(BookmarkList, AssigningSelectedNodesTakesTheRecordObjectsOfAMemoryTableGrid)
{
    ListOnGrid source(3, true);
    source.Select({1, 3});
    source.Data->SetRecNo(2);
    TBookmarkListQz copy(nullptr);
    copy.AssignSelectedNodes(source.List.get());
    ASSERT_EQ(copy.GetNodes()->GetCount(), 2);
    // Records count from 1 and the objects from 0, so records 1 and 3 are the objects 0 and 2.
    EXPECT_EQ(copy.GetNodes()->GetItems(0), source.Data->RecordObjects[0].get());
    EXPECT_EQ(copy.GetNodes()->GetItems(1), source.Data->RecordObjects[2].get());
    EXPECT_EQ(source.Data->GetRecNo(), 2);

    // An ordinary data set gives nothing, and what was there goes.
    ListOnGrid plain;
    plain.Select({1});
    // The same copy is used again, to show that assigning replaces the two nodes and does not add
    // to them.
    copy.AssignSelectedNodes(plain.List.get());
    EXPECT_EQ(copy.GetNodes()->GetCount(), 0);
}

TEST(BookmarkList, NoSelectionRectWithoutAnActiveLink)
{
    ListOnGrid f;
    f.Select({1});
    // Closing the data set ends the active link while the list still holds an entry, so the empty
    // rectangle comes from the link and not from an empty selection.
    f.Data->Close();
    TGridRect rect;
    f.List->GetSelectionRect(rect);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(rect, (TGridRect{-1, -1, -1, -1}));
}

TEST(BookmarkList, AListFreedAfterItsGridLeavesTheGridAlone)
{
    ListOnGrid f;
    f.Select({1, 2});
    // Turns round the usual order, in which the list goes first. The pointer is cleared so that
    // the fixture holds no address of a freed grid.
    delete f.Grid;
    f.Grid = nullptr;
    f.List.reset(); // the sanitizer reports any use of the freed grid
}
