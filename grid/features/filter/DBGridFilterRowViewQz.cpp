// The filter row view: the filter editor over a column's filter cell with
// its keys and value list, the filter cells' painting and presses, the
// filter buttons in the titles, and the title filter form.
#include "DBGridFilterRowViewQz.h"
#include "DBGridQzGrid_p.h"

#include "DBGridQzCenter.h"
#include "DBGridQzFilter.h"
#include "DBGridQzFilterEdit.h"
#include "DBGridQzGrid.h"
#include "DBGridQzMouse.h"
#include "DBGridQzStyle.h"
#include "DynVarsQz.h"
#include "IDBGridRowPanelViewQz.h"
#include "ListboxesQz.h"
#include "ToolCtrlsQz.h"

#include <QScopeGuard>

// Runs the in-place editing of column filters in the grid row under the titles, and the drop-down
// form that filters a column from its title. One editor serves the columns in turn: ShowFilterEdit
// records the column and has the grid reposition the editor, UpdateFilterEditPosition places and
// loads it, and HideFilterEditor or a text change writes the text back to the column's filter.
// FEditColumn and FEditing say where editing takes place, while FTextColumn says whose text the
// editor holds, so a write back needs a load first. The title form keeps its own state from
// ShowFilterDropDownForm until FilterDropDownFormClosed. Presses, keys and wheel messages that
// reach the grid are handed on to the editor or its list.
std::unique_ptr<IDBGridFilterRowViewQz> NewDBGridFilterRowViewQz(TCustomDBGridQz* Grid,
                                                                 std::function<TInplaceFilterEditQz*()> NewEditor)
{
    return std::make_unique<TDBGridFilterRowViewQz>(Grid, std::move(NewEditor));
}

// No editor is made here: NewEditor is kept and called when ShowFilterEdit first needs one.
TDBGridFilterRowViewQz::TDBGridFilterRowViewQz(TCustomDBGridQz* Grid, std::function<TInplaceFilterEditQz*()> NewEditor)
    : FGrid(Grid), FNewEditor(std::move(NewEditor))
{
}

TDBGridFilterRowViewQz::~TDBGridFilterRowViewQz() = default;

// ---------------------------------------------------------------------------
// Editing a filter cell

void TDBGridFilterRowViewQz::SetFilterEditing(bool Value)
{
    // Asking for the state already held does nothing, so a second call with true neither reloads
    // the text nor moves the editor to the selected column.
    if (Value == FEditing)
        return;
    // ShowFilterEdit may refuse the selected column, so FEditing can still be false after a call
    // with true.
    if (Value)
        ShowFilterEdit(FGrid->GetSelectedIndex());
    else
        StopFilterEdit();
}

// Opens the editor on a column, or moves it there from another one. It returns without a change
// when the filter row is not shown under the titles or the column's filter cell is not editable,
// so callers need not test this first.
void TDBGridFilterRowViewQz::ShowFilterEdit(Integer DataCol)
{
    TSTDBGridQzFilter* settings = FGrid->GetSTFilter();
    if (!settings->GetVisible() || !FGrid->IsFilterCellEditable(DataCol) ||
        settings->GetLocation() != stflUnderTitleFilterQz)
        return;
    TAxisGridDataLinkQz* link = FGrid->GetDataLink();
    // Settles a pending edit of the current record before the filter is touched. This comes ahead
    // of the changes to the view's fields, so an exception raised here leaves the editing state as
    // it was.
    if (link->GetActive())
        link->GetDataSet()->CheckBrowseMode();
    // Font, colour and flatness are read from the settings when the editor is made, not on later
    // openings. FreeFilterEditor drops the editor, and the next opening makes a new one with the
    // settings of that time.
    if (!FEditor) {
        FEditor = FNewEditor();
        FEditor->SetFont(settings->GetFont());
        FEditor->SetColor(settings->GetActualColor());
        FEditor->SetFlat(FGrid->GetFlat());
    }
    // Must run while FEditColumn still names the old column, because HideFilterEditor applies the
    // text to the column in that field.
    if (FEditing && FEditColumn != DataCol)
        HideFilterEditor();
    // Both fields have to be set before the position update below: UpdateFilterEditPosition stops
    // the editing when FEditing is false and takes its column from FEditColumn.
    FEditColumn = DataCol;
    FEditing = true;
    FGrid->HideEditor();
    // The row panel is one grid cell: its own scrolling shows the column.
    if (FGrid->IsRowPanelActive())
        FGrid->Private().RowPanelView->MakeColumnVisible(FGrid->GetColumns()->GetColumn(DataCol));
    else
        FGrid->ScrollCellIntoView(TGridCoord{FGrid->DataToRawColumn(DataCol), FGrid->GetTitleRowCount()}, true, false);
    FGrid->InvalidateRow(FGrid->GetTitleRowCount());
    // True asks for a reload, so the column's expression is loaded and selected, not just the
    // editor moved.
    FGrid->UpdateFilterEditPosition(true);
}

// Ends the editing and applies the text through HideFilterEditor. Nothing happens before the first
// editor exists or while the filter settings are being updated.
void TDBGridFilterRowViewQz::StopFilterEdit()
{
    if (!FEditor || FGrid->GetSTFilter()->IsUpdating())
        return;
    // Kept for the guard: FEditColumn goes back to -1 in either case, but the rows are repainted
    // only if editing was really under way.
    const bool wasEditing = FEditing;
    {
        // A rejected text still ends the editing.
        const auto stopped = qScopeGuard([&] {
            FEditColumn = -1;
            if (!wasEditing)
                return;
            FEditing = false;
            FGrid->InvalidateRow(FGrid->GetTitleRowCount());
            FGrid->InvalidateRow(FGrid->GetRow());
        });
        // Reads FEditColumn to apply the text, which is why the reset to -1 waits in the guard
        // until this call has returned or thrown.
        HideFilterEditor();
    }
    // Brings back the cell editor that ShowFilterEdit hid. An exception from a rejected text skips
    // this step and goes on to the caller.
    if (FGrid->GetOptions().Contains(dgAlwaysShowEditor))
        FGrid->ShowEditor();
}

