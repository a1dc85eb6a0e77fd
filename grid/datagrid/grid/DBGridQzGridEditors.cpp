// The data grid's editors: showing, hiding and placing the in-place editor
// (in the row panel's cell of the selected column when the row panel is
// active), the editor-holder operations that hand the filter editor's keys
// to the filter row, and copying a value from the record above.
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "IDBGridFilterRowViewQz.h"
#include "IDBGridRowPanelViewQz.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// The in-place editor

// The row panel places the editor in the selected column's panel cell; the
// filter editor closes first.
void TCustomDBGridQz::ShowEditor()
{
    if (IsFilterEditing())
        FPrivate->FilterRowView->StopFilterEdit();
    if (IsRowPanelActive())
        FPrivate->RowPanelView->MakeColumnVisible(SelectedColumn());
    TCustomDBAxisGridQz::ShowEditor();
}

void TCustomDBGridQz::HideEditor()
{
    TCustomDBAxisGridQz::HideEditor();
    if (!IsRowPanelActive())
        return;
    InvalidateCell(GetCol(), GetRow());
    FPrivate->RowPanelView->ForgetRowPanelEditorCell();
}

void TCustomDBGridQz::InvalidateEditor()
{
    FPrivate->RowPanelView->ForgetRowPanelEditorCell();
    TCustomDBAxisGridQz::InvalidateEditor();
    if (IsFilterEditing())
        UpdateFilterEditPosition();
}

// Hides the editor without dgAlwaysShowEditor, while the filter editor
// is open or while destroying; else shows it.
void TCustomDBGridQz::UpdateEditorMode()
{
    if (!FPrivate->Options.Contains(dgAlwaysShowEditor) || IsFilterEditing() ||
        GetComponentState().Contains(csDestroying))
        HideEditor();
    else
        ShowEditor();
}

void TCustomDBGridQz::UpdateEdit()
{
    if (GetEditorUpdateLock() > 0)
        return;
    if (IsRowPanelActive())
        FPrivate->RowPanelView->UpdateRowPanelEdit();
    else
        TCustomDBAxisGridQz::UpdateEdit();
}

void TCustomDBGridQz::UpdateText()
{
    if (IsRowPanelActive() && FPrivate->RowPanelView->UpdateRowPanelText())
        return;
    TCustomDBAxisGridQz::UpdateText();
}

// ---------------------------------------------------------------------------
// The editor-holder operations: the filter editor's keys go to the filter
// row's view

bool TCustomDBGridQz::InplaceEditCanModify(TControl*)
{
    return TCustomDBAxisGridQz::InplaceEditCanModify();
}

void TCustomDBGridQz::GetMouseDownInfo(TPoint& Pos, DWORD& Time)
{
    TCustomDBAxisGridQz::GetMouseDownInfo(Pos, Time);
}

bool TCustomDBGridQz::InplaceEditWndProc(TControl*, TMessage& Message)
{
    TCustomDBAxisGridQz::InplaceEditWndProc(Message);
    return false;
}

void TCustomDBGridQz::InplaceEditKeyUp(TControl*, Word& Key, TShiftState Shift)
{
    TCustomDBAxisGridQz::InplaceEditKeyUp(Key, Shift);
}

void TCustomDBGridQz::InplaceEditKeyPress(TControl* Editor, Char& Key)
{
    TCustomDBAxisGridQz::InplaceEditKeyPress(Key);
    FPrivate->FilterRowView->FilterEditorKeyPress(Editor, Key);
}

void TCustomDBGridQz::InplaceEditKeyDown(TControl* Editor, Word& Key, TShiftState Shift)
{
    TCustomDBAxisGridQz::InplaceEditKeyDown(Key, Shift);
    if (UseRightToLeftAlignment()) {
        if (Key == VK_LEFT)
            Key = VK_RIGHT;
        else if (Key == VK_RIGHT)
            Key = VK_LEFT;
    }
    FPrivate->FilterRowView->FilterEditorKeyDown(Editor, Key, Shift);
}

// ---------------------------------------------------------------------------
// Copying from the record above

// Gives the selected column the value of the record above (Ctrl+'), when
// the column may be written: as every write of the grid, only with
// dgEditing (DataCanModify), so a grid that only shows its rows copies
// nothing into them.
void TCustomDBGridQz::CopyFromPreviousRow()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TColumnQz* column = SelectedColumn();
    if (!link->GetActive() || !column)
        return;
    Integer row = link->GetActiveRecord();
    if (MemTableSupported())
        row = IsGroupingActive() ? GetRow() - GetTopDataOffset() : GetMemTable()->GetCurrentRecordIndex();
    TField* field = column->GetField();
    TDBLookupDataQz* lookup = column->GetLookupData();
    if (row <= 0 || (!field && !lookup->GetLookupActive()) || !column->CanModify(false))
        return;
    Variant value;
    String text;
    SelectDrawRecord(row - 1);
    {
        const auto restore = qScopeGuard([this] { RestoreDrawRecord(); });
        if (lookup->GetLookupActive())
            value = link->GetDataSet()->GetFieldValues(lookup->GetKeyFieldNames());
        else
            value = field->GetValue();
        if (field)
            text = field->GetAsString();
    }
    if (!column->CanModify(true))
        return;
    ClearSelection();
    column->WriteCellData(text, value, false);
    ShowEditor();
    if (IsInplaceEditorVisible())
        GetInplaceEditor()->SelectAll();
}
