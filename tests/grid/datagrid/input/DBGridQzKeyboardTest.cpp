// The keyboard in the row panel: the arrow keys from cell to cell or from
// record to record, Tab by the panel's tab navigation.
#include "DBGridQzFeatures.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "GuiDriver.h"
#include "IDBGridRowPanelViewQz.h"
#include "MemDataSet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Five records over the fields A to F laid out in the panel as
//   line 0: A B C
//   line 1: D   E
//   line 2: F
// and sorted by their place, so that the columns' order is A D F B E C.
struct PanelKeysGrid {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    // Initialised after Form, which has to be declared above it; the form owns the grid and frees
    // it.
    TDBGridQz* Grid = new TDBGridQz(Form.get());

    PanelKeysGrid()
    {
        for (const char* name : {"A", "B", "C", "D", "E", "F"})
            Data->AddColumn(name, ftInteger);
        for (int n = 1; n <= 5; ++n)
            Data->AddRow({Variant(n), Variant(n), Variant(n), Variant(n), Variant(n), Variant(n)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 620, 400);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 600, 380);
        // No columns are added by hand; Column() finds the ones the grid has for the fields once
        // it is linked and shown.
        Grid->SetDataSource(Source.get());
        Form->Show();
        Driver.ProcessEvents();
        const struct {
            const char* Name;
            Integer Width, Line;
        } places[] = {{"A", 80, 0}, {"B", 80, 0}, {"C", 80, 0}, {"D", 120, 1}, {"E", 120, 1}, {"F", 240, 2}};
        for (const auto& place : places) {
            TColumnQz* column = Column(place.Name);
            column->SetWidth(place.Width);
            column->SetInRowLinePos(place.Line);
        }
        Grid->GetRowPanel()->SetActive(true);
        Grid->GetColumns()->ArrangeRowPanelCells();
        // Must follow the arranging, since it sorts by the places given there. The left edges are
        // A 0, D 0, F 0, B 80, E 120 and C 160; with ties going to the upper line this gives A D F
        // B E C.
        Grid->Private().RowPanelView->SortRowPanelColumns();
        Grid->SetFocus();
        Driver.ProcessEvents();
    }
    // Finds the column by field name because sorting changes the indexes. Gives null for an
    // unknown name, which the callers here do not expect, so pass A to F.
    TColumnQz* Column(const char* Name)
    {
        for (Integer i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            if (Grid->GetColumns()->GetColumn(i)->GetFieldName() == QString::fromLatin1(Name))
                return Grid->GetColumns()->GetColumn(i);
        return nullptr;
    }
    // Sets both record and column, so a case starts from a known cell wherever the previous one
    // ended.
    void GoTo(Integer RecNo, const char* Name)
    {
        Data->SetRecNo(RecNo);
        Grid->SelectColumnIndex(Column(Name)->GetIndex(), 0, false);
        Driver.ProcessEvents();
    }
    String Current() { return Grid->SelectedColumn()->GetFieldName(); }
};

} // namespace