// Takes the editor off the screen and writes its text to the filter of FEditColumn. FEditing is
// left alone, so the editor can come back on the same column while editing is merely suspended.
void TDBGridFilterRowViewQz::HideFilterEditor()
{
    if (!FEditor)
        return;
    // Hidden, the editor's text is no column's filter until it is loaded
    // again.
    const auto unbound = qScopeGuard([this] { FTextColumn = nullptr; });
    // An editor already invisible applies no text, yet the guard still unbinds it from its column.
    if (!FEditor->GetVisible())
        return;
    // The grid takes the focus while the editor is still visible, so that hiding a focused window
    // does not leave the choice of the next focus to the system.
    if (FEditor->Focused() && FGrid->CanFocus())
        FGrid->SetFocus();
    FEditor->SetVisible(false);
    FGrid->InvalidateRow(FGrid->GetTitleRowCount());
    // During destruction the text is dropped instead of applied. Otherwise the write happens
    // before the guard clears FTextColumn, which ApplyFilterEditorText needs in order to accept
    // the column.
    if (!FGrid->GetComponentState().Contains(csDestroying))
        FGrid->ApplyFilterEditorText(FEditColumn);
}

// With a selection in the grid and dghClearSelection set, the editor counts as inactive although
// FEditing stays true. UpdateFilterEditPosition then hides it without ending the editing.
bool TDBGridFilterRowViewQz::IsFilterEditorActive()
{
    return FEditing &&
           !(FGrid->GetSelectionType() != gstNon && FGrid->GetOptionsQz().Contains(dghClearSelection));
}

// Gives the editor's place in grid coordinates and needs FEditColumn to be a valid index. The
// filter row follows the title rows, so with one title row, at index 0, the filter row is 1.
TRect TDBGridFilterRowViewQz::FilterEditorRect()
{
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    TColumnQz* column = columns->GetColumn(FEditColumn);
    const Integer filterRow = FGrid->GetTitleRowCount();
    TRect rect;
    if (FGrid->IsRowPanelActive()) {
        // The column's place in the filter row's panel, where the panel
        // is painted: moved by its sideways scrolling.
        rect = FGrid->Private().RowPanelView->RowPanelDataCellRect(column, filterRow);
    } else {
        FGrid->GetCellRect(FGrid->DataToRawColumn(FEditColumn), filterRow, rect);
        Integer firstVisible = 0;
        // Skips hidden columns at the left. If none is visible, firstVisible ends at the column
        // count and matches no column.
        while (firstVisible < columns->GetCount() && !columns->GetColumn(firstVisible)->GetVisible())
            ++firstVisible;
        // The first visible column's filter cell also covers the space of the grouping indent and
        // the detail panel to its left. With the detail panel alone, a cell starting at 50 gives
        // 32, and the final step of one pixel makes it 33.
        if (FEditColumn == firstVisible) {
            if (FGrid->IsGroupingActive())
                rect.Left -= FGrid->GetGroupingIndent();
            if (FGrid->IsRowDetailPanelActive())
                rect.Left -= 18;
        }
    }
    rect.Left += 1;
    return rect;
}

// Brings the editor in line with the grid's present state: it stops, hides or places it. Reload
// also takes the focus and loads the column's text again; without it a text being typed is kept.
void TDBGridFilterRowViewQz::UpdateFilterEditPosition(bool Reload)
{
    TSTDBGridQzFilter* settings = FGrid->GetSTFilter();
    if (!FEditor || settings->IsUpdating())
        return;
    // Any one of these conditions means there is no filter cell left to edit, so the editing ends
    // altogether instead of being suspended.
    if (!settings->GetVisible() || settings->GetLocation() != stflUnderTitleFilterQz ||
        !FGrid->IsFilterCellEditable(FEditColumn) || !FEditing) {
        StopFilterEdit();
        return;
    }
    const TRect rect = FilterEditorRect();
    // While an item of the filter list is carrying out its action, the editor is only moved.
    // Hiding or reloading it here would apply or replace its text in the middle of that action.
    if (FGrid->GetColumns()->GetColumn(FEditColumn)->GetSTFilter()->GetItemActionRunning()) {
        FEditor->SetBoundsRect(rect);
        return;
    }
    // Hiding applies the text but leaves FEditing and FEditColumn set, so a later update can show
    // the editor again on the same column.
    if (!IsFilterEditorActive()) {
        HideFilterEditor();
        return;
    }
    // A column scrolled out of view has an empty rectangle. The editor is then made invisible
    // directly, not through HideFilterEditor, so its text stays bound to the column and is there
    // when the column scrolls back.
    FEditor->SetVisible(!IsRectEmpty(rect));
    if (Reload) {
        // The editor has no area while it takes the focus and its new text; the real bounds follow
        // at the end.
        FEditor->SetBoundsRect(TRect());
        // During the grid's search the focus stays where it is, so typing is not diverted into the
        // filter cell.
        if (FGrid->HandleAllocated() && !FGrid->GetSearchingState() && FEditor->CanFocus())
            FEditor->SetFocus();
        LoadFilterEditorValue(FEditColumn);
        // With everything selected, the first character typed replaces the old expression.
        FEditor->SelectAll();
    } else if (!TextColumn(FEditColumn)) {
        // The editor shows no other column's text than its own.
        LoadFilterEditorValue(FEditColumn);
    }
    FEditor->SetBoundsRect(rect);
}

