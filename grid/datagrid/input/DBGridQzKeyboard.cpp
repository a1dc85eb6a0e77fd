// The data grid's keyboard: the order in which a key is handled, the
// shortcuts, the key table, the Shift selection of records, typed
// characters and the incremental search they start.
#include "DBGridQzKeyboard.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzFilter.h"
#include "IDBGridFilterRowViewQz.h"
#include "DBGridQzGrid.h"
#include "IDBGridGroupedRowsQz.h"
#include "DBGridQzKeys.h"
#include "IDBGridRowDetailViewQz.h"
#include "DBGridQzSearch.h"
#include "DBGridQzSelection.h"
#include "DBGridQzUnit.h"
#include "DBGridQzGrid_p.h"

#include "Clipbrd.h"
#include "DBGridQzImpExp.h"

#include <QScopeGuard>

namespace {

// Leaves out the control characters, among them Enter, Backspace and the zero that marks a key as
// used up.
bool IsPrintable(Char Ch) { return Ch.unicode() > 31; }

String CurrentBookmark(TDataSet* DataSet) { return BookmarkToString(DataSet->GetBookmark()); }

// Alt+ and Ctrl+ alone; Shift may come with either.
bool HasOnly(TShiftState Shift, TShiftState Wanted)
{
    // Mouse button and double-click flags are ignored, but the Shift key is not: Ctrl+A with the
    // left button down still equals Ctrl alone, Ctrl+Shift+A does not.
    Shift.Exclude(ssLeft);
    Shift.Exclude(ssRight);
    Shift.Exclude(ssMiddle);
    Shift.Exclude(ssDouble);
    return Shift == Wanted;
}

} // namespace

void TDBGridKeyboardQz::StartRange(bool AnchorSelected, bool ToggleMode)
{
    FRangeStarted = true;
    // The anchor is kept as a bookmark, since the current record moves away from it with the
    // following steps.
    FRangeAnchor = CurrentBookmark(Grid.GetDataLink()->GetDataSet());
    FRangeAnchorSelected = AnchorSelected;
    FToggleSelectionMode = ToggleMode;
}

// One step of a Shift selection of records: the first step starts the
// range at the current record; a step back towards the anchor unmarks the
// record it leaves, any other step marks the record it reaches. In toggle
// mode the marks follow the anchor's old state instead.
void TDBGridKeyboardQz::StepSelectingRecord(Integer Step)
{
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    TBookmarkListQz* rows = Grid.GetSelectedRows();
    // The anchor's old state has to be read before the record is marked, because toggle mode gives
    // the whole range the opposite of it.
    if (!FRangeStarted) {
        StartRange(rows->GetCurrentRowSelected(), FToggleSelectionMode);
        rows->SetCurrentRowSelected(FToggleSelectionMode ? !FRangeAnchorSelected : true);
    }
    // A positive order means the current record lies after the anchor. With the anchor at record 5
    // and the current at 7, a step of -1 unmarks 7 and goes to 6, which stays marked; a step of 1
    // goes to 8 and marks it. On the anchor itself the order is 0, so either direction extends the
    // range.
    const Integer order = DataSetCompareBookmarksQz(dataSet, CurrentBookmark(dataSet), FRangeAnchor);
    const bool towardsAnchor = order != 0 && (order > 0) != (Step > 0);
    // The record must be unmarked before the move, as the mark is set on whichever record is
    // current.
    if (towardsAnchor)
        rows->SetCurrentRowSelected(FToggleSelectionMode ? FRangeAnchorSelected : false);
    // At the end of the data nothing moves, so there is no newly reached record to mark.
    if (Grid.DataMoveBy(Step) == 0)
        return;
    if (!towardsAnchor)
        rows->SetCurrentRowSelected(FToggleSelectionMode ? !FRangeAnchorSelected : true);
}

