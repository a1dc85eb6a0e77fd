// The data grid's editors: showing, hiding and placing the in-place editor
// (in the row panel's cell of the selected column when the row panel is
// active), the filter-row editor and the keys the grid takes from it, and
// copying a value from the record above.
#include "DBGridQzGrid.h"

#include "DBGridQzFilter.h"
#include "DBGridQzFilterEdit.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// The in-place editor

void TCustomDBGridQz::ShowEditor()
{
    // StopFilterEdit hides the filter editor before it may call ShowEditor itself under
    // dgAlwaysShowEditor, so that nested call finds IsFilterEditing false and the two don't
    // recurse.
    if (IsFilterEditing())
        StopFilterEdit();
    TCustomDBAxisGridQz::ShowEditor();
}

void TCustomDBGridQz::HideEditor()
{
    TCustomDBAxisGridQz::HideEditor();
    if (!IsRowPanelActive())
        return;
    // Done while the row panel's editor column and row are about to be forgotten; -1 in both means
    // no panel cell is loaded, which UpdateEdit and UpdateText test for.
    InvalidateCell(GetCol(), GetRow());
    FRowPanelEditorColumn = -1;
    FRowPanelEditorRow = -1;
}

void TCustomDBGridQz::InvalidateEditor()
{
    // Forgetting the loaded cell makes the next UpdateEdit in row panel mode read the contents
    // again, even if the selection has not moved.
    FRowPanelEditorColumn = -1;
    FRowPanelEditorRow = -1;
    TCustomDBAxisGridQz::InvalidateEditor();
    if (IsFilterEditing())
        UpdateFilterEditPosition();
}

void TCustomDBGridQz::UpdateEditorMode()
{
    // The filter editor takes precedence over dgAlwaysShowEditor; StopFilterEdit brings the
    // in-place editor back afterwards.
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
    if (!IsRowPanelActive()) {
        TCustomDBAxisGridQz::UpdateEdit();
        return;
    }
    if (!CanEditShow()) {
        HideEdit();
        return;
    }
    // Contents are reloaded and selected only for a new editor or a changed column or row.
    // Otherwise the user's text and selection survive, and only the placing below is repeated.
    const bool created = CreateEditorIfNone();
    const Integer column = GetSelectedIndex();
    if (created || column != FRowPanelEditorColumn || GetRow() != FRowPanelEditorRow) {
        // An existing editor is hidden before the new cell is recorded, while the two fields still
        // name the cell its text belongs to.
        if (!created)
            HideEdit();
        FRowPanelEditorColumn = column;
        FRowPanelEditorRow = GetRow();
        GetInplaceEditor()->UpdateContents();
        GetInplaceEditor()->SelectAll();
    }
    PlaceRowPanelEditor();
}

// The selected column's panel cell moved onto the grid cell of the current
// row, mirrored inside it when reading right to left; the first visible
// column leaves room for the detail button.
void TCustomDBGridQz::PlaceRowPanelEditor()
{
    TColumnQz* column = SelectedColumn();
    if (!column)
        return;
    TRect rect = RowPanelDataCellRect(column, GetRow());
    const bool rightToLeft = UseRightToLeftAlignment();
    // Must come before Move, since it takes the detail button's room out of the rectangle the
    // editor is given.
    LeaveRowDetailButton(column, rect, rightToLeft);
    if (CanEditShow())
        GetInplaceEditor()->Move(rect);
}

void TCustomDBGridQz::UpdateText()
{
    // The text goes to the cell the editor was loaded for, not to the current selection, which may
    // already have moved on.
    if (IsRowPanelActive() && FRowPanelEditorColumn >= 0 && FRowPanelEditorRow >= 0 && GetInplaceEditor()) {
        SetEditText(DataToRawColumn(FRowPanelEditorColumn), FRowPanelEditorRow, GetInplaceEditor()->GetText());
        return;
    }
    TCustomDBAxisGridQz::UpdateText();
}

// ---------------------------------------------------------------------------
// The filter-row editor

TInplaceFilterEditQz::TInplaceFilterEditQz(TCustomDBGridQz* Grid) : TDBComboBoxQz(Grid), FGrid(Grid)
{
    // Visibility is what IsFilterEditing reads, so a newly made editor does not count as editing
    // until UpdateFilterEditPosition shows it.
    SetVisible(false);
    SetParent(Grid);
    SetInplaceEditHolder(Grid);
}