// Prepares the shared editor for one column: handlers, value, expression text and size of the
// list. DataCol must be a valid index.
void TDBGridFilterRowViewQz::LoadFilterEditorValue(Integer DataCol)
{
    // A list being filled keeps its lines: a fill handler may reach here.
    if (FFillingList)
        return;
    TSTColumnFilterQz* filter = FGrid->GetColumns()->GetColumn(DataCol)->GetSTFilter();
    TInplaceFilterEditQz* editor = FEditor;
    // Makes FilterEditorTextChanged ignore the changes caused by the loading itself. The guard
    // resets the flag on an exception too, or later typing would go unnoticed.
    FLoading = true;
    const auto loaded = qScopeGuard([this] { FLoading = false; });
    // The lines of the previous column go now; FilterEditDropDown fills in the new ones when the
    // list is opened.
    editor->GetItems()->Clear();
    // The handlers capture the view, not the column, and look up FEditColumn when they run.
    editor->CloseUpHook = [this](TObject*, bool& Accept) { FilterEditCloseUp(Accept); };
    editor->OnDropDown = [this](TObject*) { FilterEditDropDown(); };
    editor->OnButtonClick = nullptr;
    editor->GetEditButton()->SetVisible(true);
    TDropDownBoxQz* box = editor->GetDropDownBox();
    box->SetSizable(true);
    // No key value of the column edited before stays behind.
    editor->SetValue(Null());
    if (!filter->GetKeyFieldName().isEmpty())
        editor->SetValue(filter->GetKeyValue());
    // Set after the key value, so the editor ends up showing the expression.
    editor->SetText(filter->GetExpressionText());
    // From here on the text belongs to this column, and TextColumn lets it be written back there.
    FTextColumn = FGrid->GetColumns()->GetColumn(DataCol);
    // FilterEditCloseUp stores the size the user gave the list. A stored width or row count of 0
    // means there is none yet, and the list gets a width of 100 and 17 rows.
    box->SetWidth(filter->GetDropDownWidth() > 0 ? filter->GetDropDownWidth() : 100);
    box->SetRows(filter->GetDropDownRows() > 0 ? filter->GetDropDownRows() : 17);
}

// Writes the editor's text to the column's filter, provided the text was loaded for this very
// column and the column has a field name. An expression that does not read may raise an exception,
// which callers have to expect.
void TDBGridFilterRowViewQz::ApplyFilterEditorText(Integer DataCol)
{
    TColumnQz* column = TextColumn(DataCol);
    if (FEditor && column && !column->GetFieldName().isEmpty())
        column->GetSTFilter()->SetExpressionText(FEditor->GetText());
}

// Applies what is in a visible editor without closing it. A hidden one is left out, since
// HideFilterEditor has dealt with its text.
void TDBGridFilterRowViewQz::ApplyPendingFilterText()
{
    if (FEditing && FEditor && FEditor->GetVisible())
        ApplyFilterEditorText(FEditColumn);
}

// Returns the column at DataCol if the editor's text is its own, else null; an index out of range
// also gives null. Comparing column objects and not indexes matters when columns are moved: the
// same index may then name another column, which must not receive this text.
TColumnQz* TDBGridFilterRowViewQz::TextColumn(Integer DataCol) const
{
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    if (DataCol < 0 || DataCol >= columns->GetCount())
        return nullptr;
    TColumnQz* column = columns->GetColumn(DataCol);
    return column == FTextColumn.Get() ? column : nullptr;
}

// Opens the editor on the neighbouring editable column, or with ToEnd on the last (Forward) or
// first one.
void TDBGridFilterRowViewQz::MoveFilterEditor(bool Forward, bool ToEnd)
{
    const Integer count = FGrid->GetColumns()->GetCount();
    if (count == 0)
        return;
    const Integer step = Forward ? 1 : -1;
    Integer start = FEditColumn;
    Integer index = 0;
    if (ToEnd) {
        start = -1;
        index = Forward ? count - 1 : 0;
    } else {
        // Wraps at the ends: with 4 columns, forward from 3 gives (3 + 1 + 4) % 4 = 0, and
        // backward from 0 gives (0 - 1 + 4) % 4 = 3. Adding count keeps the left side of % from
        // going negative.
        index = (FEditColumn + step + count) % count;
    }
    // The search starts at the wanted end and runs inwards. With 5 columns, Forward begins at 4
    // and, if that cell is not editable, tries 3 next.
    if (ToEnd) {
        // Towards the near end, from the far one.
        for (; index >= 0 && index < count; index -= step)
            if (FGrid->IsFilterCellEditable(index)) {
                ShowFilterEdit(index);
                return;
            }
        return;
    }
    // Reaching start again ends the search. After a wrap from column 3 to 0, it tries 0, 1 and 2
    // and stops before 3, so the present column is not reopened.
    for (; index >= 0 && index < count && index != start; index += step)
        if (FGrid->IsFilterCellEditable(index)) {
            ShowFilterEdit(index);
            return;
        }
}

// Returns false when the editor is not on this column, which tells the caller that the text was
// not shown.
bool TDBGridFilterRowViewQz::ShowFilterEditorText(Integer DataCol, const String& Text)
{
    if (!FGrid->IsFilterEditing() || FEditColumn != DataCol)
        return false;
    FEditor->SetText(Text);
    return true;
}

// The pointer is cleared before the editor's destructor runs, so code reached during the
// destruction finds no editor instead of a half destroyed one. The press being followed ends with
// it.
void TDBGridFilterRowViewQz::FreeFilterEditor()
{
    FPressFollowing = false;
    delete std::exchange(FEditor, nullptr);
}

// ---------------------------------------------------------------------------
// Keys

