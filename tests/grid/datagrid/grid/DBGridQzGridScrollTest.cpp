// The data grid following its data set: what a scroll repaints (counted by
// a grid that records its cell paints), the editor around a scroll, the
// current row without the range anchor, the editor's reload, the memory
// table's view and the repaint of a focus change.
#include "GroupTreeFixture.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSelection.h"
#include "GuiDriver.h"
#include "MemDataSet.h"
#include "MemTableFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Records the cells each paint pass draws, passing every call on. A pass
// walks the rows it may draw into; a cell counts as repainted when it meets
// the area the window repaints.
class TRepaintCountingGridQz : public TDBGridQz {
    T_CLASS(TRepaintCountingGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    ~TRepaintCountingGridQz() override { Selection.reset(); }
    using TDBGridQz::ShowEditor;

    std::map<std::pair<Integer, Integer>, TRect> Walked;
    std::vector<TRect> Repainted;
    bool ShowRecordTexts = true;
    int EditorReloads = 0;
    bool FailHotTrack = false;
    std::unique_ptr<TDBGridQzSelection> Selection = std::make_unique<TDBGridQzSelection>(this);

    TDBGridQzSelection* GetDataSelection() override { return Selection.get(); }
    void DrawCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect) override
    {
        Walked[{ACol, ARow}] = Rect;
        TDBGridQz::DrawCell(ACol, ARow, State, Rect);
        if (ShowRecordTexts)
            PaintRecordText(ACol, ARow, Rect);
    }
    void InvalidateEditor() override
    {
        ++EditorReloads;
        TDBGridQz::InvalidateEditor();
    }
    void UpdateHotTrackAt(Integer X, Integer Y) override
    {
        if (FailHotTrack)
            throw Exception(QStringLiteral("hot tracking failed"));
        TDBGridQz::UpdateHotTrackAt(X, Y);
    }
    // A data cell shows its record's value, the current row inverted and
    // marked in the indicator, so that scrolled pixels can be told from
    // misplaced ones.
    void PaintRecordText(Integer ACol, Integer ARow, const TRect& Rect)
    {
        const Integer dataRow = ARow - GetTopDataOffset();
        if (dataRow < 0 || ARow >= GetRowCount() || dataRow >= GetDataLink()->GetRecordCount())
            return;
        TCanvas* canvas = GetCanvas();
        if (ACol < GetIndicatorColCount()) {
            canvas->GetBrush()->SetColor(clBtnFace);
            canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 1, ARow == GetRow() ? QStringLiteral(">") : String());
            return;
        }
        SelectDrawRecord(dataRow);
        const String text = GetDataLink()->GetDataSet()->Fields().GetField(ACol - GetIndicatorColCount())->GetText();
        RestoreDrawRecord();
        canvas->GetBrush()->SetColor(ARow == GetRow() ? clBlack : clWhite);
        canvas->GetFont()->SetColor(ARow == GetRow() ? clWhite : clBlack);
        canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 1, text);
    }
    std::set<std::pair<Integer, Integer>> Painted() const
    {
        std::set<std::pair<Integer, Integer>> cells;
        for (const auto& [cell, rect] : Walked)
            for (const TRect& area : Repainted) {
                TRect common;
                if (IntersectRect(common, rect, area))
                    cells.insert(cell);
            }
        return cells;
    }
    std::set<Integer> PaintedRows() const
    {
        std::set<Integer> rows;
        for (const auto& cell : Painted())
            rows.insert(cell.second);
        return rows;
    }
    void ForgetPaints()
    {
        Walked.clear();
        Repainted.clear();
    }
    void RangeSelect()
    {
        TGridOptions options = TCustomGridQz::GetOptions();
        options.Include(goRangeSelect);
        TCustomGridQz::SetOptions(options);
    }
};

