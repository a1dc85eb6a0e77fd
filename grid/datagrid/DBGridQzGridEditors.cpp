// The data grid's editors: showing, hiding and placing the in-place editor
// (in the row panel's cell of the selected column when the row panel is
// active), the filter-row editor and the keys the grid takes from it, and
// copying a value from the record above.
#include "DBGridQzGrid.h"
#include "DBGridQzRowPanelView.h"

#include "DBGridQzFilter.h"
#include "DBGridQzFilterEdit.h"
#include "ListboxesQz.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// The in-place editor

void TCustomDBGridQz::ShowEditor()
{
    // Filter-row editing is ended before the in-place editor appears, so that the two do not
    // compete for the focus.
    if (IsFilterEditing())
        StopFilterEdit();
    TCustomDBAxisGridQz::ShowEditor();
}

void TCustomDBGridQz::HideEditor()
{
    TCustomDBAxisGridQz::HideEditor();
    // The row panel's fields share one grid cell, so that whole cell is repainted and the panel
    // drops its note of where the editor stood.
    if (!IsRowPanelActive())
        return;
    InvalidateCell(GetCol(), GetRow());
    FRowPanelView->ForgetRowPanelEditorCell();
}

void TCustomDBGridQz::InvalidateEditor()
{
    FRowPanelView->ForgetRowPanelEditorCell();
    TCustomDBAxisGridQz::InvalidateEditor();
    if (IsFilterEditing())
        UpdateFilterEditPosition();
}

void TCustomDBGridQz::UpdateEditorMode()
{
    // Filter editing outranks dgAlwaysShowEditor here, because ShowEditor would end it.
    if (!FOptions.Contains(dgAlwaysShowEditor) || IsFilterEditing() ||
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
        FRowPanelView->UpdateRowPanelEdit();
    else
        TCustomDBAxisGridQz::UpdateEdit();
}

void TCustomDBGridQz::UpdateText()
{
    // A False from the row panel means it did not handle the text, and the ordinary path takes
    // over.
    if (IsRowPanelActive() && FRowPanelView->UpdateRowPanelText())
        return;
    TCustomDBAxisGridQz::UpdateText();
}

// ---------------------------------------------------------------------------
// The filter-row editor

TInplaceFilterEditQz::TInplaceFilterEditQz(TCustomDBGridQz* Grid) : TDBComboBoxQz(Grid), FGrid(Grid)
{
    // Hidden before it gets a parent, so that it does not appear until UpdateFilterEditPosition
    // shows it. As its holder, the grid receives the InplaceEdit calls further down.
    SetVisible(false);
    SetParent(Grid);
    SetInplaceEditHolder(Grid);
}

// The holder is cleared first, so that the base class's own teardown no longer calls into the
// grid.
TInplaceFilterEditQz::~TInplaceFilterEditQz() { SetInplaceEditHolder(nullptr); }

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
    // The base call comes first because the list box may not exist before it. With item objects in
    // use, a line acts through its own object, which is what ToggleFilterListLine looks up.
    TDBComboBoxQz::DropDown(Button);
    if (TCustomListboxQz* list = GetListBox()) {
        list->SetUseItemObjects(true);
        list->Invalidate();
    }
}

void TInplaceFilterEditQz::CloseUp(bool Accept)
{
    // A running item action keeps the list open: any request to close it is ignored until the
    // action ends. The range check is needed because the column is -1 while no filter is being
    // edited.
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    const Integer column = FGrid->GetFilterEditColumn();
    if (column >= 0 && column < columns->GetCount() &&
        columns->GetColumn(column)->GetSTFilter()->GetItemActionRunning())
        return;
    TDBComboBoxQz::CloseUp(Accept);
}