bool TDBGridFilterRowViewQz::OpenFilterRowByKey(TShiftState Shift)
{
    TSTDBGridQzFilter* settings = FGrid->GetSTFilter();
    TAxisGridDataLinkQz* link = FGrid->GetDataLink();
    if (!settings->GetVisible() || settings->GetLocation() != stflUnderTitleFilterQz || !link->GetActive())
        return false;
    TDataSet* dataSet = link->GetDataSet();
    // Without Ctrl the key leads into the filter row from the top record alone. At record 2, and
    // not at the beginning of the data, the result is false and the key remains the caller's to
    // handle.
    if (!Shift.Contains(ssCtrl) && !dataSet->GetBof() && dataSet->GetRecNo() > 1)
        return false;
    Integer column = FGrid->GetSelectedIndex();
    // With whole rows selected, the selected column is not used as the place to edit. The search
    // starts from the column edited, or from 0 when FEditColumn is -1.
    if (FGrid->GetOptions().Contains(dgRowSelect)) {
        column = std::max(FEditColumn, Integer(0));
        const Integer leftCol = FGrid->GetLeftCol();
        const Integer firstVisible = FGrid->RawToDataColumn(std::max(leftCol, FGrid->GetIndicatorColCount()));
        const Integer lastVisible = FGrid->RawToDataColumn(leftCol + FGrid->GetVisibleColCount() - 1);
        // A column outside the visible range is replaced by the leftmost visible one, which avoids
        // a sideways jump. The search for an editable cell then goes right from there.
        if (column < firstVisible || column > lastVisible)
            column = firstVisible;
        while (column < FGrid->GetColumns()->GetCount() && !FGrid->IsFilterCellEditable(column))
            ++column;
    }
    ShowFilterEdit(column);
    // True means the key was used here, whether or not ShowFilterEdit accepted the column.
    return true;
}

// Handles keys from the view's own editor and ignores other controls. A Key set to 0 counts as
// used up.
void TDBGridFilterRowViewQz::FilterEditorKeyDown(TControl* Editor, Word& Key, TShiftState Shift)
{
    if (!Editor || Editor != FEditor)
        return;
    if (ToggleFilterListLine(Key, Shift)) {
        Key = 0;
        // The character message for the space still follows this key message, so the flag tells
        // FilterEditorKeyPress to swallow it. Otherwise a space would land in the text.
        FSpaceTaken = true;
        return;
    }
    // While the list is open, the arrows, Home, End and Enter are left to the list.
    if (!FEditor->GetDroppedDown())
        FilterEditorKey(Key, Shift);
}

void TDBGridFilterRowViewQz::FilterEditorKeyPress(TControl* Editor, Char& Key)
{
    if (!Editor || Editor != FEditor)
        return;
    // The flag is used up by the next character whatever it is, so a plain space typed later gets
    // into the text.
    const bool spaceTaken = std::exchange(FSpaceTaken, false);
    if (Key == Char(VK_TAB) || Key == Char(VK_RETURN) || (spaceTaken && Key == u' '))
        Key = Char();
}

// Hands typed characters to the editor, which must exist by then. They are posted, one message per
// UTF-16 unit, and so arrive in order once the current message has been handled.
void TDBGridFilterRowViewQz::PassCharsToFilterEditor(const String& Text)
{
    FGrid->UpdateFilterEditPosition();
    for (QChar c : Text)
        PostMessage(FEditor->GetHandle(), WM_CHAR, c.unicode(), 0);
}

// When the focus comes from the editor itself it is not sent back, since the user could then not
// leave the editor for the grid.
void TDBGridFilterRowViewQz::PassFocusToFilterEditor(HWND From)
{
    if (FEditing && FEditor && FEditor->HandleAllocated() && From != FEditor->GetHandle() &&
        FEditor->GetVisible() && FEditor->CanFocus())
        FEditor->SetFocus();
}

// Copies the text into the column's filter as it is typed. Sender is checked so that changes in
// other windows do not count.
void TDBGridFilterRowViewQz::FilterEditorTextChanged(HWND Sender)
{
    if (FLoading || !FEditing || !FEditor || !FEditor->HandleAllocated() || Sender != FEditor->GetHandle() ||
        FEditColumn < 0 || FEditColumn >= FGrid->GetColumns()->GetCount())
        return;
    // A text equal to the filter's expression is no change and is not parsed again.
    if (FEditor->GetText() == FGrid->GetColumns()->GetColumn(FEditColumn)->GetSTFilter()->GetExpressionText())
        return;
    // A text half typed need not read yet: the filter keeps its last
    // expression, and applying the filter reports the text that is wrong.
    try {
        ApplyFilterEditorText(FEditColumn);
    } catch (const Exception&) {
    }
}

// Sends the wheel to the open list first, then to the active editor. The result is false when
// neither can take it, and the grid then scrolls as usual.
bool TDBGridFilterRowViewQz::PassWheelToFilterEditor(TMessage& Message)
{
    if (FPassingWheel || !FEditor)
        return false;
    TWinControl* target = nullptr;
    if (FEditor->GetDroppedDown() && FEditor->GetListBox())
        target = FEditor->GetListBox();
    else if (IsFilterEditorActive() && FEditor->GetVisible())
        target = FEditor;
    if (!target)
        return false;
    // A control that does not use the wheel may pass the message to its parent, which would bring
    // it back here. The flag ends that loop, and the guard resets it on an exception too.
    FPassingWheel = true;
    const auto done = qScopeGuard([this] { FPassingWheel = false; });
    target->WndProc(Message);
    return true;
}

// Ctrl+Space on a value line of the dropped-down list toggles it, keeping
// the other values from then on; on a command line it closes nothing.
bool TDBGridFilterRowViewQz::ToggleFilterListLine(Word Key, TShiftState Shift)
{
    // The shift state must be Ctrl alone, so Ctrl+Shift+Space is not taken.
    if (Key != VK_SPACE || Shift != TShiftState{ssCtrl} || !FEditor->GetDroppedDown())
        return false;
    TCustomListboxQz* list = FEditor->GetListBox();
    const Integer index = list->GetItemIndex();
    auto* item = dynamic_cast<TPopupListboxItemQz*>(list->ItemObject(index));
    if (!item)
        return false;
    if (item->CloseOnExecute(list, index)) {
        FGrid->CloseFilterDropDown(false);
        return false;
    }
    TSTColumnFilterQz* filter = FGrid->GetColumns()->GetColumn(FEditColumn)->GetSTFilter();
    item->Execute(list, index, Point(-1, -1));
    filter->SetKeepOthers(true);
    // Puts the selection back on the toggled line, in case running the item moved it, so that
    // pressing the keys again undoes the toggle.
    list->SetItemIndex(index);
    return true;
}