void TDBGridKeyboardQz::KeyDown(Word& Key, TShiftState Shift)
{
    // Set afresh with each key, before any handler runs. Steps toggle when Ctrl is held or when
    // the grid does not clear its selection by itself.
    FToggleSelectionMode = Shift.Contains(ssCtrl) || !Grid.GetOptionsQz().Contains(dghClearSelection);
    if (Grid.OnKeyDown)
        Grid.OnKeyDown(&Grid, Key, Shift);
    // The handler takes the key by reference and stops all further handling by setting it to 0.
    if (Key == 0)
        return;
    if (Key == VK_UP && Grid.Private().FilterRowView->OpenFilterRowByKey(Shift)) {
        Key = 0;
        return;
    }
    // Done after the handler and the filter row, which see the key as pressed. From here on
    // VK_RIGHT means towards the next column in either reading direction.
    if (Grid.UseRightToLeftAlignment()) {
        if (Key == VK_LEFT)
            Key = VK_RIGHT;
        else if (Key == VK_RIGHT)
            Key = VK_LEFT;
    }
    if (!Grid.GetDataLink()->GetActive() || !Grid.CanGridAcceptKey(Key, Shift))
        return;
    // Group rows and group footers are no records, so they have their own key handling and do not
    // reach the shortcuts or the key table.
    if (Grid.IsGroupingActive()) {
        const TGroupDataTreeNodeKindQz kind = Grid.CurrentRowNodeKind();
        if (kind == dntDataGroupQz) {
            Grid.GroupRowKeyDown(Key, Shift);
            return;
        }
        if (kind == dntDataGroupFooterQz) {
            Grid.GroupTreeKeyDown(Key, Shift);
            return;
        }
    }
    RunShortcut(Key, Shift);
    if (Key == 0)
        return;
    const bool withShift = Shift.Contains(ssShift);
    // Moving by rows, or with Home and End, without Shift gives up the selection before the move;
    // with Shift it stays to be extended.
    if (!withShift &&
        (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END || Key == VK_UP || Key == VK_DOWN))
        Grid.CheckClearSelection();
    if (Shift.Contains(ssCtrl))
        RunCtrlKey(Key, Shift);
    else
        RunPlainKey(Key, Shift);
    ClearCheckBoxByDelete(Key, Shift);
}

// The first shortcut that matches acts.
void TDBGridKeyboardQz::RunShortcut(Word Key, TShiftState Shift)
{
    const TShortCut pressed = ShortCut(Key, Shift);
    TColumnQz* column = Grid.SelectedColumn();
    // A shortcut whose conditions do not hold is passed on to the tests below it, so the same key
    // may still serve another purpose.
    if (pressed == FilterDropDownShortCut && Grid.GetSTFilter()->GetVisible() &&
        Grid.GetSTFilter()->GetLocation() == stflInTitleFilterQz && column && column->GetSTFilter()->GetListValues()) {
        Grid.ShowFilterDropDown(Grid.GetSelectedIndex());
    } else if (pressed == Grid.GetSearchPanel()->GetShortCut() && Grid.GetSearchPanel()->GetEnabled()) {
        Grid.SetSearchingState(true);
    } else if (pressed == CopyFromPriorRowShortCut) {
        Grid.CopyFromPreviousRow();
    } else if (pressed == IncSearchShortCut && Grid.GetOptionsQz().Contains(dghIncSearch)) {
        // The search shortcut pressed during a running search goes over to the find dialog if the
        // grid allows one. The search is ended first, so the two do not run together.
        if (Grid.GetInIncSearch() && Grid.GetOptionsQz().Contains(dghDialogFind)) {
            Grid.StopInplaceSearch();
            Grid.ShowFindDialog(String(), String(), Grid.GetFindDialogOption());
        } else {
            Grid.IncrementalSearch(String(), -1, 2);
        }
    } else if (pressed == FindDialogShortCut && Grid.GetOptionsQz().Contains(dghDialogFind)) {
        Grid.ShowFindDialog(String(), String(), Grid.GetFindDialogOption());
    } else if (Grid.GetInIncSearch()) {
        RunIncSearchKey(Key, Shift);
    }
}