TEST(DBGridRowPanelKeys, ArrowsAndTabByNavigationType)
{
    // Record and Start give the cell before the key, WantRecord and Want the cell after it.
    // Up-to-down Tab and row-to-row Right follow the columns' order A D F B E C: from A they reach
    // D, and Tab from C, the last, goes to A of record 3. Left-to-right Tab reads line by line, A
    // B C D E F, so Shift+Tab from A ends on F of record 1.
    const struct {
        const char* Name;
        TRowPanelNavKeysNavigationQz Keys;
        TRowPanelTabNavigationQz Tabs;
        Integer Record;
        const char* Start;
        Word Key;
        TShiftState Shift;
        Integer WantRecord;
        const char* Want;
    } cases[] = {
        {"Right along the line", rpntCellToCellQz, rpntUpToDownPriorityQz, 2, "A", VK_RIGHT, {}, 2, "B"},
        {"Right on to the next line", rpntCellToCellQz, rpntUpToDownPriorityQz, 2, "C", VK_RIGHT, {}, 2, "D"},
        {"Left back to the line above", rpntCellToCellQz, rpntUpToDownPriorityQz, 2, "D", VK_LEFT, {}, 2, "C"},
        {"Left on the first cell", rpntCellToCellQz, rpntUpToDownPriorityQz, 2, "A", VK_LEFT, {}, 2, "A"},
        {"Down to the cell below", rpntCellToCellQz, rpntUpToDownPriorityQz, 2, "C", VK_DOWN, {}, 2, "E"},
        {"Up to the cell above", rpntCellToCellQz, rpntUpToDownPriorityQz, 2, "E", VK_UP, {}, 2, "B"},
        {"Down from the bottom to the next record", rpntCellToCellQz, rpntUpToDownPriorityQz, 2, "F", VK_DOWN, {},
         3, "A"},
        {"Up from the top to the previous record", rpntCellToCellQz, rpntUpToDownPriorityQz, 2, "B", VK_UP, {}, 1,
         "F"},
        {"Up on the first record", rpntCellToCellQz, rpntUpToDownPriorityQz, 1, "B", VK_UP, {}, 1, "B"},
        {"Row to row: Down", rpntRowToRowQz, rpntUpToDownPriorityQz, 2, "B", VK_DOWN, {}, 3, "B"},
        {"Row to row: Right by the columns' order", rpntRowToRowQz, rpntUpToDownPriorityQz, 2, "A", VK_RIGHT, {}, 2,
         "D"},
        {"Tab up to down", rpntRowToRowQz, rpntUpToDownPriorityQz, 2, "A", VK_TAB, {}, 2, "D"},
        {"Tab left to right", rpntRowToRowQz, rpntLeftToRightPriorityQz, 2, "A", VK_TAB, {}, 2, "B"},
        {"Tab left to right on to the next line", rpntRowToRowQz, rpntLeftToRightPriorityQz, 2, "C", VK_TAB, {}, 2,
         "D"},
        {"Tab up to down past the last cell", rpntRowToRowQz, rpntUpToDownPriorityQz, 2, "C", VK_TAB, {}, 3, "A"},
        {"Shift+Tab up to down before the first cell", rpntRowToRowQz, rpntUpToDownPriorityQz, 2, "A", VK_TAB,
         {ssShift}, 1, "C"},
        {"Shift+Tab left to right before the first cell", rpntRowToRowQz, rpntLeftToRightPriorityQz, 2, "A", VK_TAB,
         {ssShift}, 1, "F"},
    };
    // One form serves all the cases, so each case has to set everything it depends on.
    PanelKeysGrid f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both settings are written for each case, because the values from the case before are
        // still in the panel.
        f.Grid->GetRowPanel()->SetNavKeysNavigationType(c.Keys);
        f.Grid->GetRowPanel()->SetTabNavigationType(c.Tabs);
        f.GoTo(c.Record, c.Start);
        f.Driver.PressKey(c.Key, c.Shift);
        f.Driver.ProcessEvents();
        // The record and the cell are checked together: a move past an edge changes both, and a
        // blocked one, such as Up on the first record, must change neither.
        EXPECT_EQ(f.Data->GetRecNo(), c.WantRecord);
        EXPECT_EQ(f.Current(), QString::fromLatin1(c.Want));
    }
}

// Up and Down keep to the column the vertical moves started from: back up
// from the wide cell below they come to it again.
TEST(DBGridRowPanelKeys, VerticalMovesKeepTheirColumn)
{
    PanelKeysGrid f;
    f.Grid->GetRowPanel()->SetNavKeysNavigationType(rpntCellToCellQz);
    // C is chosen because a fresh Up from E leads to B, as the table above has it; coming back to
    // C shows that the starting column was remembered.
    f.GoTo(2, "C");
    std::vector<String> cells;
    // No GoTo between the presses, since selecting a cell anew would break the run of vertical
    // moves under test. The path is C, E, F, then back through E to C.
    for (Word key : {VK_DOWN, VK_DOWN, VK_UP, VK_UP}) {
        f.Driver.PressKey(key);
        f.Driver.ProcessEvents();
        cells.push_back(f.Current());
    }
    EXPECT_EQ(cells, (std::vector<String>{u"E"_qs, u"F"_qs, u"E"_qs, u"C"_qs}));
    // The run turns round at F, the bottom line, so it never leaves the record; a third Down would
    // have gone on to record 3.
    EXPECT_EQ(f.Data->GetRecNo(), 2);
}