// Forty records N 1..40 with a text column, behind a grid with one footer
// row on a shown form.
template <class TData = TMemDataSet>
struct ScrollingFixture {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TData> Data{new TData(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TRepaintCountingGridQz* Grid = new TRepaintCountingGridQz(Form.get());

    ScrollingFixture()
    {
        Data->AddColumn("N", ftInteger);
        Data->AddColumn("T", ftWideString, 20);
        for (int n = 1; n <= 40; ++n)
            Data->AddRow({Variant(n), Variant(QStringLiteral("第%1行").arg(n))});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 420, 320);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 300);
        Grid->SetFooterRowCount(1);
        Grid->SetDataSource(Source.get());
        Form->Show();
        Driver.ProcessEvents();
        SetPaintHook([this](HWND Wnd, const std::vector<TRect>& Rects) {
            if (Wnd == Grid->GetHandle())
                Grid->Repainted.insert(Grid->Repainted.end(), Rects.begin(), Rects.end());
        });
    }
    ~ScrollingFixture() { SetPaintHook(nullptr); }
    Integer Visible() { return Grid->GetVisibleRowCount(); }
    // Paints what is pending and starts a new record of paints.
    void Settle()
    {
        Driver.ProcessEvents();
        Grid->ForgetPaints();
    }
    std::set<Integer> FooterRows()
    {
        std::set<Integer> rows;
        for (Integer row = Grid->GetRowCount(); row < Grid->GetFullRowCount(); ++row)
            rows.insert(row);
        return rows;
    }
    // The current record on the last visible row.
    void ToLastVisibleRow()
    {
        Data->First();
        Data->MoveBy(Visible() - 1);
        Settle();
    }
};

} // namespace

TEST(GridScrolling, OneRecordScrollRepaintsOnlyWhatChanged)
{
    ScrollingFixture<> f;
    f.ToLastVisibleRow();
    const Integer row = f.Grid->GetRow();
    ASSERT_GT(f.Grid->GetFullRowCount(), f.Grid->GetRowCount()) << "no footer row";
    f.Data->Next();
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Grid->GetRow(), row);
    std::set<Integer> expected = f.FooterRows();
    expected.insert({row - 1, row});
    EXPECT_EQ(f.Grid->PaintedRows(), expected);
    EXPECT_TRUE(f.Grid->Painted().count({0, row})) << "the indicator";

    // The scrolled pixels equal a full repaint.
    const QImage scrolled = f.Driver.Grab(f.Grid);
    f.Grid->InvalidateGrid();
    const QImage full = f.Driver.Grab(f.Grid);
    EXPECT_EQ(scrolled, full);
}

// The rows a one-record scroll repaints show what a full repaint shows
// there, also where a cell draws over the line above it (a hidden
// duplicate's), scrolling down or up.
TEST(GridScrolling, TheRowsAScrollRepaintsShowWhatAFullRepaintShows)
{
    for (const bool hideDuplicates : {false, true})
        for (const bool down : {true, false}) {
            SCOPED_TRACE(std::string(hideDuplicates ? "hidden duplicates" : "plain cells") + (down ? ", down" : ", up"));
            ScrollingFixture<> f;
            f.Grid->ShowRecordTexts = false;
            TColumnQz* text = f.Grid->GetColumns()->GetColumn(1);
            text->SetColor(clYellow);
            if (hideDuplicates) {
                // Rows 10 to 40 count as one value.
                text->SetHideDuplicates(true);
                text->OnGetHideDuplicatesValue = [](TColumnQz*, Variant& Value) {
                    Value = Variant(Integer(Value.AsString().size()));
                };
            }
            // The current record on the last visible row, or on the first
            // one of a view started at record 12.
            if (down) {
                f.ToLastVisibleRow();
            } else {
                f.Data->First();
                f.Data->MoveBy(f.Visible() + 10);
                f.Data->MoveBy(-(f.Visible() - 1));
                f.Settle();
                ASSERT_EQ(f.Grid->GetRow(), f.Grid->GetTopDataOffset());
            }
            down ? f.Data->Next() : f.Data->Prior();
            f.Driver.ProcessEvents();
            const std::vector<TRect> repainted = f.Grid->Repainted;
            ASSERT_FALSE(repainted.empty());
            const QImage scrolled = f.Driver.Grab(f.Grid);
            f.Grid->InvalidateGrid();
            const QImage full = f.Driver.Grab(f.Grid);
            int differing = 0;
            for (const TRect& r : repainted)
                for (Integer y = r.Top; y < r.Bottom; ++y)
                    for (Integer x = r.Left; x < r.Right; ++x)
                        differing += scrolled.pixel(x, y) != full.pixel(x, y);
            EXPECT_EQ(differing, 0);
        }
}