TInplaceFilterEditQz::~TInplaceFilterEditQz() { SetInplaceEditHolder(nullptr); }

// Returns false and leaves both arguments untouched while the caret is not known.
bool TInplaceFilterEditQz::GetCaret(Integer& SelStart, Integer& SelLength)
{
    if (!FCaretKnown)
        return false;
    SelStart = GetSelStart();
    SelLength = GetSelLength();
    return true;
}

bool TCustomDBGridQz::IsFilterEditing()
{
    // An editor hidden because its cell rectangle is empty counts as not editing too, though
    // FFilterEditColumn still holds its column.
    return FFilterEditor && FFilterEditor->GetVisible();
}

void TCustomDBGridQz::SetFilterEditing(bool Value)
{
    if (Value)
        ShowFilterEdit(GetSelectedIndex());
    else
        StopFilterEdit();
}

TInplaceFilterEditQz* TCustomDBGridQz::CreateFilterEditor()
{
    return new TInplaceFilterEditQz(this);
}

void TCustomDBGridQz::ShowFilterEdit(Integer DataCol)
{
    if (!IsFilterCellEditable(DataCol))
        return;
    if (!FFilterEditor) {
        FFilterEditor = CreateFilterEditor();
        FFilterEditor->SetFont(GetFont());
    }
    // The in-place editor goes first, and only once the column is known to be editable, so a
    // refused call changes nothing.
    HideEditor();
    // Set before UpdateFilterEditPosition, which takes the column from this field both to check it
    // and to find the cell.
    FFilterEditColumn = DataCol;
    FFilterEditor->SetText(GetColumnFilterText(DataCol));
    UpdateFilterEditPosition();
    // Focus is taken only from the grid itself. When the editor moves from one column to another
    // it already has the focus and keeps it.
    if (FFilterEditor->GetVisible() && Focused())
        FFilterEditor->SetFocus();
    FFilterEditor->SelectAll();
    InvalidateRow(GetTitleRowCount());
}

void TCustomDBGridQz::StopFilterEdit()
{
    if (!IsFilterEditing())
        return;
    // Read before hiding, because a hidden control no longer holds the focus; the grid takes it
    // back only if the editor had it.
    const bool hadFocus = FFilterEditor->Focused();
    FFilterEditor->SetVisible(false);
    FFilterEditColumn = -1;
    if (hadFocus && CanFocus())
        SetFocus();
    InvalidateRow(GetTitleRowCount());
    if (FOptions.Contains(dgAlwaysShowEditor))
        ShowEditor();
}

// Over the filter cell of its column, or hidden when that cell cannot be
// edited any more.
void TCustomDBGridQz::UpdateFilterEditPosition()
{
    // During a BeginUpdate/EndUpdate pair on the filter settings the editor is neither moved nor
    // closed.
    if (!FFilterEditor || FSTFilter->IsUpdating())
        return;
    if (!IsFilterCellEditable(FFilterEditColumn)) {
        StopFilterEdit();
        return;
    }
    TRect rect;
    GetCellRect(DataToRawColumn(FFilterEditColumn), GetTitleRowCount(), rect);
    FFilterEditor->SetBoundsRect(rect);
    // An empty rectangle, meaning the cell has no area on screen, hides the editor without ending
    // the edit through StopFilterEdit.
    FFilterEditor->SetVisible(!IsRectEmpty(rect));
}

// The next filter-editable column from the editor's own in the direction
// asked for, wrapping round; ToEnd searches from beyond the far end back.
void TCustomDBGridQz::MoveFilterEditor(bool Forward, bool ToEnd)
{
    const Integer count = GetColumns()->GetCount();
    // Also keeps the remainder below from dividing by zero.
    if (count == 0)
        return;
    const Integer step = Forward ? 1 : -1;
    Integer start = FFilterEditColumn;
    Integer index = 0;
    if (ToEnd) {
        start = -1;
        // With five columns, Forward starts at 4 and walks down to 0, finding the last editable
        // column; backward starts at 0 and walks up, finding the first.
        index = Forward ? count - 1 : 0;
    } else {
        // Adding count keeps the remainder from going negative: with five columns, a step back
        // from 0 gives (0 - 1 + 5) % 5 = 4, and a step forward from 4 gives 10 % 5 = 0.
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

// For the text "abc", start 0 with length 3 is at both edges, start 3 with length 0 only at the
// right, and start 1 with length 1 at neither. An empty text is at both edges. An unknown caret
// counts as left only.
bool CaretAtEdge(TInplaceFilterEditQz* Editor, TCaretEdge Edge)
{
    Integer start = 0;
    Integer length = 0;
    if (!Editor->GetCaret(start, length))
        return Edge == TCaretEdge::Left;
    const Integer textLength = Integer(Editor->GetText().length());
    if (start == 0 && length == textLength)
        return true;
    return length == 0 && start == (Edge == TCaretEdge::Left ? 0 : textLength);
}

} // namespace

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
    // Tab is handled on key down, where it can move the editor, so its character is dropped here
    // and does not reach the filter text.
    if (Editor && Editor == FFilterEditor && Key == Char(VK_TAB))
        Key = Char();
}