namespace {

enum class TCaretEdge { Left, Right };

// The left edge: the caret at 0 with nothing or everything selected, or
// no caret to tell; the right edge likewise after the last character.
bool CaretAtEdge(TInplaceFilterEditQz* Editor, TCaretEdge Edge)
{
    Integer start = 0;
    Integer length = 0;
    if (!Editor->GetCaret(start, length))
        return Edge == TCaretEdge::Left;
    // For the text "abc", a caret at 3 without a selection is at the right edge, and all 3
    // characters selected count as both edges. A selection of just the first character is at
    // neither. In an empty text the caret is at both.
    const Integer textLength = Integer(Editor->GetText().length());
    if (start == 0 && length == textLength)
        return true;
    return length == 0 && start == (Edge == TCaretEdge::Left ? 0 : textLength);
}

} // namespace

// Moves between filter cells and back to the data. The arrows, Home and End work inside the text
// first and leave the cell when the caret is already at that edge; Ctrl skips the caret test.
void TDBGridFilterRowViewQz::FilterEditorKey(Word& Key, TShiftState Shift)
{
    TInplaceFilterEditQz* editor = FEditor;
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool plain = !Shift.Contains(ssShift) && !ctrl && !Shift.Contains(ssAlt);
    switch (Key) {
    case VK_RETURN:
        FGrid->ApplyFilter();
        Key = 0;
        break;
    case VK_TAB:
        // Tab changes the column where the grid's dgTabs option allows it, and Shift+Tab goes
        // backwards. FilterEditorKeyPress drops the tab character in either case.
        if (FGrid->GetOptions().Contains(dgTabs))
            MoveFilterEditor(!Shift.Contains(ssShift), false);
        break;
    case VK_END:
        // In the middle of a text, End takes the caret to the end of the text; pressed again
        // there, it goes to the last editable column.
        if (ctrl || CaretAtEdge(editor, TCaretEdge::Right))
            MoveFilterEditor(true, true);
        break;
    case VK_HOME:
        if (ctrl || CaretAtEdge(editor, TCaretEdge::Left))
            MoveFilterEditor(false, true);
        break;
    case VK_LEFT:
        // Ctrl+Left goes to the first editable column at once, while a plain Left at the left edge
        // goes one column back.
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
        if (plain)
            Key = 0;
        break;
    case VK_DOWN: {
        TAxisGridDataLinkQz* link = FGrid->GetDataLink();
        // Down alone or with Ctrl alone leaves the filter row, provided there is an active data
        // set to go to.
        if ((!plain && Shift != TShiftState{ssCtrl}) || !link->GetActive())
            break;
        // Saved because StopFilterEdit resets FEditColumn to -1.
        const Integer column = FEditColumn;
        StopFilterEdit();
        FGrid->SetSelectedIndex(column);
        // Plain Down lands on the first record shown: with the current record at position 4 of
        // those on screen, the move is by -4. Ctrl+Down stays on the current record.
        if (plain)
            FGrid->DataMoveBy(-link->GetActiveRecord());
        Key = 0;
        break;
    }
    case VK_F2:
        // F2 drops the selection and puts the caret at the end, so typing adds to the expression
        // instead of replacing it.
        editor->SetSelStart(Integer(editor->GetText().length()));
        editor->SetSelLength(0);
        Key = 0;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// The editor's list

void TDBGridFilterRowViewQz::FilterEditDropDown()
{
    // Fills the list when it opens, so its values are those of the moment and not of the time the
    // editor was loaded.
    TSTColumnFilterQz* filter = FGrid->GetColumns()->GetColumn(FEditColumn)->GetSTFilter();
    TStrings* items = FEditor->GetItems();
    TDropDownBoxQz* box = FEditor->GetDropDownBox();
    Integer width = box->GetWidth();
    items->BeginUpdate();
    // Filling can run a handler that ends up in LoadFilterEditorValue, which would clear the lines
    // just added; the flag makes it return at once. The guard also pairs EndUpdate with
    // BeginUpdate if the filling throws.
    FFillingList = true;
    {
        const auto filled = qScopeGuard([this, items] {
            FFillingList = false;
            items->EndUpdate();
        });
        items->Clear();
        FGrid->FillSTFilterList(filter, items, width);
    }
    // The width started as the box's present one; whatever the filling left in it is taken over.
    box->SetWidth(width);
    // Has to follow the filling, because the check states are worked out for the lines now in the
    // list.
    filter->GetCheckedStates(items, filter->CheckStates());
}

void TDBGridFilterRowViewQz::FilterEditCloseUp(bool& Accept)
{
    // The columns may have changed while the list was open; with no column for FEditColumn there
    // is no filter to update.
    if (FEditColumn < 0 || FEditColumn >= FGrid->GetColumns()->GetCount())
        return;
    TSTColumnFilterQz* filter = FGrid->GetColumns()->GetColumn(FEditColumn)->GetSTFilter();
    TCustomListboxQz* list = FEditor->GetListBox();
    filter->SetMouseDownRow(-1);
    // Remembers the size of the list for the next LoadFilterEditorValue, also when the list was
    // closed without a choice.
    if (FEditor->GetVisible()) {
        filter->SetDropDownWidth(list->GetWidth());
        if (auto* popup = dynamic_cast<TPopupListboxQz*>(list))
            filter->SetDropDownRows(popup->GetVisibleRowCount());
    }
    if (!Accept)
        return;
    const Integer index = list->GetItemIndex();
    if (TCustomListboxItemQz* item = index >= 0 ? list->ItemObject(index) : nullptr) {
        // The item carries out the choice itself, so Accept is turned off to keep the editor from
        // also taking the line as its value.
        Accept = false;
        item->Execute(list, index, Point(-1, -1));
    }
    // Ends the keeping of other values that Ctrl+Space began in ToggleFilterListLine.
    filter->SetKeepOthers(false);
    TDBGridQzCenter* centre = FGrid->GetDBGridCenter();
    // Accept is false by now if an item was run, so this applies the filter for an accepted line
    // without an item object.
    if (Accept && centre && centre->CloseUpAppliesFilter())
        FGrid->ApplyFilter();
}

// ---------------------------------------------------------------------------
// Presses and painting

bool TDBGridFilterRowViewQz::FilterRowPress(TMessage& Message)
{
    // Opens the editor under a mouse press in the filter row and passes the press on to it. True
    // means the message was used; in design mode and outside the filter row it stays with the
    // grid.
    if (FGrid->GetComponentState().Contains(csDesigning) || !FGrid->IsFilterRowUnderTitles())
        return false;
    const TSmallPoint p = LParamToSmallPoint(Message.LParam);
    const TGridCoord cell = FGrid->MouseCoord(p.x, p.y);
    if (cell.Col < FGrid->GetIndicatorColCount() || cell.Row < 0)
        return false;
    Integer dataCol = 0, dataRow = 0;
    // Kind 1 marks a filter cell, the same kind that PaintFilterCell passes on for its colours.
    if (FGrid->GetCellType(cell.Col, cell.Row, dataCol, dataRow).Kind != 1)
        return false;
    // In the row panel one grid cell holds several columns, so the column has to be found from the
    // mouse position.
    if (FGrid->IsRowPanelActive())
        dataCol = PanelFilterColumnAt(Point(p.x, p.y), cell.Row);
    if (dataCol < 0 || !FGrid->IsFilterCellEditable(dataCol))
        return false;
    // Comes before the opening: with dghClearSelection set, a remaining selection makes the editor
    // inactive, and UpdateFilterEditPosition would hide it at once.
    FGrid->CheckClearSelection();
    ShowFilterEdit(dataCol);
    if (Message.Msg == WM_LBUTTONDOWN && FEditor && FEditor->GetVisible()) {
        // The press goes on to the editor's child window under it (its
        // buttons), else to the editor.
        const TPoint screen = FGrid->ClientToScreen(Point(p.x, p.y));
        TWinControl* target = dynamic_cast<TWinControl*>(FEditor->ControlAtPos(FEditor->ScreenToClient(screen), false));
        if (!target)
            target = FEditor;
        const TPoint at = target->ScreenToClient(screen);
        target->Perform(WM_LBUTTONDOWN, Message.WParam, PointToLParam(at.X, at.Y));
        // If the press made some control capture the mouse, FollowFilterRowPress has to carry the
        // messages that follow to it.
        FPressFollowing = GetCaptureControl() != nullptr;
    }
    FLastClickTime = GetMessageTime();
    FLastClickPos = Point(p.x, p.y);
    return true;
}

// A panel cell of the filter row is where its column's editor opens.
Integer TDBGridFilterRowViewQz::PanelFilterColumnAt(const TPoint& Point, Integer Row)
{
    TDBGridColumnsQz* columns = FGrid->GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i) {
        TColumnQz* column = columns->GetColumn(i);
        if (column->GetVisible() && PtInRect(FGrid->Private().RowPanelView->RowPanelDataCellRect(column, Row), Point))
            return i;
    }
    // The press fell between the columns or outside them; FilterRowPress turns a negative index
    // away.
    return -1;
}

// The window holding the mouse (a windowless holder's parent) gets what the
// grid's window receives, as the window system would send it there.
bool TDBGridFilterRowViewQz::FollowFilterRowPress(TMessage& Message)
{
    if (!FPressFollowing)
        return false;
    // The release ends the following but is still delivered below, since the holder needs it to
    // finish its press.
    if (Message.Msg == WM_LBUTTONUP)
        FPressFollowing = false;
    TControl* capture = GetCaptureControl();
    TWinControl* holder = dynamic_cast<TWinControl*>(capture);
    if (!holder && capture)
        holder = capture->GetParent();
    // Nobody holds the mouse any more, or the grid itself does: the message goes back to the
    // grid's own handling.
    if (!holder || holder == FGrid) {
        FPressFollowing = false;
        return false;
    }
    // The message carries the grid's client coordinates, so the point goes by way of the screen
    // into those of the holder.
    const TSmallPoint p = LParamToSmallPoint(Message.LParam);
    const TPoint at = holder->ScreenToClient(FGrid->ClientToScreen(Point(p.x, p.y)));
    Message.Result = holder->Perform(Message.Msg, Message.WParam, PointToLParam(at.X, at.Y));
    return true;
}

// Paints the filter text and the drop-down button of one cell. The result, also given in
// ColorsChanged, tells whether GetCellDrawColors changed the colours.
bool TDBGridFilterRowViewQz::PaintFilterCell(Integer ACol, Integer ARow, bool& ColorsChanged, TGridDrawState State,
                                             const TRect& Rect, Integer DataCol)
{
    TCanvas* canvas = FGrid->GetCanvas();
    TSTDBGridQzFilter* settings = FGrid->GetSTFilter();
    TColumnQz* column = FGrid->GetColumns()->GetColumn(DataCol);
    const bool flat = FGrid->GetFlat();
    canvas->GetPen()->SetColor(clBlack);
    TRect text = Rect;
    const Integer buttonWidth = flat ? FlatButtonWidth(GetSystemMetrics(SM_CXVSCROLL), true)
                                     : GetSystemMetrics(SM_CXVSCROLL);
    // Every column filter offers its list of commands and values.
    const bool hasList = column->GetSTFilter()->HasDropDownButton();
    const Integer separator = flat && hasList ? 1 : 0;
    // Example: a flat cell from 0 to 100 with a button 17 wide has a separator of 1, so the text
    // ends at 82, the separator takes 82 to 83 and the button 83 to 100.
    if (hasList)
        text.Right -= buttonWidth + separator;
    canvas->GetFont()->Assign(settings->GetFont());
    TColor color = settings->GetActualColor();
    const TGridCellTypeQz filterKind{1, 1};
    ColorsChanged = FGrid->GetCellDrawColors(ACol, ARow, canvas->GetFont(), color,
                                             FGrid->IsGridCellSelected(ACol, ARow, String(), DataCol), State,
                                             filterKind, 0, DataCol);
    canvas->GetBrush()->SetColor(color);
    // In a column too narrow for both, the button is still drawn and the text is left out.
    if (!IsRectEmpty(text))
        WriteCellText(canvas, text, true, 2, 2, FGrid->GetColumnFilterText(DataCol), taLeftJustify,
                      column->GetLayout(), false, false, 0, 0, false, true);
    if (!hasList)
        return ColorsChanged;
    canvas->GetPen()->SetColor(color);
    if (separator > 0)
        canvas->FillRect(TRect{text.Right, Rect.Top, text.Right + 1, Rect.Bottom});
    // The button is as high as the settings say but stays inside the cell. In a cell 40 high with
    // a button height of 20, the lower 20 are filled with the cell's colour at the end.
    TRect button{text.Right + separator, Rect.Top, text.Right + separator + buttonWidth,
                 std::min(Rect.Top + settings->GetButtonHeight(), Rect.Bottom)};
    if (flat && !ThemesEnabledQz())
        OffsetRect(button, -1, 0);
    // The button is faintest at 80 and stands out more under the mouse, at 30. While a filter cell
    // is edited, the buttons of the whole row go to 0, because IsFilterEditing asks about the grid
    // and not this column.
    Integer transparency = 80;
    if (FGrid->GetComponentState().Contains(csDesigning))
        transparency = 30;
    else if (FGrid->IsFilterEditing())
        transparency = 0;
    else if (State.Contains(gdHotTrack))
        transparency = 30;
    FGrid->DrawEditButton(column, canvas, -1, nullptr, transparency, nullptr, color, FGrid->GetDataLink()->GetActive(),
                          flat, State.Contains(gdHotTrack), false, Rect, button, ebsDropDownQz);
    if (button.Bottom < Rect.Bottom)
        canvas->FillRect(TRect{button.Left, button.Bottom, button.Right, Rect.Bottom});
    return ColorsChanged;
}

// ---------------------------------------------------------------------------
// The filter buttons in the titles

bool TDBGridFilterRowViewQz::IsTitleFilterButtonShown(TColumnQz* Column, Integer ACol, Integer ARow)
{
    TSTDBGridQzFilter* settings = FGrid->GetSTFilter();
    if (!settings->GetVisible() || settings->GetLocation() != stflInTitleFilterQz ||
        !Column->GetSTFilter()->GetVisible())
        return false;
    // In design mode the button shows whatever draw time is set, as no mouse movement brings it up
    // there.
    if (FGrid->GetComponentState().Contains(csDesigning))
        return true;
    // An open drop-down keeps the button it came from.
    const bool hotTrackAllowed = FGrid->IsHotTrackAllowed();
    switch (settings->GetFilterButtonDrawTime()) {
    case fbdtAlwaysQz: return true;
    case fbdtWhenCellHotQz: {
        const TGridCoord hot = FGrid->GetHotTrackCell();
        // The column's own cell: in the row panel the hot cell names the
        // column of the panel cell, not the panel's grid column ACol.
        return FDropDownColumn == Column ||
               (hotTrackAllowed && FGrid->RawToDataColumn(hot.Col) == Column->GetIndex() && hot.Row == ARow);
    }
    // An open form keeps the buttons of the whole title row, not just the button it came from.
    case fbdtWhenRowHotQz: return FDropDownShown || (hotTrackAllowed && FGrid->IsTitleRowHot());
    }
    return false;
}

TRect TDBGridFilterRowViewQz::TitleFilterButtonRect(const TRect& Content, bool Draw3D)
{
    Integer width = FGrid->GetFlat()
                        ? FlatButtonWidth(GetSystemMetrics(SM_CXVSCROLL), true) + (ThemesEnabledQz() ? 0 : 1)
                        : GetSystemMetrics(SM_CXVSCROLL);
    // The button takes at most half of the title: in a content 20 wide, a 17 wide button shrinks
    // to 10, leaving room for the text.
    width = std::min(width, Content.Width() / 2);
    TRect button{Content.Right - width, Content.Top, Content.Right, Content.Bottom};
    if (!Draw3D) {
        OffsetRect(button, -1, 0);
        InflateRect(button, 0, -1);
    }
    // A set size smaller than the rectangle centres the button: in a height of 30, a button of 16
    // moves down by 7. A size of 0, or one too large, leaves the full height.
    const Integer buttonHeight = FGrid->GetEditButtonWidth();
    if (buttonHeight > 0 && buttonHeight < button.Height()) {
        button.Top += (button.Height() - buttonHeight) / 2;
        button.Bottom = button.Top + buttonHeight;
    }
    return button;
}

void TDBGridFilterRowViewQz::PaintTitleFilterButton(TColumnQz* Column, const TRect& Content, TRect& Text,
                                                    const TDBGirdDrawTitleStateQz& State)
{
    const TRect button = TitleFilterButtonRect(Content, State.Draw3D);
    // Narrows the caller's text rectangle, so the title text is not painted under the button.
    Text.Right = button.Left;
    // The content is the title's own part: the mouse elsewhere in the cell
    // is over a parent level.
    const bool open = FDropDownColumn == Column;
    // The button of the open form is drawn hot and pressed, even with the mouse away from the
    // title.
    const bool hot = FGrid->IsMouseInRect(Content) || open;
    const bool overParent = FGrid->IsMouseInRect(FGrid->CellRect(FGrid->DataToRawColumn(Column->GetIndex()), 0));
    const bool faint = FGrid->GetComponentState().Contains(csDesigning) || overParent;
    // 0 over the title's own part or with its form open, 30 over the rest of the cell or in design
    // mode, else 80.
    const Integer transparency = hot ? 0 : (faint ? 30 : 80);
    TDBGridQzStyle* style = FGrid->GetStyle();
    const TEditButtonStyleQz buttonStyle = style ? style->GetInTitleFitlerButtonStyle() : ebsDropDownQz;
    const bool pressed = open || FGrid->Private().Mouse->GetHeldButton()->IsTitleFilterButtonPressed(Column);
    FGrid->DrawEditButton(Column, FGrid->GetCanvas(), -1, nullptr, transparency, nullptr, State.Color,
                          FGrid->GetDataLink()->GetActive(), FGrid->GetFlat(), hot, pressed, Content, button,
                          buttonStyle);
    FGrid->PaintTitleFilterArrow(button, pressed);
}

// ---------------------------------------------------------------------------
// The title filter form

void TDBGridFilterRowViewQz::ShowFilterDropDownForm(TColumnQz* Column, const TRect& Rect)
{
    // Without a sort level SortDropDownLevel returns false, and the sorting is left to its caller.
    ShowFilterDropDownForm(Column, Rect, nullptr);
}

// Sorts by the function given when the form was opened. The result is false if there was none or
// the form has closed.
bool TDBGridFilterRowViewQz::SortDropDownLevel(bool Descending)
{
    if (!FDropDownSortLevel)
        return false;
    FDropDownSortLevel(Descending);
    return true;
}

void TDBGridFilterRowViewQz::ShowFilterDropDownForm(TColumnQz* Column, const TRect& Rect,
                                                    std::function<void(bool Descending)> SortLevel)
{
    const HWND window = FGrid->GetHandle();
    TMsg closed;
    // FilterDropDownFormClosed posts this message. If it is still waiting, the press now handled
    // is the one that closed the form, so a press on the button of an open form closes it without
    // opening it again. The message is left in the queue.
    if (PeekMessage(closed, window, WM_USER, WM_USER, PM_NOREMOVE) && closed.wParam == WPARAM(window) &&
        closed.lParam == reinterpret_cast<LPARAM>(Column))
        return;
    // The form comes from a replaceable function; with none set, or none returned, nothing opens.
    IDBGridFilterDropDownFormQz* dropDown = DBGridQzFilterDropDownFormProc ? DBGridQzFilterDropDownFormProc() : nullptr;
    if (!dropDown)
        return;
    const TPoint topLeft = FGrid->ClientToScreen(Point(Rect.Left, Rect.Top));
    const TPoint bottomRight = FGrid->ClientToScreen(Point(Rect.Right, Rect.Bottom));
    const TRect screenRect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);

    TCustomDropDownFormQz* form = dropDown->GetForm();
    TSTColumnFilterQz* filter = Column->GetSTFilter();
    form->SetBiDiMode(FGrid->GetBiDiMode());
    dropDown->SetColumn(Column);
    dropDown->GetValues()->Clear();
    if (TDBGridQzCenter* centre = FGrid->GetDBGridCenter())
        centre->FillSTFilterListValues(FGrid, Column, dropDown->GetValues());
    // The check states are prepared once the values are in the list, and then filled from the
    // column's present filter.
    dropDown->PrepareCheckStates();
    filter->GetCheckedStates(dropDown->GetValues(), dropDown->CheckStates());

    // The call's system parameters name the grid and the button only; the
    // form learns its column from the bag and from the drop-down itself.
    FDropDownVars = std::make_unique<TDynVarsQz>(FGrid);
    FDropDownVars->AddDynVar(QStringLiteral("Column"), VarFromObject(Column));
    FDropDownParams = std::make_unique<TEditControlDropDownFormSysParams>();
    FDropDownParams->EditControl = FGrid;
    form->SetReadOnly(false);
    TDropDownFormCallParamsQz* formParams = filter->GetFormParams();
    // A stored size of 0 means that none has been saved, and the form keeps its own.
    if (formParams->GetSaveFormSize()) {
        if (formParams->GetFormWidth() > 0)
            form->SetWidth(formParams->GetFormWidth());
        if (formParams->GetFormHeight() > 0)
            form->SetHeight(formParams->GetFormHeight());
    }
    // Set before the form opens, since painting asks for this state and the closing handler clears
    // it again.
    FDropDownShown = true;
    FDropDownColumn = Column;
    FDropDownSortLevel = std::move(SortLevel);
    // Returns while the form is still open. The variables and parameters are passed as plain
    // pointers, so the members keep them alive until the form reports its closing.
    form->ExecuteNomodal(
        screenRect, [this](TCustomForm* Form, bool Accepted, TDropDownFormSysParams*, TDynVarsQz*) {
            FGrid->FilterDropDownFormClosed(Form, Accepted);
        },
        FDropDownParams.get(), FDropDownVars.get(), FGrid->UseRightToLeftAlignment() ? daRight : daLeft);
}