// Enter, Esc and F2 end a running search; Ctrl+Enter and Ctrl+Shift+Enter
// search on with the same text; Backspace shortens it.
void TDBGridKeyboardQz::RunIncSearchKey(Word Key, TShiftState Shift)
{
    const TShortCut pressed = ShortCut(Key, Shift);
    if (Shift == TShiftState{} && (Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_F2))
        Grid.StopInplaceSearch();
    else if (Shift == TShiftState{} && Key == VK_BACK)
        Grid.Private().IncSearch->DeleteLastIncSearchChar();
    else if (pressed == IncSearchNextShortCut)
        Grid.IncrementalSearch(String(), Grid.Private().IncSearch->GetIncSearchTimeout(), 1);
    else if (pressed == IncSearchPriorShortCut)
        Grid.IncrementalSearch(String(), Grid.Private().IncSearch->GetIncSearchTimeout(), 0);
}

bool TDBGridKeyboardQz::SelectionMayExtend(TShiftState Shift)
{
    return Shift.Contains(ssShift) && Grid.GetOptions().Contains(dgMultiSelect);
}

void TDBGridKeyboardQz::RunCtrlKey(Word& Key, TShiftState Shift)
{
    TAxisGridDataLinkQz* link = Grid.GetDataLink();
    const bool select = SelectionMayExtend(Shift);
    const TGridEditActionsQz actions = Grid.GetEditActions();
    switch (Key) {
    case VK_PRIOR:
    case VK_UP:
        // Goes to the first record in the window: with active record 4 the step is -4.
        Grid.MoveBySelecting(select, -link->GetActiveRecord(), true, false);
        break;
    case VK_NEXT:
        // Goes to the last record shown. With 8 records in a window of 10 rows and active record 3
        // the step is 8 - 1 - 3 = 4; the smaller of the two counts keeps it from aiming at the
        // empty rows below the data.
        Grid.MoveBySelecting(select,
                             std::min(link->GetRecordCount(), Grid.GetVisibleRowCount()) - 1 - link->GetActiveRecord(),
                             true, false);
        break;
    case VK_DOWN:
        // A row with a detail panel gives it the focus; without one Ctrl+Down does the same as
        // Ctrl+Page Down.
        if (Grid.IsRowDetailPanelActive() && Grid.Private().RowDetailView->RowHasDetailPanel())
            Grid.Private().RowDetailView->FocusRowDetailPanel();
        else
            Grid.MoveBySelecting(
                select, std::min(link->GetRecordCount(), Grid.GetVisibleRowCount()) - 1 - link->GetActiveRecord(), true,
                false);
        break;
    case VK_HOME:
    case VK_END:
        // With Shift the move goes through MoveBySelecting so that the selection can follow it;
        // otherwise the dataset is moved directly.
        if (select)
            Grid.MoveBySelecting(true, Key == VK_END ? 1 : -1, true, true);
        else if (Key == VK_END)
            link->GetDataSet()->Last();
        else
            link->GetDataSet()->First();
        break;
    case VK_LEFT:
        Grid.SelectColumnIndex(0, 1, false);
        break;
    case VK_RIGHT:
        Grid.SelectColumnIndex(Grid.GetColumns()->GetCount() - 1, -1, false);
        break;
    case VK_INSERT:
    case 'C':
        if (actions.Contains(geaCopyQz))
            CopyGridToClipboard(&Grid);
        break;
    case VK_DELETE:
        // An existing grid selection is what Delete refers to. If it may not be deleted, nothing
        // happens, and the key does not fall back to deleting records.
        if (actions.Contains(geaDeleteQz) && Grid.GetSelectionType() != gstNon) {
            if (Grid.CanDeleteSelection())
                DeleteGridSelection(&Grid);
        } else {
            DeleteRecordsByKey();
        }
        break;
    case 'A':
        if (HasOnly(Shift, TShiftState{ssCtrl}))
            SelectAllByKey();
        break;
    case 'V':
        PasteByKey();
        break;
    case 'X':
        if (Grid.CanCutSelection() && actions.Contains(geaCutQz))
            CutGridToClipboard(&Grid);
        break;
    default:
        break;
    }
}