void TInplaceFilterEditQz::SelectNextItem(bool Up)
{
    // Steps through the list's values without dropping it down, passing over lines whose object is
    // not a TPopupListboxItemQzData, such as commands.
    if (!EditCanModify())
        return;
    TStrings* items = GetItems();
    auto isValue = [items](Integer Index) {
        return dynamic_cast<TPopupListboxItemQzData*>(items->GetObjects(Index)) != nullptr;
    };
    // With nothing selected current is -1, so moving down starts at item 0 and moving up at the
    // last item. When no value is found, next stays equal to current and the text is left alone.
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
    // Keeps one pixel free at the top and at the trailing side, which is the left one in a
    // right-to-left layout.
    TRect rect = TDBComboBoxQz::GetEditRect();
    rect.Top += 1;
    if (UseRightToLeftAlignment())
        rect.Left += 1;
    else
        rect.Right -= 1;
    return rect;
}

bool TCustomDBGridQz::IsFilterEditing()
{
    return FFilterEditing;
}

void TCustomDBGridQz::SetFilterEditing(bool Value)
{
    if (Value == FFilterEditing)
        return;
    // ShowFilterEdit may refuse, for instance when the selected column's filter cell is not
    // editable, so the property can still read False after being set to True.
    if (Value)
        ShowFilterEdit(GetSelectedIndex());
    else
        StopFilterEdit();
}

TInplaceFilterEditQz* TCustomDBGridQz::CreateFilterEditor()
{
    return new TInplaceFilterEditQz(this);
}

// Starts editing the filter cell of DataCol, or moves the one shared editor there from another
// column. The editor is created on first use and takes its font and colours from the filter row at
// that moment only.
void TCustomDBGridQz::ShowFilterEdit(Integer DataCol)
{
    if (!FSTFilter->GetVisible() || !IsFilterCellEditable(DataCol))
        return;
    TAxisGridDataLinkQz* link = GetDataLink();
    // A pending record edit is posted or cancelled first. If that raises, no filter-editing state
    // has changed yet.
    if (link->GetActive())
        link->GetDataSet()->CheckBrowseMode();
    if (!FFilterEditor) {
        FFilterEditor = CreateFilterEditor();
        FFilterEditor->SetFont(FSTFilter->GetFont());
        FFilterEditor->SetColor(FSTFilter->GetActualColor());
        FFilterEditor->SetFlat(GetFlat());
    }
    // Hiding applies the text to the column in FFilterEditColumn, so it must happen before that
    // field takes the new column; otherwise the old column's text would land in the new one.
    if (FFilterEditing && FFilterEditColumn != DataCol)
        HideFilterEditor();
    FFilterEditColumn = DataCol;
    // Must be set before UpdateFilterEditPosition, which ends the editing when it finds the flag
    // False.
    FFilterEditing = true;
    HideEditor();
    InvalidateRow(GetTitleRowCount());
    UpdateFilterEditPosition(true);
}

// Ends the editing and applies the text. While the filter is updating it does nothing, so the
// editing goes on.
void TCustomDBGridQz::StopFilterEdit()
{
    if (!FFilterEditor || FSTFilter->IsUpdating())
        return;
    const bool wasEditing = FFilterEditing;
    {
        // A rejected text still ends the editing.
        const auto stopped = qScopeGuard([&] {
            FFilterEditColumn = -1;
            if (!wasEditing)
                return;
            FFilterEditing = false;
            InvalidateRow(GetTitleRowCount());
            InvalidateRow(GetRow());
        });
        HideFilterEditor();
    }
    // Reached only when the text was accepted. The inner block has already cleared FFilterEditing
    // by now; were it still set, ShowEditor would call StopFilterEdit again.
    if (FOptions.Contains(dgAlwaysShowEditor))
        ShowEditor();
}

void TCustomDBGridQz::HideFilterEditor()
{
    // Applying the text may lead back here; the editor is invisible by then, so the second call
    // returns and the text is applied once.
    if (!FFilterEditor || !FFilterEditor->GetVisible())
        return;
    // The grid takes the focus while the editor is still visible, so that hiding a focused control
    // does not send the focus elsewhere.
    if (FFilterEditor->Focused() && CanFocus())
        SetFocus();
    FFilterEditor->SetVisible(false);
    InvalidateRow(GetTitleRowCount());
    if (!GetComponentState().Contains(csDestroying))
        ApplyFilterEditorText(FFilterEditColumn);
}