TEST(GridScrolling, WhatForcesAFullRepaint)
{
    const struct {
        const char* Name;
        bool Background;
        Integer Records; // moved by, in pages beyond the last visible row
    } cases[] = {
        {"farther than the visible rows", false, 2},
        {"a background picture", true, 0},
    };
    for (const auto& c : cases) {
        ScrollingFixture<> f;
        if (c.Background) {
            TBitmap bitmap;
            bitmap.SetSize(40, 30);
            TPicture picture;
            picture.SetGraphic(&bitmap);
            f.Grid->GetBackgroundData()->SetPicture(&picture);
            f.Grid->GetBackgroundData()->SetVisible(true);
        }
        f.ToLastVisibleRow();
        f.Data->MoveBy(1 + c.Records * f.Visible());
        f.Driver.ProcessEvents();
        for (Integer row = f.Grid->GetTopRow(); row < f.Grid->GetTopRow() + f.Visible(); ++row)
            EXPECT_TRUE(f.Grid->PaintedRows().count(row)) << c.Name << ": row " << row;
    }
}

TEST(GridScrolling, AScrollClosesTheDetailPanelAndKeepsTheEditor)
{
    ScrollingFixture<> f;
    f.Grid->GetRowDetailPanel()->SetVisible(true);
    TDBGridOptions options = f.Grid->GetOptions();
    options.Include(dgAlwaysShowEditor);
    f.Grid->SetOptions(options);
    f.ToLastVisibleRow();
    f.Grid->ShowEditor();
    f.Data->Next();
    EXPECT_FALSE(f.Grid->GetRowDetailPanel()->GetVisible());
    EXPECT_TRUE(f.Grid->GetEditorMode());

    // Also a scroll that fails on the way brings the editor back.
    TDBGridQzOptions optionsQz = f.Grid->GetOptionsQz();
    optionsQz.Include(dghHotTrack);
    f.Grid->SetOptionsQz(optionsQz);
    f.Grid->FailHotTrack = true;
    EXPECT_THROW(f.Grid->Scroll(1), Exception);
    EXPECT_TRUE(f.Grid->GetEditorMode());
}

TEST(GridScrolling, TheCurrentRowFollowsTheRecordAndLeavesTheAnchor)
{
    ScrollingFixture<> f;
    f.Grid->RangeSelect();
    f.Data->First();
    f.Driver.ProcessEvents();
    const TGridCoord anchor = f.Grid->GetAnchorCell();
    f.Data->MoveBy(2);
    EXPECT_EQ(f.Grid->GetRow(), f.Grid->GetTopDataOffset() + f.Grid->GetDataLink()->GetActiveRecord());
    EXPECT_EQ(f.Grid->GetAnchorCell(), anchor);
}

TEST(GridScrolling, TheEditorReloadsWhenItsFieldChanged)
{
    ScrollingFixture<> f;
    f.Data->First();
    f.Driver.ProcessEvents();
    f.Grid->SetSelectedIndex(0);
    const struct {
        const char* Name;
        String Loaded;
        int Reloads;
    } cases[] = {{"same text", QStringLiteral("1"), 0}, {"changed text", QStringLiteral("7"), 1}};
    for (const auto& c : cases) {
        f.Grid->TCustomDBAxisGridQz::SetEditText(c.Loaded);
        f.Grid->EditorReloads = 0;
        f.Grid->UpdateActive();
        EXPECT_EQ(f.Grid->EditorReloads, c.Reloads) << c.Name;
    }
}