// Clears the state of the open form and, if the user accepted, turns the checked values into the
// column's filter.
void TDBGridFilterRowViewQz::FilterDropDownFormClosed(TCustomForm* Form, bool Accepted)
{
    // Copied first, as the member is cleared below, before the filter is set.
    TColumnQz* column = FDropDownColumn;
    // Leaves a trace of the closing in the message queue, which ShowFilterDropDownForm looks for
    // before it opens the form for the same column.
    PostMessage(FGrid->GetHandle(), WM_USER, WPARAM(FGrid->GetHandle()), reinterpret_cast<LPARAM>(column));
    FDropDownVars.reset();
    FDropDownParams.reset();
    // Cleared before the filter is applied, so painting during that time no longer sees an open
    // form, and an exception from applying leaves no stale state.
    FDropDownShown = false;
    FDropDownColumn = nullptr;
    FDropDownSortLevel = nullptr;
    auto* dropDown = dynamic_cast<IDBGridFilterDropDownFormQz*>(Form);
    // A cancelled form changes neither the filter nor the remembered size.
    if (Accepted && dropDown && column) {
        TSTColumnFilterQz* filter = column->GetSTFilter();
        TDropDownFormCallParamsQz* formParams = filter->GetFormParams();
        if (formParams->GetSaveFormSize()) {
            formParams->SetFormWidth(Form->GetWidth());
            formParams->SetFormHeight(Form->GetHeight());
        }
        filter->SetFilterFromCheckedValues(dropDown->GetValues(), dropDown->CheckStates());
        FGrid->ApplyFilter();
    }
    // Repaints in either case, so the button loses its pressed look after a cancel as well.
    FGrid->Invalidate();
}