bool TCustomDBGridQz::IsFilterEditorActive()
{
    // With dghClearSelection on, an existing selection suspends the editor: it is hidden although
    // FFilterEditing stays True.
    return FFilterEditing && !(GetSelectionType() != gstNon && FOptionsQz.Contains(dghClearSelection));
}

TRect TCustomDBGridQz::FilterEditorRect()
{
    // The column index is used unchecked, so callers must first make sure that FFilterEditColumn
    // names an existing column, as UpdateFilterEditPosition does through IsFilterCellEditable.
    TColumnQz* column = GetColumns()->GetColumn(FFilterEditColumn);
    TRect rect;
    if (IsRowPanelActive()) {
        TRect panelCell;
        GetCellRect(GetIndicatorColCount(), GetTitleRowCount(), panelCell);
        rect = GetRowPanelCellRect(column);
        // The panel gives the rectangle relative to its own cell; the offset turns it into grid
        // coordinates.
        OffsetRect(rect, panelCell.Left, panelCell.Top);
    } else {
        GetCellRect(DataToRawColumn(FFilterEditColumn), GetTitleRowCount(), rect);
        // The first visible column's editor also covers the space that grouping and the detail
        // panel take to its left. With Left 120, an indent of 20 and a detail panel, Left becomes
        // 120 - 20 - 18 + 1 = 83. If no column is visible, the search ends at the column count and
        // matches nothing.
        Integer firstVisible = 0;
        while (firstVisible < GetColumns()->GetCount() && !GetColumns()->GetColumn(firstVisible)->GetVisible())
            ++firstVisible;
        if (FFilterEditColumn == firstVisible) {
            if (IsGroupingActive())
                rect.Left -= GetGroupingIndent();
            if (IsRowDetailPanelActive())
                rect.Left -= 18;
        }
    }
    rect.Left += 1;
    return rect;
}

// Over the filter cell of its column, or ended when that cell cannot be
// edited any more.
void TCustomDBGridQz::UpdateFilterEditPosition(bool Reload)
{
    if (!FFilterEditor || FSTFilter->IsUpdating())
        return;
    if (!FSTFilter->GetVisible() || FSTFilter->GetLocation() != stflUnderTitleFilterQz ||
        !IsFilterCellEditable(FFilterEditColumn) || !FFilterEditing) {
        StopFilterEdit();
        return;
    }
    const TRect rect = FilterEditorRect();
    // During an item action the editor is only moved. Hiding it or reloading its value would apply
    // or replace the text in the middle of that action.
    if (GetColumns()->GetColumn(FFilterEditColumn)->GetSTFilter()->GetItemActionRunning()) {
        FFilterEditor->SetBoundsRect(rect);
        return;
    }
    if (!IsFilterEditorActive()) {
        HideFilterEditor();
        return;
    }
    // An empty rectangle, as for a cell scrolled out of view, hides the editor directly and not
    // through HideFilterEditor, so its text is not applied and the editing continues.
    FFilterEditor->SetVisible(!IsRectEmpty(rect));
    if (Reload) {
        // The editor is visible but has no area while it takes the focus and its value, and
        // reaches its cell only with the last line. It must be visible by now, since a hidden
        // control cannot be focused.
        FFilterEditor->SetBoundsRect(TRect());
        if (HandleAllocated() && !GetSearchingState() && FFilterEditor->CanFocus())
            FFilterEditor->SetFocus();
        LoadFilterEditorValue(FFilterEditColumn);
        FFilterEditor->SelectAll();
    }
    FFilterEditor->SetBoundsRect(rect);
}