void TDBGridKeyboardQz::RunPlainKey(Word& Key, TShiftState Shift)
{
    const bool select = SelectionMayExtend(Shift);
    const bool rowSelect = Grid.GetOptions().Contains(dgRowSelect);
    TDBGridColumnsQz* columns = Grid.GetColumns();
    switch (Key) {
    case VK_TAB:
        // Alt+Tab belongs to the system and must not move the column.
        if (!Shift.Contains(ssAlt))
            TabToColumn(Shift.Contains(ssShift), Shift);
        break;
    case VK_RETURN:
        if (Grid.GetOptionsQz().Contains(dghEnterAsTab))
            TabToColumn(Shift.Contains(ssShift), Shift);
        break;
    case VK_ESCAPE:
        CancelByEscape();
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        // A page is as many records as there are visible rows, so 10 rows give a step of 10 or
        // -10.
        const Integer page = Grid.GetVisibleRowCount();
        Grid.MoveBySelecting(select, Key == VK_NEXT ? page : -page, !Grid.CanSelectType(gstRectangle), false);
        break;
    }
    case VK_HOME:
    case VK_END:
        // With a single column or whole-row selection there is no other column to go to, so Home
        // and End move to the first and last record.
        if (columns->GetCount() == 1 || rowSelect) {
            if (select)
                Grid.MoveBySelecting(true, Key == VK_END ? 1 : -1, true, true);
            else if (Key == VK_END)
                Grid.GetDataLink()->GetDataSet()->Last();
            else
                Grid.GetDataLink()->GetDataSet()->First();
        } else if (Key == VK_HOME) {
            Grid.SelectColumnIndex(0, 1, select);
        } else {
            Grid.SelectColumnIndex(columns->GetCount() - 1, -1, select);
        }
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        const Integer step = Key == VK_RIGHT ? 1 : -1;
        if (rowSelect)
            Grid.DefaultKeyDown(Key, Shift);
        else if (!select && CellToCellPanel())
            MoveToPanelCell(columns->FindRowPanelNeighbour(Grid.SelectedColumn(), step > 0, false, true));
        else
            Grid.SelectColumnIndex(Grid.GetSelectedIndex() + step, step, select);
        break;
    }
    case VK_UP:
        if (CellToCellPanel())
            MoveToPanelCellVertically(false, Shift);
        else
            MoveUpBehaviour(Shift);
        break;
    case VK_DOWN:
        // An open detail panel comes before any move of the record or the panel cell.
        if (Grid.GetRowDetailPanel()->GetVisible())
            Grid.Private().RowDetailView->FocusRowDetailPanel();
        else if (CellToCellPanel())
            MoveToPanelCellVertically(true, Shift);
        else
            MoveDownBehaviour(Shift);
        break;
    case VK_INSERT:
        if (Shift.Contains(ssShift))
            PasteByKey();
        else
            InsertRecordByKey();
        break;
    case VK_DELETE:
        // Plain Delete does nothing here; ClearCheckBoxByDelete looks at it once the key table is
        // through.
        if (Shift.Contains(ssShift) && Grid.CanCutSelection() && Grid.GetEditActions().Contains(geaCutQz))
            CutGridToClipboard(&Grid);
        break;
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT:
        ToggleTreeOrDetail(Key);
        break;
    case VK_F2:
        // If F2 has just ended a running search in RunIncSearchKey, it still gets here and opens
        // the editor as well.
        Grid.SetEditorMode(true);
        break;
    default:
        break;
    }
}

// Delete on an image-list or check-box cell empties a field that may be
// empty.
void TDBGridKeyboardQz::ClearCheckBoxByDelete(Word Key, TShiftState Shift)
{
    // Ctrl+Delete is left out because it deletes a selection or records, and with row selection no
    // single cell is meant.
    if (Key != VK_DELETE || Shift.Contains(ssCtrl) || Grid.GetOptions().Contains(dgRowSelect))
        return;
    TColumnQz* column = Grid.SelectedColumn();
    if (!column || (column->GetCellKind() != 4 && column->GetCellKind() != 5))
        return;
    TField* field = column->GetField();
    if (field && !field->GetRequired() && column->CanModify(true))
        column->WriteCellData(String(), Null(), false);
}