TEST(GridScrolling, AMemoryTablePutsTheCurrentRowOnItsViewIndex)
{
    ScrollingFixture<FakeMemTable> f;
    f.Data->TreeView = true; // a row for every record of the view
    f.Grid->SetMemTable(f.Data.get());
    f.Grid->UpdateRowCount();
    f.Driver.ProcessEvents();
    for (Integer recNo : {12, 3, 30}) {
        f.Data->SetRecNo(recNo);
        f.Grid->Scroll(0);
        EXPECT_EQ(f.Grid->GetRow(), f.Grid->GetTopDataOffset() + recNo - 1) << recNo;
        f.Grid->UpdateActive();
        EXPECT_EQ(f.Grid->GetRow(), f.Grid->GetTopDataOffset() + recNo - 1) << recNo;
    }
}

// A memory table's view follows the grid's scrolling: it is told the view
// index of the first visible row.
TEST(GridScrolling, AMemoryTablesViewFollowsTheScroll)
{
    ScrollingFixture<FakeMemTable> f;
    f.Data->TreeView = true;
    f.Grid->SetMemTable(f.Data.get());
    f.Grid->UpdateRowCount();
    f.Driver.ProcessEvents();
    f.Data->ViewScrolls.clear();
    f.Grid->SafeSetTopRow(f.Grid->GetTopDataOffset() + 5);
    ASSERT_FALSE(f.Data->ViewScrolls.empty());
    EXPECT_EQ(f.Data->ViewScrolls.back(), 5);
}