// The next filter-editable column from the editor's own in the direction
// asked for, wrapping round; ToEnd searches from beyond the far end back.
void TCustomDBGridQz::MoveFilterEditor(bool Forward, bool ToEnd)
{
    const Integer count = GetColumns()->GetCount();
    if (count == 0)
        return;
    const Integer step = Forward ? 1 : -1;
    Integer start = FFilterEditColumn;
    Integer index = 0;
    if (ToEnd) {
        start = -1;
        index = Forward ? count - 1 : 0;
    } else {
        // Adding count keeps the remainder from going negative: from column 0 of 5 backwards, (0 -
        // 1 + 5) % 5 gives 4.
        index = (FFilterEditColumn + step + count) % count;
    }
    if (ToEnd) {
        // Towards the near end, from the far one.
        for (; index >= 0 && index < count; index -= step)
            if (IsFilterCellEditable(index)) {
                ShowFilterEdit(index);
                return;
            }
        return;
    }
    for (; index >= 0 && index < count && index != start; index += step)
        if (IsFilterCellEditable(index)) {
            ShowFilterEdit(index);
            return;
        }
}

// The left edge: the caret at 0 with nothing or everything selected, or
// no caret to tell; the right edge likewise after the last character.
namespace {

enum class TCaretEdge { Left, Right };

bool CaretAtEdge(TInplaceFilterEditQz* Editor, TCaretEdge Edge)
{
    Integer start = 0;
    Integer length = 0;
    if (!Editor->GetCaret(start, length))
        return Edge == TCaretEdge::Left;
    const Integer textLength = Integer(Editor->GetText().length());
    // A fully selected text counts as both edges, so an arrow key leaves a cell that has just been
    // entered, where all is selected. An empty text is at both edges as well. In "abc" a bare
    // caret at 3 is at the right edge only.
    if (start == 0 && length == textLength)
        return true;
    return length == 0 && start == (Edge == TCaretEdge::Left ? 0 : textLength);
}

} // namespace

// The holder methods from here on pass to the base grid's versions, which take no editor. Only the
// key-press and key-down handlers look at which editor is calling.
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
    if (!Editor || Editor != FFilterEditor)
        return;
    // The flag is cleared on each key press, whatever the key, so that it swallows only the
    // character that follows a Ctrl+Space toggle and a later space can still be typed.
    const bool spaceTaken = std::exchange(FFilterSpaceTaken, false);
    if (Key == Char(VK_TAB) || Key == Char(VK_RETURN) || (spaceTaken && Key == u' '))
        Key = Char();
}

void TCustomDBGridQz::InplaceEditKeyDown(TControl* Editor, Word& Key, TShiftState Shift)
{
    TCustomDBAxisGridQz::InplaceEditKeyDown(Key, Shift);
    // The arrows are swapped for both editors and, as Key is a reference, for the caller as well.
    // FilterEditorKey can therefore treat Right as a move to the next column in either layout.
    if (UseRightToLeftAlignment()) {
        if (Key == VK_LEFT)
            Key = VK_RIGHT;
        else if (Key == VK_RIGHT)
            Key = VK_LEFT;
    }
    if (!Editor || Editor != FFilterEditor)
        return;
    // Tried before the test below, since it works only with the list dropped down, while the
    // navigation keys work only with it closed.
    if (ToggleFilterListLine(Key, Shift)) {
        Key = 0;
        FFilterSpaceTaken = true;
        return;
    }
    if (!FFilterEditor->GetDroppedDown())
        FilterEditorKey(Key, Shift);
}

// Ctrl+Space on a value line of the dropped-down list toggles it, keeping
// the other values from then on; on a command line it closes nothing.
bool TCustomDBGridQz::ToggleFilterListLine(Word Key, TShiftState Shift)
{
    if (Key != VK_SPACE || Shift != TShiftState{ssCtrl} || !FFilterEditor->GetDroppedDown())
        return false;
    TCustomListboxQz* list = FFilterEditor->GetListBox();
    const Integer index = list->GetItemIndex();
    auto* item = dynamic_cast<TPopupListboxItemQz*>(list->ItemObject(index));
    if (!item)
        return false;
    if (item->CloseOnExecute(list, index)) {
        CloseFilterDropDown(false);
        return false;
    }
    TSTColumnFilterQz* filter = GetColumns()->GetColumn(FFilterEditColumn)->GetSTFilter();
    // The point (-1, -1) stands in for a mouse position, as the line is run from the keyboard. The
    // index is set again afterwards, so the highlight stays on the toggled line.
    item->Execute(list, index, Point(-1, -1));
    filter->SetKeepOthers(true);
    list->SetItemIndex(index);
    return true;
}

