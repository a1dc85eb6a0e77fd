// Fixtures of the drawing-style and behaviour-centre tests: a data grid
// whose search, title and menu state the test sets and which records what
// the centre forwards to it, on a shown form over a small dataset.
#pragma once

#include "DBGridQzGrid.h"
#include "GridFormFixture.h"
#include "MemDataSet.h"

#include <array>
#include <memory>

// Test double for a data grid: most overrides answer from public fields, so a test picks the
// grid's state by assigning them before it triggers the code under test. The menu, filter and
// mouse overrides only write to the log and do not run the base behaviour, while DrawStyleChanged
// and DrawThemedElement still pass on to the base class. StateGridForm places such a grid on a
// visible form, connects it to a small open dataset and lets a test move the focus to and from it.
class TStateGridQz : public TCustomDBGridQz {
    T_CLASS(TStateGridQz, TCustomDBGridQz)
public:
    using TCustomDBGridQz::TCustomDBGridQz;
    using TCustomDBGridQz::UpdateHotTrackAt;

    bool Searching = false;
    Integer MatchColumn = -1;
    bool MultiTitle = false;
    bool UseGlobalMenu = true;
    // Handed out as it is and never freed here, so the test owns the menu.
    TPopupMenu* Dropdown = nullptr;
    TGridEditActionsQz EditActions{geaCutQz, geaCopyQz, geaPasteQz, geaDeleteQz, geaSelectAllQz};
    // Cut, copy, paste, delete, select all.
    std::array<bool, 5> Can{true, true, true, true, true};
    TGridCellFillStyleQz TitleFill = cfstSolidQz;
    bool FailThemedElement = false;
    bool ThemedSelection = false;
    // Null turns recording off. The vector belongs to the test and has to outlive the last call
    // that records.
    std::vector<String>* Log = nullptr;

    bool GetSearchingState() override { return Searching; }
    Integer GetSearchMatchColumn() override { return MatchColumn; }
    bool IsTitleMultiTitle() override { return MultiTitle; }
    bool IsThemedSelectionState(Integer, Integer, TGridDrawState, Integer, Integer) override { return ThemedSelection; }
    bool GetIndicatorTitleUseGlobalMenu() override { return UseGlobalMenu; }
    TPopupMenu* GetIndicatorTitleDropdownMenu() override { return Dropdown; }
    TGridEditActionsQz GetEditActions() override { return EditActions; }
    bool CanCutSelection() override { return Can[0]; }
    bool CanCopySelection() override { return Can[1]; }
    bool CanPasteSelection() override { return Can[2]; }
    bool CanDeleteSelection() override { return Can[3]; }
    bool CanSelectAll() override { return Can[4]; }
    TGridCellFillStyleQz GetTitleActualFillStyle() override { return TitleFill; }
    // A constant, so the width does not vary with the record count or the font.
    Integer CalcRecNoWidth() override { return 77; }
    // Every data cell tracks the pointer.
    bool CellHasHotTrack(Integer ACol, Integer ARow) override
    {
        return ACol >= GetIndicatorColCount() && ARow >= GetTopDataOffset();
    }

    void DrawStyleChanged() override
    {
        // Recorded before the base call, so this entry precedes whatever the base call records.
        Record(QStringLiteral("DrawStyleChanged"));
        TCustomDBGridQz::DrawStyleChanged();
    }
    void DrawThemedElement(Integer Style, const TRect& Rect, TColor Color, bool Flag1, bool Flag2,
                           const TRect& OuterRect, bool Pressed, bool Hot) override
    {
        // Throws before the base class has drawn anything, which lets a test follow an error out
        // of the middle of painting.
        if (FailThemedElement)
            throw Exception(QStringLiteral("themed element failed"));
        TCustomDBGridQz::DrawThemedElement(Style, Rect, Color, Flag1, Flag2, OuterRect, Pressed, Hot);
    }
    void SetFilterEditing(bool Value) override { Record(QStringLiteral("SetFilterEditing %1").arg(Value)); }
    void BuildGlobalPopupMenu(TPopupMenu*&, const TDBGridCellContextQz&) override
    {
        // The menu reference is left untouched, so the caller keeps the pointer it passed in.
        Record(QStringLiteral("BuildGlobalPopupMenu"));
    }
    void ShowDataGroupFooterMenu(TPopupMenu*, const TDBGridCellContextQz&) override
    {
        Record(QStringLiteral("ShowDataGroupFooterMenu"));
    }
    void DoIndicatorTitleMouseDown(const TGridCoord&, TMouseButton, TShiftState, Integer, Integer) override
    {
        Record(QStringLiteral("DoIndicatorTitleMouseDown"));
    }

private:
    void Record(const String& What)
    {
        // A named grid puts its name first, as in "Left BuildGlobalPopupMenu", so several grids
        // can share one log.
        if (Log)
            Log->push_back(GetName().isEmpty() ? What : GetName() + QStringLiteral(" ") + What);
    }
};

// A shown form with a state grid over NAME (string), AMOUNT (float) and
// NOTE (memo), three rows, one column per field, and an edit that can take
// the focus away from the grid.
template <class TData = TMemDataSet>
struct StateGridForm {
    // Members are destroyed in reverse order: source and data go before the form that owns the
    // grid, and the driver goes last.
    TGuiDriver Driver;
    std::unique_ptr<TForm> Form{new TForm(nullptr)};
    std::unique_ptr<TData> Data{new TData(nullptr)};
    std::unique_ptr<TDataSource> Source{new TDataSource(nullptr)};
    TStateGridQz* Grid = nullptr;
    TEdit* Other = nullptr;

    StateGridForm()
    {
        Data->AddColumn("NAME", ftString, 20);
        Data->AddColumn("AMOUNT", ftFloat);
        Data->AddColumn("NOTE", ftMemo);
        Data->AddRow({Variant("1"), Variant(1.5), Variant("a")});
        Data->AddRow({Variant("2"), Variant(2.5), Variant("b")});
        Data->AddRow({Variant("3"), Variant(3.5), Variant("c")});
        Data->Open();
        Source->SetDataSet(Data.get());
        Form->SetBounds(0, 0, 400, 220);
        Grid = new TStateGridQz(Form.get());
        // Columns are added in field order before the source is attached, so Column(0) is NAME,
        // Column(1) AMOUNT and Column(2) NOTE.
        for (const char* name : {"NAME", "AMOUNT", "NOTE"})
            Grid->GetColumns()->Add()->SetFieldName(name);
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 360, 160);
        Grid->SetDataSource(Source.get());
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(0, 170, 80, 20);
        Form->Show();
        // Runs the events raised by showing the form, so they do not mix with what the test
        // triggers.
        Driver.ProcessEvents();
    }

    TColumnQz* Column(Integer Index) const { return Grid->GetColumns()->GetColumn(Index); }
    // Events are processed before returning, so the effects of the focus change are visible to the
    // next line of the test.
    void FocusGrid(bool On)
    {
        (On ? static_cast<TWinControl*>(Grid) : Other)->SetFocus();
        Driver.ProcessEvents();
    }
};
