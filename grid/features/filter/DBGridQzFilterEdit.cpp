// The filter-row editor: hidden and parented to its grid when made, its
// list of item objects, its value lines stepped past the command lines.
#include "DBGridQzFilterEdit.h"

#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzSimpleFilterDlg.h"
#include "IDBGridFilterRowViewQz.h"
#include "ListboxesQz.h"

// Carries the combo box that edits a filter cell. It is made hidden, with the grid as its owner,
// parent and in-place holder, and the destructor undoes the holder link. Dropping down switches
// the list to item objects, so each line acts through its own object. Closing asks the grid which
// column is being edited, and that column's filter can hold the list open while an action of one
// of its lines runs. Stepping by key tells value lines from command lines by the type of their
// item object.
TInplaceFilterEditQz::TInplaceFilterEditQz(TCustomDBGridQz* Grid) : TDBComboBoxQz(Grid), FGrid(Grid)
{
    SetVisible(false);
    SetParent(Grid);
    SetInplaceEditHolder(Grid);
}

TInplaceFilterEditQz::~TInplaceFilterEditQz() { SetInplaceEditHolder(nullptr); }

TInplaceFilterEditQz* NewInplaceFilterEditQz(TCustomDBGridQz* Grid)
{
    return new TInplaceFilterEditQz(Grid);
}

bool TInplaceFilterEditQz::ShowCustomFilterDialog(TColumnQz* Column)
{
    return ShowSTFilterSimpleDialog(Column);
}

bool TInplaceFilterEditQz::GetCaret(Integer& SelStart, Integer& SelLength)
{
    if (!FCaretKnown)
        return false;
    SelStart = GetSelStart();
    SelLength = GetSelLength();
    return true;
}

void TInplaceFilterEditQz::DropDown(TEditButtonQz* Button)
{
    TDBComboBoxQz::DropDown(Button);
    if (TCustomListboxQz* list = GetListBox()) {
        list->SetUseItemObjects(true);
        list->Invalidate();
    }
}

void TInplaceFilterEditQz::CloseUp(bool Accept)
{
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    const Integer column = FGrid->GetFilterEditColumn();
    // A close request that comes while a line's action runs is dropped, as RunItemAction keeps
    // this flag set for that long. The index is checked first because the edit column is -1 when
    // there is none; the list then closes normally.
    if (column >= 0 && column < columns->GetCount() &&
        columns->GetColumn(column)->GetSTFilter()->GetItemActionRunning())
        return;
    TDBComboBoxQz::CloseUp(Accept);
}

void TInplaceFilterEditQz::SelectNextItem(bool Up)
{
    if (!EditCanModify())
        return;
    TStrings* items = GetItems();
    auto isValue = [items](Integer Index) {
        return dynamic_cast<TPopupListboxItemQzData*>(items->GetObjects(Index)) != nullptr;
    };
    const Integer current = GetItemIndex();
    Integer next = current;
    if (!Up) {
        for (Integer i = current + 1; i < items->GetCount(); ++i)
            if (isValue(i)) {
                next = i;
                break;
            }
    } else {
        const Integer from = current < 0 ? items->GetCount() - 1 : current - 1;
        for (Integer i = from; i > 0; --i)
            if (isValue(i)) {
                next = i;
                break;
            }
    }
    // No value line lies that way: the index and the text stay as they are, with no wrapping
    // round.
    if (next == current)
        return;
    SetItemIndexInternal(next);
    SelectAll();
}

TColor TInplaceFilterEditQz::GetListColor()
{
    return FGrid->GetColor();
}

TFont* TInplaceFilterEditQz::GetListFont()
{
    return FGrid->GetFont();
}

TRect TInplaceFilterEditQz::GetEditRect()
{
    TRect rect = TDBComboBoxQz::GetEditRect();
    rect.Top += 1;
    if (UseRightToLeftAlignment())
        rect.Left += 1;
    else
        rect.Right -= 1;
    return rect;
}
