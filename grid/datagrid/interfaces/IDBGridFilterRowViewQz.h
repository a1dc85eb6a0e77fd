// What the data grid knows of its filter row's view object: the filter
// editor over a column's filter cell, the column it edits and whether
// editing is on, the keys and characters it takes from the grid, the
// filter cells' painting and presses, the filter buttons in the titles,
// and the title filter form dropped down under a title.
#pragma once

#include "DBGridQzColumns.h"

#include <functional>
#include <memory>

class TInplaceFilterEditQz;

// The grid keeps it as Private().FilterRowView; a member the grid also has
// forwards from the grid's.
class IDBGridFilterRowViewQz {
public:
    virtual ~IDBGridFilterRowViewQz() = default;

    virtual TInplaceFilterEditQz* GetFilterEditor() const = 0;
    virtual Integer GetFilterEditColumn() const = 0;
    virtual void SetFilterEditColumn(Integer Value) = 0;
    virtual bool IsFilterEditing() const = 0;
    virtual void SetFilterEditing(bool Value) = 0;
    virtual void ShowFilterEdit(Integer DataCol) = 0;
    virtual void StopFilterEdit() = 0;
    // Hides the filter editor, pushing its text into its column's filter.
    virtual void HideFilterEditor() = 0;
    virtual bool IsFilterEditorActive() = 0;
    virtual void UpdateFilterEditPosition(bool Reload) = 0;
    virtual void LoadFilterEditorValue(Integer DataCol) = 0;
    // Pushes the filter editor's text into column DataCol's filter, when
    // the text was loaded from it and the editor not hidden since.
    virtual void ApplyFilterEditorText(Integer DataCol) = 0;
    // While the editor shows over the edited cell, its text goes into that
    // column's filter.
    virtual void ApplyPendingFilterText() = 0;
    // Moves the filter editor to the next filter-editable column (ToEnd:
    // the last, or the first when not Forward), wrapping round.
    virtual void MoveFilterEditor(bool Forward, bool ToEnd) = 0;
    // The filter editor shows Text when it edits column DataCol's filter;
    // false when it does not.
    virtual bool ShowFilterEditorText(Integer DataCol, const String& Text) = 0;
    // Frees the editor; the grid's destructor calls it before the columns
    // go, as the editor reports to the grid while its window goes.
    virtual void FreeFilterEditor() = 0;

    // Up on the first record, or Ctrl+Up, opens the editor in the selected
    // column (with dgRowSelect in the first editable column on screen);
    // false when the filter row is not under the titles or the link is
    // inactive.
    virtual bool OpenFilterRowByKey(TShiftState Shift) = 0;
    // The keys of the grid's editor-holder operations, taken when Editor
    // is the filter editor.
    virtual void FilterEditorKeyDown(TControl* Editor, Word& Key, TShiftState Shift) = 0;
    virtual void FilterEditorKeyPress(TControl* Editor, Char& Key) = 0;
    // Characters typed into the grid while filter editing is on go to the
    // editor.
    virtual void PassCharsToFilterEditor(const String& Text) = 0;
    // The focus reached the grid from window From: while editing is on it
    // goes on into the editor, unless it came from there.
    virtual void PassFocusToFilterEditor(HWND From) = 0;
    // Window Sender reported a change of its text: the editor's text goes
    // into its column's filter when it differs from the filter's.
    virtual void FilterEditorTextChanged(HWND Sender) = 0;
    // The grid's wheel message goes unchanged to the editor's open list,
    // else to the active editor; false when neither takes it.
    virtual bool PassWheelToFilterEditor(TMessage& Message) = 0;

    // A left or right press on an editable filter cell opens that cell's
    // editor (a left press is replayed into it); false for a press
    // elsewhere.
    virtual bool FilterRowPress(TMessage& Message) = 0;
    // The grid's mouse moves and left release after a press replayed into
    // the editor go on to the control that took the mouse from it; false
    // when no such press holds on.
    virtual bool FollowFilterRowPress(TMessage& Message) = 0;
    // The whole cell of column DataCol's filter under the titles; answers
    // whether the selection colours applied.
    virtual bool PaintFilterCell(Integer ACol, Integer ARow, bool& ColorsChanged, TGridDrawState State,
                                 const TRect& Rect, Integer DataCol) = 0;

    // The filter button in the title cell (ACol, ARow) of Column: with the
    // filter row in the titles and the column's filter visible, always at
    // design time, else as the filter row's FilterButtonDrawTime says.
    virtual bool IsTitleFilterButtonShown(TColumnQz* Column, Integer ACol, Integer ARow) = 0;
    // The button at the right end of a title's content.
    virtual TRect TitleFilterButtonRect(const TRect& Content, bool Draw3D) = 0;
    // Paints the button with its arrow; Text ends left of it.
    virtual void PaintTitleFilterButton(TColumnQz* Column, const TRect& Content, TRect& Text,
                                        const TDBGirdDrawTitleStateQz& State) = 0;

    virtual bool IsFilterDropDownShown() const = 0;
    // Drops the title filter form down under Rect (client coordinates);
    // nothing while the close of the same column's form is still posted.
    virtual void ShowFilterDropDownForm(TColumnQz* Column, const TRect& Rect) = 0;
    // The same for a group level of the grouping panel: while the form is
    // down its sort buttons order the level through SortLevel (Descending)
    // instead of marking the column's title.
    virtual void ShowFilterDropDownForm(TColumnQz* Column, const TRect& Rect,
                                        std::function<void(bool Descending)> SortLevel) = 0;
    // Orders the group level the form serves; False when it serves none.
    virtual bool SortDropDownLevel(bool Descending) = 0;
    // The form's close: OK turns the checked values into the filter.
    virtual void FilterDropDownFormClosed(TCustomForm* Form, bool Accepted) = 0;
};

// Made by the filter row's module for each grid; NewEditor makes the filter
// editor (the grid's CreateFilterEditor).
std::unique_ptr<IDBGridFilterRowViewQz> NewDBGridFilterRowViewQz(TCustomDBGridQz* Grid,
                                                                 std::function<TInplaceFilterEditQz*()> NewEditor);

// The filter editor a grid makes by default (its CreateFilterEditor).
TInplaceFilterEditQz* NewInplaceFilterEditQz(TCustomDBGridQz* Grid);