// Down: an untouched inserted record stays at the end and is cancelled
// elsewhere; else one record down, appending past the end when allowed.
void TDBGridKeyboardQz::MoveDownBehaviour(TShiftState Shift)
{
    TAxisGridDataLinkQz* link = Grid.GetDataLink();
    TDataSet* dataSet = link->GetDataSet();
    // Untouched means that neither the dataset nor the data link holds a change, so text typed but
    // not yet written also keeps the record. At the end the key is simply used up, which keeps
    // repeated Down from adding one empty record after another.
    if (dataSet->GetState() == dsInsert && !dataSet->GetModified() && !link->GetModified()) {
        if (!dataSet->GetEof())
            dataSet->Cancel();
        return;
    }
    Grid.MoveBySelecting(Shift.Contains(ssShift), 1, !Grid.CanSelectType(gstRectangle), false);
    const bool canAppend = Grid.CanWriteData() && Grid.GetAllowedOperations().Contains(alopAppendQz);
    // Past the last row of the group tree the tree's move appends into the
    // last record's group.
    if (Grid.IsGroupingActive()) {
        if (Grid.Private().GroupedRows->GetGroupTreeEOF() && canAppend)
            Grid.Private().GroupedRows->GroupTreeMoveBy(1, true);
        return;
    }
    // A dataset reports Eof only after a move beyond its last record. Down from the last but one
    // just reaches the last; the next Down finds no further record and appends.
    if (dataSet->GetEof() && canAppend)
        dataSet->Append();
}

void TDBGridKeyboardQz::MoveUpBehaviour(TShiftState Shift)
{
    TAxisGridDataLinkQz* link = Grid.GetDataLink();
    TDataSet* dataSet = link->GetDataSet();
    // Only an untouched record at the end is cancelled. Cancelling already returns to an existing
    // record, so no further step up follows.
    if (dataSet->GetState() == dsInsert && !dataSet->GetModified() && dataSet->GetEof() && !link->GetModified()) {
        dataSet->Cancel();
        return;
    }
    Grid.MoveBySelecting(Shift.Contains(ssShift), -1, !Grid.CanSelectType(gstRectangle), false);
}

// Arrow keys go from cell to cell in a row panel set to do so.
bool TDBGridKeyboardQz::CellToCellPanel()
{
    // True guarantees a selected column, which the callers pass on without testing it.
    return Grid.IsRowPanelActive() && Grid.GetRowPanel()->GetNavKeysNavigationType() == rpntCellToCellQz &&
           Grid.SelectedColumn();
}

void TDBGridKeyboardQz::MoveToPanelCell(TColumnQz* Column)
{
    // A search for a neighbour that finds none gives back the same column, and then nothing is
    // selected again.
    if (Column != Grid.SelectedColumn())
        Grid.SelectColumnIndex(Column->GetIndex(), 0, false);
}

// Up and Down in the row panel: the nearest cell above or below the column
// the vertical moves started from; from the top or bottom cell on to the
// previous or next record, at its bottom or top cell. The column they
// started from stays their anchor.
void TDBGridKeyboardQz::MoveToPanelCellVertically(bool Down, TShiftState Shift)
{
    TDBGridColumnsQz* columns = Grid.GetColumns();
    TColumnQz* current = Grid.SelectedColumn();
    // Taken before any column is selected and set again at the end, so that a run of Up or Down
    // keeps to one line through cells of different widths.
    TColumnQz* anchor = columns->GetVertNavigationAnchor() ? columns->GetVertNavigationAnchor() : current;
    TColumnQz* next = columns->FindVerticalNeighbour(current, Down);
    if (next == current) {
        TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
        // Bookmark and state together show whether the vertical move led anywhere. Up on the first
        // record changes neither and leaves the cell alone, while an appended record shows in the
        // state.
        const String before = CurrentBookmark(dataSet);
        const TDataSetState state = dataSet->GetState();
        if (Down)
            MoveDownBehaviour(Shift);
        else
            MoveUpBehaviour(Shift);
        if (CurrentBookmark(dataSet) == before && dataSet->GetState() == state)
            return;
        next = Down ? columns->GetTopmostNeighbour(current) : columns->GetBottommostNeighbour(current);
    }
    MoveToPanelCell(next);
    columns->SetVertNavigationAnchor(anchor);
}