void TCustomDBGridQz::InplaceEditKeyDown(TControl* Editor, Word& Key, TShiftState Shift)
{
    TCustomDBAxisGridQz::InplaceEditKeyDown(Key, Shift);
    // The base class has seen the key as pressed. From here on Left and Right are swapped, so
    // FilterEditorKey can treat Left as the previous column and Right as the next.
    if (UseRightToLeftAlignment()) {
        if (Key == VK_LEFT)
            Key = VK_RIGHT;
        else if (Key == VK_RIGHT)
            Key = VK_LEFT;
    }
    // An open drop-down list keeps the keys for itself, so arrows move in the list and not between
    // columns.
    if (!Editor || Editor != FFilterEditor || FFilterEditor->GetDroppedDown())
        return;
    FilterEditorKey(Key, Shift);
}

// The filter row's navigation keys.
void TCustomDBGridQz::FilterEditorKey(Word& Key, TShiftState Shift)
{
    TInplaceFilterEditQz* editor = FFilterEditor;
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool plain = !Shift.Contains(ssShift) && !ctrl && !Shift.Contains(ssAlt);
    switch (Key) {
    case VK_TAB:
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
        // Ctrl goes straight to the first editable column; without it the key moves the caret
        // through the text and changes column only at the left edge.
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
        TAxisGridDataLinkQz* link = GetDataLink();
        // Only Down alone or with Ctrl leaves the filter row, and only while the data link is
        // active.
        if ((!plain && Shift != TShiftState{ssCtrl}) || !link->GetActive())
            break;
        // Saved first, because StopFilterEdit resets FFilterEditColumn to -1.
        const Integer column = FFilterEditColumn;
        StopFilterEdit();
        SetSelectedIndex(column);
        // Plain Down also goes to the first record of the link's window: with active record 3 it
        // moves by -3. Ctrl+Down keeps the current record.
        if (plain)
            DataMoveBy(-link->GetActiveRecord());
        Key = 0;
        break;
    }
    case VK_F2:
        // Puts the caret after the last character and drops the selection ShowFilterEdit made, so
        // typing adds to the filter instead of replacing it.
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
    Integer row = link->GetActiveRecord();
    // The index must be in the numbering SelectDrawRecord works with: the link's buffer by
    // default, the memory table's records when supported, or the data rows below the top offset
    // when grouping.
    if (MemTableSupported())
        row = IsGroupingActive() ? GetRow() - GetTopDataOffset() : GetMemTable()->GetCurrentRecordIndex();
    TField* field = column->GetField();
    TDBLookupDataQz* lookup = column->GetLookupData();
    // Row 0 has no record above it. Without an active lookup a field is required, which is why the
    // value can be read from field below without another check.
    if (row <= 0 || (!field && !lookup->GetLookupActive()) || !column->CanModify(false))
        return;
    Variant value;
    String text;
    // The data set is placed on the record above only for reading. The guard restores it at the
    // end of the block, even on an exception, so the writing below meets the current record.
    SelectDrawRecord(row - 1);
    {
        const auto restore = qScopeGuard([this] { RestoreDrawRecord(); });
        // A lookup column copies the values of its key fields, not the text it displays; the text
        // is still taken from the field if there is one.
        if (lookup->GetLookupActive())
            value = link->GetDataSet()->GetFieldValues(lookup->GetKeyFieldNames());
        else
            value = field->GetValue();
        if (field)
            text = field->GetAsString();
    }
    // Asked again only after the draw record is restored, so that the answer concerns the record
    // about to be written.
    if (!column->CanModify(true))
        return;
    ClearSelection();
    column->WriteCellData(text, value, false);
    ShowEditor();
    if (IsInplaceEditorVisible())
        GetInplaceEditor()->SelectAll();
}