// The filter row's navigation keys.
void TCustomDBGridQz::FilterEditorKey(Word& Key, TShiftState Shift)
{
    TInplaceFilterEditQz* editor = FFilterEditor;
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool plain = !Shift.Contains(ssShift) && !ctrl && !Shift.Contains(ssAlt);
    switch (Key) {
    case VK_RETURN:
        ApplyFilter();
        Key = 0;
        break;
    case VK_TAB:
        // Without dgTabs the key is left for others to handle, though its character is still
        // dropped in InplaceEditKeyPress.
        if (FOptions.Contains(dgTabs))
            MoveFilterEditor(!Shift.Contains(ssShift), false);
        break;
    case VK_END:
        if (ctrl || CaretAtEdge(editor, TCaretEdge::Right))
            MoveFilterEditor(true, true);
        break;
    case VK_HOME:
        if (ctrl || CaretAtEdge(editor, TCaretEdge::Left))
            MoveFilterEditor(false, true);
        break;
    case VK_LEFT:
        if (ctrl)
            MoveFilterEditor(false, true);
        else if (CaretAtEdge(editor, TCaretEdge::Left))
            MoveFilterEditor(false, false);
        break;
    case VK_RIGHT:
        if (ctrl)
            MoveFilterEditor(true, true);
        else if (CaretAtEdge(editor, TCaretEdge::Right))
            MoveFilterEditor(true, false);
        break;
    case VK_UP:
        // An unmodified Up is swallowed, so it neither moves the record nor changes the text.
        if (plain)
            Key = 0;
        break;
    case VK_DOWN: {
        TAxisGridDataLinkQz* link = GetDataLink();
        // Leaves the filter row for the data. Plain Down goes to the first record shown: with
        // active record 4 it moves by -4. Ctrl+Down keeps the current record.
        if ((!plain && Shift != TShiftState{ssCtrl}) || !link->GetActive())
            break;
        // Saved because StopFilterEdit resets the field to -1.
        const Integer column = FFilterEditColumn;
        StopFilterEdit();
        SetSelectedIndex(column);
        if (plain)
            DataMoveBy(-link->GetActiveRecord());
        Key = 0;
        break;
    }
    case VK_F2:
        // Puts a bare caret after the last character, dropping the selection, so that typing adds
        // to the text.
        editor->SetSelStart(Integer(editor->GetText().length()));
        editor->SetSelLength(0);
        Key = 0;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Copying from the record above

void TCustomDBGridQz::CopyFromPreviousRow()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TColumnQz* column = SelectedColumn();
    if (!link->GetActive() || !column)
        return;
    // The record's position is counted among the shown rows, or with a memory table among its
    // records, or among the grid's data rows when grouping is active. At 0 there is no record
    // above and nothing is copied.
    Integer row = link->GetActiveRecord();
    if (MemTableSupported())
        row = IsGroupingActive() ? GetRow() - GetTopDataOffset() : GetMemTable()->GetCurrentRecordIndex();
    TField* field = column->GetField();
    TDBLookupDataQz* lookup = column->GetLookupData();
    if (row <= 0 || (!field && !lookup->GetLookupActive()) || !column->CanModify(false))
        return;
    Variant value;
    String text;
    // The record above is made the draw record only while it is read. The guard restores the old
    // one before WriteCellData runs, even after an exception; otherwise the value would be written
    // to the wrong record.
    SelectDrawRecord(row - 1);
    {
        const auto restore = qScopeGuard([this] { RestoreDrawRecord(); });
        // A lookup column copies its key values, not the text it displays. It may have no field of
        // its own, in which case text stays empty.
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