// Tab goes to the next column that takes focus (in a row panel by its tab
// navigation); past the last one on to the next record's first column,
// before the first to the previous record's last. A grid that selects
// whole rows has no column to go to: Tab moves by records.
void TDBGridKeyboardQz::TabToColumn(bool Backward, TShiftState Shift)
{
    TDBGridColumnsQz* columns = Grid.GetColumns();
    // The contra columns at the end are not counted: with 10 columns, 2 of them contra, the last
    // index is 7.
    const Integer last = columns->GetCount() - Grid.GetContraColCount() - 1;
    TColumnQz* current = Grid.SelectedColumn();
    const bool byColumns = Grid.IsRowPanelActive() || !Grid.GetOptions().Contains(dgRowSelect);
    if (current && byColumns) {
        // The same column coming back means there is no further tab column in this record.
        TColumnQz* next = columns->GetNextTabColumn(current, !Backward);
        if (next != current) {
            Grid.SelectColumnIndex(next->GetIndex(), 0, false);
            return;
        }
    }
    // Shift only meant backwards here. Left in, it would make the move to the other record extend
    // the selection.
    Shift.Exclude(ssShift);
    if (Backward)
        MoveUpBehaviour(Shift);
    else
        MoveDownBehaviour(Shift);
    // Without a tab column the search starts from the outermost index instead, going inwards.
    if (TColumnQz* end = Backward ? columns->GetLastTabColumn() : columns->GetFirstTabColumn())
        Grid.SelectColumnIndex(end->GetIndex(), 0, false);
    else if (Backward)
        Grid.SelectColumnIndex(last, -1, false);
    else
        Grid.SelectColumnIndex(0, 1, false);
}

// Ctrl+Delete without a selection to delete: the bookmarked records, or
// the current one, after the confirmation.
void TDBGridKeyboardQz::DeleteRecordsByKey()
{
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    // The confirmation stands last in the condition, so the user is asked only when the deletion
    // can really go ahead.
    if (Grid.GetReadOnly() || dataSet->IsEmpty() || !dataSet->CanModify() ||
        !Grid.GetAllowedOperations().Contains(alopDeleteQz) || !Grid.ConfirmDelete())
        return;
    TBookmarkListQz* rows = Grid.GetSelectedRows();
    if (rows->GetCount() == 0)
        dataSet->Delete();
    else
        rows->DeleteRecords();
}

// Ctrl+A selects everything where allowed, else bookmarks every record.
void TDBGridKeyboardQz::SelectAllByKey()
{
    // The bookmarks are also used when the general selection is allowed in principle but the
    // select-all action is switched off.
    if (Grid.CanSelectAll() && Grid.GetEditActions().Contains(geaSelectAllQz))
        Grid.GetDataSelection()->SelectAll();
    else if (Grid.GetAllowedSelections().Contains(gstRecordBookmarks))
        Grid.GetSelectedRows()->SelectAll();
}

// Ctrl+V and Shift+Insert: into a running search, else pasted.
void TDBGridKeyboardQz::PasteByKey()
{
    // A running search takes the clipboard text even where the grid does not allow pasting.
    if (Grid.GetInIncSearch())
        Grid.IncrementalSearch(Clipboard()->GetAsText(), Grid.Private().IncSearch->GetIncSearchTimeout(), 2);
    else if (Grid.CanPasteSelection() && Grid.GetEditActions().Contains(geaPasteQz))
        PasteGridFromClipboard(&Grid);
}