// In the row panel the current row moving onto a memory table's record
// brings the focused cell, scrolled out sideways, back into view: after a
// record move and after the rows are counted again.
TEST(GridScrolling, AMemoryTableRowMoveBringsThePanelsFocusedCellIntoView)
{
    const struct {
        const char* Name;
        void (*Move)(ScrollingFixture<FakeMemTable>&);
    } routes[] = {
        {"a record move", [](ScrollingFixture<FakeMemTable>& f) { f.Data->SetRecNo(12); }},
        {"the rows counted again",
         [](ScrollingFixture<FakeMemTable>& f) {
             f.Data->DisableControls();
             f.Data->SetRecNo(12);
             f.Grid->UpdateRowCount();
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.Name);
        ScrollingFixture<FakeMemTable> f;
        f.Data->TreeView = true;
        f.Grid->SetMemTable(f.Data.get());
        f.Grid->GetColumns()->GetColumn(1)->SetWidth(900);
        f.Grid->GetRowPanel()->SetActive(true);
        f.Driver.ProcessEvents();
        f.Grid->SetSelectedIndex(1);
        ASSERT_GT(f.Grid->GetColsStartVisPos(), 0) << "the wide cell scrolled into view";
        f.Grid->SetColsStartVisPos(0);
        route.Move(f);
        EXPECT_EQ(f.Grid->GetRow(), f.Grid->GetTopDataOffset() + 11);
        EXPECT_GT(f.Grid->GetColsStartVisPos(), 0);
        if (f.Data->ControlsDisabled())
            f.Data->EnableControls();
    }
}

TEST(GridScrolling, AFocusChangeRepaintsTheSelectionAndTheCurrentRow)
{
    ScrollingFixture<> f;
    f.Data->First();
    f.Settle();
    const Integer row = f.Grid->GetRow();
    f.Grid->FocusChanged();
    f.Driver.ProcessEvents();
    EXPECT_EQ(f.Grid->PaintedRows(), std::set<Integer>{row});

    // Selected columns repaint whole.
    f.Grid->Selection->GetColumns()->SelectColumn(f.Grid->GetColumns()->GetColumn(0), false);
    f.Settle();
    f.Grid->FocusChanged();
    f.Driver.ProcessEvents();
    for (Integer r = 0; r < f.Grid->GetTopRow() + f.Visible(); ++r)
        EXPECT_TRUE(f.Grid->Painted().count({f.Grid->DataToRawColumn(0), r})) << r;
    EXPECT_FALSE(f.Grid->Painted().count({0, row + 1})) << "the indicator beside";

    // Everything selected repaints everything.
    f.Grid->Selection->SelectAll();
    f.Settle();
    f.Grid->FocusChanged();
    f.Driver.ProcessEvents();
    EXPECT_TRUE(f.Grid->Painted().count({0, row + 1}));
}

// Grouping: a record move takes the grid to the record's row of the group
// tree.
TEST(GridScrolling, WithGroupingTheCurrentRowFollowsTheRecordsTreeRow)
{
    ScrollingFixture<FakeMemTable> f;
    f.Grid->SetMemTable(f.Data.get());
    // Records 0..5, two to a group, each group with its row and footer.
    GroupTreeRows rows;
    for (Integer record = 0; record < 6; record += 2)
        rows.insert(rows.end(), {{dntDataGroupQz, -1},
                                 {dntDataRecordQz, record},
                                 {dntDataRecordQz, record + 1},
                                 {dntDataGroupFooterQz, -1}});
    TDBGridQzDataGroupsQz* grouping = f.Grid->GetDataGrouping();
    grouping->SetActive(true);
    BuildGroupTree(grouping, rows);
    const Integer offset = f.Grid->GetTopDataOffset();
    f.Grid->SetRowCount(offset + Integer(rows.size()));
    f.Settle();

    f.Data->SetRecNo(4); // record 3, in the second group
    f.Grid->Scroll(0);
    EXPECT_EQ(f.Grid->GetRow(), offset + 6);
    f.Settle();

    // A move from record 0 to record 5, in the third group.
    f.Data->SetRecNo(6);
    f.Grid->Scroll(5);
    EXPECT_EQ(f.Grid->GetRow(), offset + 10);
}

// The memory table's view is asked for more rows when its rows end above
// the footers, and for one more when the last of them ends exactly there.
TEST(GridScrolling, TheMemoryTableIsAskedForTheRowsThatFit)
{
    ScrollingFixture<FakeMemTable> f;
    f.Data->TreeView = true;
    f.Grid->SetMemTable(f.Data.get());

    // Forty records overfill the rows: nothing is asked at the top.
    f.Data->ViewRowRequests.clear();
    f.Grid->UpdateRowCount();
    EXPECT_TRUE(f.Data->ViewRowRequests.empty());

    // At the last record the last row ends where the footers begin.
    f.Data->Last();
    f.Grid->UpdateActive();
    f.Data->ViewRowRequests.clear();
    f.Grid->UpdateRowCount();
    EXPECT_EQ(f.Data->ViewRowRequests, std::vector<Integer>{1});

    // Three records leave room: as many rows as fill it, one more for the
    // part of a row.
    while (f.Data->GetRecordCount() > 3) {
        f.Data->Last();
        f.Data->Delete();
    }
    f.Data->First();
    f.Data->ViewRowRequests.clear();
    f.Grid->UpdateRowCount();
    const Integer lastRow = f.Grid->GetRowCount() - 1;
    const Integer free = f.Grid->CellRect(0, lastRow + 1).Top - f.Grid->CellRect(0, lastRow).Bottom -
                         2 * f.Grid->GetGridLineWidth();
    const Integer rowHeight = f.Grid->GetDataRowHeight();
    ASSERT_EQ(f.Data->ViewRowRequests.size(), 1u);
    const Integer asked = f.Data->ViewRowRequests[0];
    EXPECT_LE((asked - 1) * rowHeight, free);
    EXPECT_GT(asked * rowHeight, free);
}
