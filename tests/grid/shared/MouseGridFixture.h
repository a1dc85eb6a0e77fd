// A data grid on a shown form for the mouse tests: forty records behind
// it, a behaviour centre that counts sortings and record moves, and an
// edit beside it that can take the focus.
#pragma once

#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzMouse.h"
#include "GuiDriver.h"
#include "MemDataSet.h"
#include "StdCtrls.h"

#include <memory>
#include <vector>

class TMouseGridQz : public TDBGridQz {
    T_CLASS(TMouseGridQz, TDBGridQz)
public:
    using TDBGridQz::TDBGridQz;
    using TCustomDBGridQz::CancelMouseState;
    using TCustomDBGridQz::GetHorzScrollStep;
    bool RefuseFocus = false;
    int DblClicks = 0;
    int DefaultSortings = 0;
    int ScrollBarUpdates = 0;
    std::vector<String> Clicks;

    // The data indent of the row panel's first cells on each line.
    Integer DataIndent = 0;
    Integer GetGroupingIndent() override { return DataIndent; }
    // The filter list holds the pressed filter button.
    void ShowFilterDropDown(Integer DataCol) override
    {
        Private().Mouse->GetHeldButton()->HoldTitleFilterButton(DataToRawColumn(DataCol));
    }
    bool AcquireFocus() override { return !RefuseFocus && TDBGridQz::AcquireFocus(); }
    void UpdateScrollBars() override
    {
        ++ScrollBarUpdates;
        TDBGridQz::UpdateScrollBars();
    }
    void DefaultApplySorting() override
    {
        ++DefaultSortings;
        TDBGridQz::DefaultApplySorting();
    }
    void DblClick() override
    {
        ++DblClicks;
        TDBGridQz::DblClick();
    }
    void CellClick(TColumnQz* Column, TMouseButton Button) override
    {
        Clicks.push_back(u"cell "_qs + (Column ? Column->GetFieldName() : String()));
        TDBGridQz::CellClick(Column, Button);
    }
    void TitleClick(TColumnQz* Column) override
    {
        Clicks.push_back(u"title "_qs + Column->GetFieldName());
        TDBGridQz::TitleClick(Column);
    }
};

// A centre that may refuse to sort, counts the sortings it runs and
// records the record moves it is asked for ("to RecNo, check or move").
class TCountingCenterQz : public TDBGridQzCenter {
    T_CLASS(TCountingCenterQz, TDBGridQzCenter)
public:
    bool Sortable = true;
    int Sortings = 0;
    std::vector<String> Moves;
    bool IsColumnSortable(TCustomDBGridQz*, TColumnQz*) override { return Sortable; }
    void ApplySorting(TCustomDBGridQz*) override { ++Sortings; }
    bool MoveRecords(TCustomDBGridQz*, TBMListQz* BookmarkList, Integer ToRecNo, bool CheckOnly, Integer) override
    {
        Moves.push_back(
            QStringLiteral("%1 to %2 %3").arg(BookmarkList->GetCount()).arg(ToRecNo).arg(CheckOnly ? "check" : "move"));
        return true;
    }
};

// Forty records N, T and a check box B behind a grid on a shown form, with
// an edit that can take the focus.
struct MouseGrid {
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TMemDataSet> Data{new TMemDataSet(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    std::unique_ptr<TCountingCenterQz> Centre{new TCountingCenterQz};
    TMouseGridQz* Grid = new TMouseGridQz(Form.get());
    TEdit* Other = new TEdit(Form.get());

    explicit MouseGrid(Integer Rows = 40)
    {
        Data->AddColumn("N", ftInteger);
        Data->AddColumn("T", ftWideString, 12);
        Data->AddColumn("B", ftBoolean);
        for (int n = 1; n <= Rows; ++n)
            Data->AddRow({Variant(n), Variant(QStringLiteral("第%1行").arg(n)), Variant(n % 2 == 0)});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 420, 340);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 300);
        Grid->SetDataSource(Source.get());
        Grid->SetCenter(Centre.get());
        // The indicator and one grid column per data column, until the
        // grid lays its columns out itself.
        Grid->SetColCount(std::max(Grid->GetColCount(), Grid->GetColumns()->GetCount() + 1));
        Other->SetParent(Form.get());
        Other->SetBounds(0, 310, 80, 20);
        Form->Show();
        Driver.ProcessEvents();
        Grid->SetFocus();
        Driver.ProcessEvents();
    }
    ~MouseGrid() { Grid->SetCenter(nullptr); }

    TPoint Center(Integer Col, Integer Row)
    {
        const TRect r = Grid->CellRect(Col, Row);
        return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    TColumnQz* Column(Integer Index) { return Grid->GetColumns()->GetColumn(Index); }
    Integer DataRow(Integer RecNo) { return Grid->GetTopDataOffset() + RecNo - 1; }
    void AddOptions(TDBGridOptions Options) { Grid->SetOptions(Grid->GetOptions() + Options); }
    void AddOptionsQz(TDBGridQzOptions Options) { Grid->SetOptionsQz(Grid->GetOptionsQz() + Options); }
    void Drag(const TPoint& From, const TPoint& To, TShiftState Shift = {})
    {
        Driver.MouseDown(Grid, From, mbLeft, Shift);
        Driver.MouseMove(Grid, To, Shift + TShiftState{ssLeft});
        Driver.MouseUp(Grid, To, mbLeft, Shift);
    }
};