void TDBGridKeyboardQz::InsertRecordByKey()
{
    if (!Grid.CanWriteData())
        return;
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    Grid.CheckClearSelection();
    const TAllowedOperationsQz allowed = Grid.GetAllowedOperations();
    // Inserting is preferred; a grid that allows only appending adds the record at the end
    // instead. Grouped grids use their own calls for both.
    if (allowed.Contains(alopInsertQz)) {
        if (Grid.IsGroupingActive())
            Grid.GroupInsertRecord();
        else
            dataSet->Insert();
    } else if (allowed.Contains(alopAppendQz)) {
        if (Grid.IsGroupingActive())
            Grid.GroupAppendRecord();
        else
            dataSet->Append();
    }
}

// Numeric *, + and -: the tree node, else the detail panel, toggled,
// opened or closed.
void TDBGridKeyboardQz::ToggleTreeOrDetail(Word Key)
{
    IMemTableQz* table = Grid.GetMemTableInterface();
    // In a tree view the key belongs to the node alone, even if its state does not change, and
    // never reaches the detail panel.
    if (table && table->GetTreeViewMode()) {
        const Integer index = table->GetCurrentRecordIndex();
        const bool expanded = table->GetViewNodeExpanded(index);
        // The multiply key turns the state round, plus asks for open and minus for closed; plus on
        // an open node therefore does nothing.
        const bool wanted = Key == VK_MULTIPLY ? !expanded : Key == VK_ADD;
        if (wanted != expanded)
            table->SetViewNodeExpanded(index, wanted);
        return;
    }
    if (!Grid.IsRowDetailPanelActive() || !Grid.Private().RowDetailView->RowHasDetailPanel())
        return;
    TRowDetailPanelQz* panel = Grid.GetRowDetailPanel();
    panel->SetVisible(Key == VK_MULTIPLY ? !panel->GetVisible() : Key == VK_ADD);
}

void TDBGridKeyboardQz::WMChar(TWMChar& Message)
{
    Char ch(char16_t(Message.CharCode()));
    // One character is one code point: a high surrogate waits for its pair.
    if (ch.isHighSurrogate()) {
        FPendingHighSurrogate = ch;
        return;
    }
    // U+1F600 arrives as D83D and then DE00; the first message only stores its half, the second
    // puts both together. A high half followed by some other character is dropped.
    FProcessedCharText = ch.isLowSurrogate() && FPendingHighSurrogate.isHighSurrogate()
                             ? String(FPendingHighSurrogate) + ch
                             : String(ch);
    FPendingHighSurrogate = Char();
    // The text is valid only during this message. Once it is cleared, KeyPress uses its own Key
    // again.
    const auto processed = qScopeGuard([this] { FProcessedCharText.clear(); });
    TColumnQz* column = Grid.SelectedColumn();
    TField* field = column ? column->GetField() : nullptr;
    // The point of the numeric keypad becomes the local decimal separator, for example a comma.
    // The message is changed too, so that the base class receives the same character.
    if (ch == Char('.') && field && IsNumericDataType(field->GetDataType())) {
        const Char separator = FormatSettings.DecimalSeparator;
        if (separator != Char('.')) {
            ch = separator;
            FProcessedCharText = String(ch);
            Message.SetCharCode(ch.unicode());
        }
    }
    if (Grid.IsFilterEditing() && (ch == Char(VK_BACK) || IsPrintable(ch)))
        Grid.Private().FilterRowView->PassCharsToFilterEditor(FProcessedCharText);
    const bool rowSelect = Grid.GetOptions().Contains(dgRowSelect);
    const Integer kind = column ? column->GetCellKind() : 0;
    if (ch == Char(' ') && (kind == 4 || kind == 5) && !rowSelect) {
        Char key = ch;
        // KeyPress comes first and may use up the space, for instance for an incremental search;
        // only a space that is left over steps the value, backwards with Shift.
        KeyPress(key);
        if (key == Char(' '))
            column->StepValue(KeyboardStateToShiftState().Contains(ssShift) ? -1 : 1);
        return;
    }
    IMemTableQz* table = Grid.GetMemTableInterface();
    // In a tree view or with detail panels these characters open and close rows in
    // ToggleTreeOrDetail, so they must not open the cell editor as typed text.
    const bool treeOrDetailKey = (ch == Char('*') || ch == Char('+') || ch == Char('-')) &&
                                 ((table && table->GetTreeViewMode()) || Grid.IsRowDetailPanelActive());
    TAxisGridDataLinkQz* link = Grid.GetDataLink();
    const bool editorWanted = !Grid.GetOptionsQz().Contains(dghIncSearch) ||
                              (column && column->CanModify(false) && Grid.GetOptions().Contains(dgEditing));
    const bool searchPreferred = Grid.GetOptionsQz().Contains(dghPreferIncSearch) &&
                                 !Grid.GetOptions().Contains(dgAlwaysShowEditor) && !Grid.IsInplaceEditorVisible();
    // The ordinary way of typing into a cell: data is active, no search is running or preferred,
    // and the column can be edited or the grid has no incremental search.
    if (!treeOrDetailKey && link->GetActive() && !Grid.GetInIncSearch() && editorWanted && !searchPreferred) {
        Grid.TCustomDBAxisGridQz::Dispatch(Message.Message);
        return;
    }
    const TDataSetState state = link->GetActive() ? link->GetDataSet()->GetState() : dsInactive;
    // While no record is being edited the character goes straight to KeyPress. The code is written
    // back, so it is 0 in the message when a search took the character.
    if ((IsPrintable(ch) || ch == Char(VK_BACK)) && state != dsEdit && state != dsInsert) {
        Char key = ch;
        KeyPress(key);
        Message.SetCharCode(key.unicode());
        return;
    }
    Grid.TCustomDBAxisGridQz::Dispatch(Message.Message);
}

