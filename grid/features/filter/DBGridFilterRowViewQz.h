// The data grid's filter row view: it makes the filter editor on first use
// and keeps it over the filter cell of the column it edits, loads it from
// the column's filter and pushes its text back, moves it from column to
// column by the keys, fills and closes its value list, paints the filter
// cells and takes their presses, paints the filter buttons in the titles,
// and drops the title filter form down under a title. The grid owns one
// and forwards its operations of the same names to it.
#pragma once

#include "IDBGridFilterRowViewQz.h"
#include "ObjectRef.h"

class TDynVarsQz;
class TEditControlDropDownFormSysParams;

class TDBGridFilterRowViewQz : public IDBGridFilterRowViewQz {
public:
    TDBGridFilterRowViewQz(TCustomDBGridQz* Grid, std::function<TInplaceFilterEditQz*()> NewEditor);
    ~TDBGridFilterRowViewQz() override;

    TInplaceFilterEditQz* GetFilterEditor() const override { return FEditor; }
    Integer GetFilterEditColumn() const override { return FEditColumn; }
    void SetFilterEditColumn(Integer Value) override { FEditColumn = Value; }
    bool IsFilterEditing() const override { return FEditing; }
    void SetFilterEditing(bool Value) override;
    // Makes the editor on first use with the filter row's font and colour,
    // hides the grid's editor and places the filter editor, reloaded, over
    // the cell of column DataCol.
    void ShowFilterEdit(Integer DataCol) override;
    void StopFilterEdit() override;
    // Hides the editor, pushing its text into its column's filter.
    void HideFilterEditor() override;
    // Editing is on and no selection is about to be cleared.
    bool IsFilterEditorActive() override;
    // Over the filter cell of its column, or ended when that cell cannot
    // be edited any more.
    void UpdateFilterEditPosition(bool Reload) override;
    // Nothing while the editor's list is being filled.
    void LoadFilterEditorValue(Integer DataCol) override;
    // Only the text loaded from column DataCol's filter goes back into it.
    void ApplyFilterEditorText(Integer DataCol) override;
    void ApplyPendingFilterText() override;
    // The next filter-editable column from the editor's own in the
    // direction asked for, wrapping round; ToEnd searches from beyond the
    // far end back.
    void MoveFilterEditor(bool Forward, bool ToEnd) override;
    bool ShowFilterEditorText(Integer DataCol, const String& Text) override;
    void FreeFilterEditor() override;

    bool OpenFilterRowByKey(TShiftState Shift) override;
    void FilterEditorKeyDown(TControl* Editor, Word& Key, TShiftState Shift) override;
    void FilterEditorKeyPress(TControl* Editor, Char& Key) override;
    void PassCharsToFilterEditor(const String& Text) override;
    void PassFocusToFilterEditor(HWND From) override;
    void FilterEditorTextChanged(HWND Sender) override;
    // A wheel message the editor hands back to its parent grid is the
    // grid's own.
    bool PassWheelToFilterEditor(TMessage& Message) override;

    bool FilterRowPress(TMessage& Message) override;
    bool FollowFilterRowPress(TMessage& Message) override;
    bool PaintFilterCell(Integer ACol, Integer ARow, bool& ColorsChanged, TGridDrawState State, const TRect& Rect,
                         Integer DataCol) override;

    bool IsTitleFilterButtonShown(TColumnQz* Column, Integer ACol, Integer ARow) override;
    TRect TitleFilterButtonRect(const TRect& Content, bool Draw3D) override;
    void PaintTitleFilterButton(TColumnQz* Column, const TRect& Content, TRect& Text,
                                const TDBGirdDrawTitleStateQz& State) override;

    bool IsFilterDropDownShown() const override { return FDropDownShown; }
    // Drops the title filter form down under Rect (client coordinates);
    // nothing while the close of the same column's form is still posted.
    void ShowFilterDropDownForm(TColumnQz* Column, const TRect& Rect) override;
    void ShowFilterDropDownForm(TColumnQz* Column, const TRect& Rect,
                                std::function<void(bool Descending)> SortLevel) override;
    bool SortDropDownLevel(bool Descending) override;
    // The form's close: OK turns the checked values into the filter.
    void FilterDropDownFormClosed(TCustomForm* Form, bool Accepted) override;

private:
    // The editor's rectangle over its cell: inside the panel cell of the
    // filter row with the row panel active, else the filter row's cell,
    // for the first visible column widened over the grouping indent and
    // the detail button.
    TRect FilterEditorRect();
    // Column DataCol when the editor's text is its filter's (loaded from
    // it and not hidden since); nil otherwise.
    TColumnQz* TextColumn(Integer DataCol) const;
    // With the row panel: the column whose cell of the filter row's panel
    // holds a client point; -1 when none.
    Integer PanelFilterColumnAt(const TPoint& Point, Integer Row);
    // The filter row's navigation keys.
    void FilterEditorKey(Word& Key, TShiftState Shift);
    // Ctrl+Space in the dropped-down list toggles the selected value.
    bool ToggleFilterListLine(Word Key, TShiftState Shift);
    // The editor's list: closing it, filling it as it drops down.
    void FilterEditCloseUp(bool& Accept);
    void FilterEditDropDown();

    TCustomDBGridQz* FGrid;
    // The grid's factory of the editor.
    std::function<TInplaceFilterEditQz*()> FNewEditor;
    TInplaceFilterEditQz* FEditor = nullptr; // owned as a component of the grid
    // Editing is on (the editor may be hidden meanwhile).
    bool FEditing = false;
    // The editor is being loaded from a filter: its text changes are not the user's.
    bool FLoading = false;
    // The editor's list is being filled.
    bool FFillingList = false;
    // The data column the editor edits, -1 when none.
    Integer FEditColumn = -1;
    // The column whose filter the editor's text was loaded from; nil once
    // the editor is hidden or the column freed, and the text then goes
    // into no filter.
    TObjectRef<TColumnQz> FTextColumn;
    // A Ctrl+Space handled in the key's press: its character is dropped.
    bool FSpaceTaken = false;
    // A left press replayed into the editor holds on: the grid's window
    // still gets the mouse, the editor's part that took it waits for it.
    bool FPressFollowing = false;
    bool FPassingWheel = false;
    // The time and client point of the last press on a filter cell.
    DWORD FLastClickTime = 0;
    TPoint FLastClickPos;
    // A title filter form is dropped down; its column (nil once the
    // grid's code freed it while the form was open), and that call's bag
    // and parameters.
    bool FDropDownShown = false;
    TObjectRef<TColumnQz> FDropDownColumn;
    std::function<void(bool Descending)> FDropDownSortLevel;
    std::unique_ptr<TDynVarsQz> FDropDownVars;
    std::unique_ptr<TEditControlDropDownFormSysParams> FDropDownParams;
};