void TDBGridKeyboardQz::KeyPress(Char& Key)
{
    if (Key == Char(VK_RETURN)) {
        if (Grid.GetOptionsQz().Contains(dghEnterAsTab))
            Key = Char(VK_TAB);
        // Enter writes the pending cell value into the field, except in a grid whose editor is
        // always shown.
        if (!Grid.GetOptions().Contains(dgAlwaysShowEditor))
            Grid.GetDataLink()->UpdateData();
    }
    Grid.DefaultKeyPress(Key);
    // A key set to zero by the default handling is not printable, so it cannot start a search.
    if (!IsPrintable(Key))
        return;
    TAxisGridDataLinkQz* link = Grid.GetDataLink();
    if (!link->GetActive())
        return;
    const TDataSetState state = link->GetDataSet()->GetState();
    // While a record is edited or a search key is filled in, typed characters belong to the field.
    if (state == dsEdit || state == dsInsert || state == dsSetKey)
        return;
    // Key holds just one UTF-16 unit, for a pair only its second half; the text kept by WMChar has
    // the whole character.
    const String text = FProcessedCharText.isEmpty() ? String(Key) : FProcessedCharText;
    if (Grid.GetInIncSearch()) {
        Grid.IncrementalSearch(text, Grid.Private().IncSearch->GetIncSearchTimeout(), 2);
        // Zero tells the caller that the search has used the character, so it is not typed into a
        // cell as well.
        Key = Char();
    } else if (Grid.GetOptionsQz().Contains(dghPreferIncSearch) && !Grid.GetOptions().Contains(dgAlwaysShowEditor) &&
               !Grid.IsInplaceEditorVisible()) {
        Grid.IncrementalSearch(text, IncSearchTimeoutDefault, 2);
        Key = Char();
    }
}

void TDBGridKeyboardQz::CancelByEscape()
{
    Grid.GetDataLink()->Reset();
    Grid.ClearSelection();
    if (!Grid.GetOptions().Contains(dgAlwaysShowEditor))
        Grid.HideEditor();
    // The message has the window end modes such as a mouse capture, so Esc also breaks off a drag
    // in progress.
    Grid.Perform(WM_CANCELMODE, 0, 0);
}
