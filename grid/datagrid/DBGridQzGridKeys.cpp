// The data grid's keyboard: the order in which a key is handled, the
// shortcuts, the key table, moving by records with the Shift selection,
// choosing a column, typed characters and the incremental search they
// start.
#include "DBGridQzKeys.h"
#include "DBGridQzBookmarks.h"
#include "DBGridQzFilter.h"
#include "DBGridQzFilterRowView.h"
#include "DBGridQzGrid.h"
#include "DBGridQzRowDetailView.h"
#include "DBGridQzSelection.h"
#include "DBGridQzUnit.h"

#include "Clipbrd.h"
#include "DBGridQzImpExp.h"

#include <QScopeGuard>

namespace {

// Codes 0 to 31 fail, so Backspace (8), Enter (13) and Esc (27) are not printable, while the space
// (32) is. A null Char fails too, which makes KeyPress stop once the inherited handler has cleared
// the key.
bool IsPrintable(Char Ch) { return Ch.unicode() > 31; }

String CurrentBookmark(TDataSet* DataSet) { return BookmarkToString(DataSet->GetBookmark()); }

// Alt+ and Ctrl+ alone; Shift may come with either.
bool HasOnly(TShiftState Shift, TShiftState Wanted)
{
    // Shift is a copy, so the caller's state stays as it was. Mouse flags are taken out because
    // Ctrl+A with a mouse button held should still equal {ssCtrl}; Alt is left in, so Ctrl+Alt+A
    // does not match.
    Shift.Exclude(ssLeft);
    Shift.Exclude(ssRight);
    Shift.Exclude(ssMiddle);
    Shift.Exclude(ssDouble);
    return Shift == Wanted;
}

} // namespace

// ---------------------------------------------------------------------------
// Selection

void TCustomDBGridQz::ClearSelection()
{
    // The marked rows are emptied before the selection object is asked, so they go even when it
    // reports gstNon and the method returns early.
    if (FOptions.Contains(dgMultiSelect))
        if (TBMListQz* rows = GetSelectedRows())
            rows->Clear();
    // The next Shift step then takes a new anchor at the record that is current by that time.
    FRangeStarted = false;
    TDBGridQzSelection* selection = GetDataSelection();
    if (!selection || selection->GetSelectionType() == gstNon)
        return;
    selection->Clear();
    Invalidate();
    InvalidateEditor();
}

void TCustomDBGridQz::CheckClearSelection()
{
    // Without dghClearSelection the marks survive a plain move, but the range ends either way, so
    // a later Shift step does not continue from an old anchor.
    if (FOptionsQz.Contains(dghClearSelection))
        ClearSelection();
    FRangeStarted = false;
}

// One step of a Shift selection of records: the first step starts the
// range at the current record; a step back towards the anchor unmarks the
// record it leaves, any other step marks the record it reaches. In toggle
// mode the marks follow the anchor's old state instead.
void TCustomDBGridQz::StepSelectingRecord(Integer Step)
{
    // The dataset and the row list are used unchecked: MoveBySelecting comes here only with an
    // active link, dgMultiSelect and record bookmarks allowed.
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    TBookmarkListQz* rows = GetSelectedRows();
    if (!FRangeStarted) {
        FRangeStarted = true;
        FRangeAnchor = CurrentBookmark(dataSet);
        // The anchor's old mark must be read before the next line overwrites it, because toggle
        // mode derives the marks of the whole range from it.
        FRangeAnchorSelected = rows->GetCurrentRowSelected();
        rows->SetCurrentRowSelected(FToggleSelectionMode ? !FRangeAnchorSelected : true);
    }
    // A positive order means the current record lies after the anchor. With the anchor at record 5
    // and record 7 current, a step of -1 goes towards the anchor, so 7 is unmarked and 6 keeps its
    // mark; a step of 1 goes away and marks 8. On the anchor itself the order is 0 and either step
    // leads away.
    const Integer order = DataSetCompareBookmarksQz(dataSet, CurrentBookmark(dataSet), FRangeAnchor);
    const bool towardsAnchor = order != 0 && (order > 0) != (Step > 0);
    // Marks apply to the current record, so the record being left has to be unmarked before the
    // move and the one reached marked after it.
    if (towardsAnchor)
        rows->SetCurrentRowSelected(FToggleSelectionMode ? FRangeAnchorSelected : false);
    // At the first or last record nothing moves, and there is no new record to mark.
    if (DataMoveBy(Step) == 0)
        return;
    if (!towardsAnchor)
        rows->SetCurrentRowSelected(FToggleSelectionMode ? !FRangeAnchorSelected : true);
}

// Moves the current record by Distance (to the end with ToEnd), one
// record at a time with ByRecords or dgRowSelect; Select extends the
// selection of records or the rectangle.
void TCustomDBGridQz::MoveBySelecting(bool Select, Integer Distance, bool ByRecords, bool ToEnd)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetDataSet();
    if (ByRecords || FOptions.Contains(dgRowSelect)) {
        BeginLayout();
        // The guard ends the layout lock on every way out of this block, an exception included.
        const auto unlock = qScopeGuard([this] { EndLayout(); });
        // A Distance of 0 gives a step of -1, but then the loop does not run.
        const Integer step = Distance > 0 ? 1 : -1;
        const bool selecting = FOptions.Contains(dgMultiSelect) && link->GetActive() && Select &&
                               CanSelectType(gstRecordBookmarks);
        while (Distance != 0 && link->GetActive()) {
            // With ToEnd the Distance is never reduced, so an unchanged bookmark is what stops the
            // loop at the end of the data. It also stops a counted move that meets the first or
            // last record early.
            const String before = CurrentBookmark(dataSet);
            if (selecting) {
                StepSelectingRecord(step);
            } else {
                if (FOptions.Contains(dgMultiSelect) && link->GetActive())
                    CheckClearSelection();
                DataMoveBy(step);
            }
            if (CurrentBookmark(dataSet) == before)
                break;
            // A Distance of -3 runs -3, -2, -1, 0 and so makes three moves of -1.
            if (!ToEnd)
                Distance -= step;
        }
    } else if (Select && CanSelectType(gstRectangle) && link->GetActive()) {
        TDBGridQzSelection* selection = GetDataSelection();
        // The fixed corner is set only when no rectangle exists yet, and before the move; a
        // rectangle already there keeps its corner and only its far side follows below.
        if (selection->GetSelectionType() != gstRectangle)
            selection->GetRect()->Select(GetSelectedIndex(), CurrentBookmark(dataSet), false);
        // With ToEnd the Distance gives just the direction: 1 goes to the last record, another
        // value to the first.
        if (!ToEnd)
            DataMoveBy(Distance);
        else if (Distance == 1)
            dataSet->Last();
        else
            dataSet->First();
        selection->GetRect()->Select(GetSelectedIndex(), CurrentBookmark(dataSet), true);
    } else {
        DataMoveBy(Distance);
    }
    // The guard of the record loop has run by now, so only a lock held by a caller holds back the
    // repaint.
    if (!IsLayoutLocked())
        Update();
}

void TCustomDBGridQz::SelectColumnIndex(Integer Index, Integer Direction, bool Extend)
{
    // Direction tells which way to look when the column at Index is hidden; 0 takes Index as it
    // is. Extend stretches the rectangle, unless whole rows are selected, rectangles are not
    // allowed or the link is inactive.
    TDBGridQzSelection* selection = GetDataSelection();
    TAxisGridDataLinkQz* link = GetDataLink();
    const bool extendRect = Extend && !FOptions.Contains(dgRowSelect) && CanSelectType(gstRectangle) &&
                            link->GetActive();
    // The fixed corner needs the old column, so it is set before the selected index changes.
    if (extendRect && selection->GetSelectionType() != gstRectangle)
        selection->GetRect()->Select(GetSelectedIndex(), CurrentBookmark(link->GetDataSet()), false);
    // A pending cell edit is handed to the link while its column is still the selected one.
    link->UpdateData();
    TDBGridColumnsQz* columns = GetColumns();
    // The far-side columns cannot be reached here: with 10 columns and 2 of them on the far side,
    // last is 7.
    const Integer last = columns->GetCount() - GetContraColCount() - 1;
    if (last < 0)
        return;
    Index = std::clamp(Index, Integer(0), last);
    // From a hidden column the search goes on in Direction; running out of range keeps the
    // selected column as it was.
    if (Direction != 0)
        while (!columns->GetColumn(Index)->GetVisible()) {
            Index += Direction;
            if (Index < 0 || Index > last)
                return;
        }
    const Integer old = GetSelectedIndex();
    if (Index != old) {
        ColExit();
        // If the selected column has already changed when ColExit returns, that change stands and
        // the requested move is dropped.
        if (GetSelectedIndex() != old)
            return;
        if (!FOptions.Contains(dgAlwaysShowEditor))
            HideEditor();
        if (IsRowPanelActive())
            SetRowPanelFocusColumn(Index);
        else
            SetSelectedIndex(Index);
        // Kinds 4 and 5 are the image-list and check-box cells, which get no editor here. A filter
        // cell being edited also keeps the editor from opening.
        const Integer kind = columns->GetColumn(Index)->GetCellKind();
        if (kind != 4 && kind != 5 && FOptions.Contains(dgAlwaysShowEditor) && !IsFilterEditing())
            ShowEditor();
        ColEnter();
    }
    // This also runs when the column did not change, so the far corner is set on the current cell
    // in that case too.
    if (extendRect)
        selection->GetRect()->Select(GetSelectedIndex(), CurrentBookmark(link->GetDataSet()), true);
    if (GetInIncSearch())
        StopInplaceSearch();
}

// ---------------------------------------------------------------------------
// Key down

void TCustomDBGridQz::KeyDown(Word& Key, TShiftState Shift)
{
    // StepSelectingRecord reads this flag, so it is worked out afresh for each key, before a
    // handler or a move can run.
    FToggleSelectionMode = Shift.Contains(ssCtrl) || !FOptionsQz.Contains(dghClearSelection);
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    // OnKeyDown receives Key by reference and swallows the key by setting it to 0.
    if (Key == 0)
        return;
    // The filter row is asked before the link is checked, so an inactive link does not keep Up
    // from it.
    if (Key == VK_UP && FFilterRowView->OpenFilterRowByKey(Shift)) {
        Key = 0;
        return;
    }
    // The arrows are swapped after OnKeyDown, so the handler sees the key as it was pressed, while
    // the code below can take VK_RIGHT as the next higher column index.
    if (UseRightToLeftAlignment()) {
        if (Key == VK_LEFT)
            Key = VK_RIGHT;
        else if (Key == VK_RIGHT)
            Key = VK_LEFT;
    }
    if (!GetDataLink()->GetActive() || !CanGridAcceptKey(Key, Shift))
        return;
    // Group rows and group footer rows have key handling of their own and return here, so neither
    // the shortcuts nor the key tables apply to them.
    if (IsGroupingActive()) {
        const TGroupDataTreeNodeKindQz kind = CurrentRowNodeKind();
        if (kind == dntDataGroupQz) {
            GroupRowKeyDown(Key, Shift);
            return;
        }
        if (kind == dntDataGroupFooterQz) {
            GroupTreeKeyDown(Key, Shift);
            return;
        }
    }
    RunShortcut(Key, Shift);
    if (Key == 0)
        return;
    const bool withShift = Shift.Contains(ssShift);
    // Moving between records without Shift drops the marks before the move starts. Left, Right and
    // Tab are not in the list and leave them.
    if (!withShift && (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME || Key == VK_END || Key == VK_UP ||
                       Key == VK_DOWN))
        CheckClearSelection();
    if (Shift.Contains(ssCtrl))
        RunCtrlKey(Key, Shift);
    else
        RunPlainKey(Key, Shift);
    ClearCheckBoxByDelete(Key, Shift);
}

// The first shortcut that matches acts.
void TCustomDBGridQz::RunShortcut(Word Key, TShiftState Shift)
{
    const TShortCut pressed = ShortCut(Key, Shift);
    TColumnQz* column = SelectedColumn();
    // A condition that fails lets the same key go on to the later tests, so two actions may share
    // a shortcut as long as the first one is unavailable.
    if (pressed == FilterDropDownShortCut && FSTFilter->GetVisible() &&
        FSTFilter->GetLocation() == stflInTitleFilterQz && column && column->GetSTFilter()->GetListValues()) {
        ShowFilterDropDown(GetSelectedIndex());
    } else if (pressed == FSearchPanel->GetShortCut() && FSearchPanel->GetEnabled()) {
        SetSearchingState(true);
    } else if (pressed == CopyFromPriorRowShortCut) {
        CopyFromPreviousRow();
    } else if (pressed == IncSearchShortCut && FOptionsQz.Contains(dghIncSearch)) {
        // Pressed again during a search, the shortcut ends it and opens the find dialog; without
        // dghDialogFind it calls IncrementalSearch once more.
        if (GetInIncSearch() && FOptionsQz.Contains(dghDialogFind)) {
            StopInplaceSearch();
            ShowFindDialog(String(), String(), GetFindDialogOption());
        } else {
            IncrementalSearch(String(), -1, 2);
        }
    } else if (pressed == FindDialogShortCut && FOptionsQz.Contains(dghDialogFind)) {
        ShowFindDialog(String(), String(), GetFindDialogOption());
    } else if (GetInIncSearch()) {
        RunIncSearchKey(Key, Shift);
    }
}

// Enter, Esc and F2 end a running search; Ctrl+Enter and Ctrl+Shift+Enter
// search on with the same text; Backspace shortens it.
void TCustomDBGridQz::RunIncSearchKey(Word Key, TShiftState Shift)
{
    const TShortCut pressed = ShortCut(Key, Shift);
    // The modifiers must be empty, so Shift+Enter does not end the search by this test.
    if (Shift == TShiftState{} && (Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_F2))
        StopInplaceSearch();
    else if (Shift == TShiftState{} && Key == VK_BACK)
        DeleteLastIncSearchChar();
    else if (pressed == IncSearchNextShortCut)
        IncrementalSearch(String(), GetIncSearchTimeout(), 1);
    else if (pressed == IncSearchPriorShortCut)
        IncrementalSearch(String(), GetIncSearchTimeout(), 0);
}

bool TCustomDBGridQz::SelectionMayExtend(TShiftState Shift)
{
    // Without dgMultiSelect a move with Shift held is treated as a plain move.
    return Shift.Contains(ssShift) && FOptions.Contains(dgMultiSelect);
}

void TCustomDBGridQz::RunCtrlKey(Word& Key, TShiftState Shift)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    const bool select = SelectionMayExtend(Shift);
    const TGridEditActionsQz actions = GetEditActions();
    switch (Key) {
    case VK_PRIOR:
    case VK_UP:
        // The active record counts from 0 within the window, so moving back by it reaches the top
        // row. From row 4 that is -4; on the top row it is 0 and nothing moves.
        MoveBySelecting(select, -link->GetActiveRecord(), true, false);
        break;
    case VK_NEXT:
        // This leads to the last filled row on screen. With 20 records, 8 visible rows and active
        // row 3 it is 8 - 1 - 3 = 4; with only 5 records it is 5 - 1 - 3 = 1.
        MoveBySelecting(select, std::min(link->GetRecordCount(), GetVisibleRowCount()) - 1 - link->GetActiveRecord(),
                        true, false);
        break;
    case VK_DOWN:
        // A record with a detail panel gives the focus to the panel instead of moving.
        if (IsRowDetailPanelActive() && FRowDetailView->RowHasDetailPanel())
            FRowDetailView->FocusRowDetailPanel();
        else
            MoveBySelecting(select,
                            std::min(link->GetRecordCount(), GetVisibleRowCount()) - 1 - link->GetActiveRecord(),
                            true, false);
        break;
    case VK_HOME:
    case VK_END:
        // Marking has to pass through each record, hence MoveBySelecting with ToEnd; without
        // marking the dataset can jump directly.
        if (select)
            MoveBySelecting(true, Key == VK_END ? 1 : -1, true, true);
        else if (Key == VK_END)
            link->GetDataSet()->Last();
        else
            link->GetDataSet()->First();
        break;
    case VK_LEFT:
        // Direction 1 skips hidden columns at the left edge. Extend is false, so Shift does not
        // stretch the rectangle with this key.
        SelectColumnIndex(0, 1, false);
        break;
    case VK_RIGHT:
        // The index may lie among the far-side columns; SelectColumnIndex brings it back to the
        // last column it can reach.
        SelectColumnIndex(GetColumns()->GetCount() - 1, -1, false);
        break;
    case VK_INSERT:
    case 'C':
        if (actions.Contains(geaCopyQz))
            CopyGridToClipboard(this);
        break;
    case VK_DELETE:
        // A selection that may not be deleted stops here without touching records. The records are
        // tried only when nothing is selected or geaDeleteQz is missing.
        if (actions.Contains(geaDeleteQz) && GetSelectionType() != gstNon) {
            if (CanDeleteSelection())
                DeleteGridSelection(this);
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
        if (CanCutSelection() && actions.Contains(geaCutQz))
            CutGridToClipboard(this);
        break;
    default:
        break;
    }
}

void TCustomDBGridQz::RunPlainKey(Word& Key, TShiftState Shift)
{
    const bool select = SelectionMayExtend(Shift);
    const bool rowSelect = FOptions.Contains(dgRowSelect);
    TDBGridColumnsQz* columns = GetColumns();
    switch (Key) {
    case VK_TAB:
        if (!Shift.Contains(ssAlt))
            TabToColumn(Shift.Contains(ssShift), Shift);
        break;
    case VK_RETURN:
        // Without dghEnterAsTab, Enter does nothing in this table.
        if (FOptionsQz.Contains(dghEnterAsTab))
            TabToColumn(Shift.Contains(ssShift), Shift);
        break;
    case VK_ESCAPE:
        CancelByEscape();
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        // A page is as many records as there are visible rows. Where rectangles are allowed the
        // move is made in one go, else record by record.
        const Integer page = GetVisibleRowCount();
        MoveBySelecting(select, Key == VK_NEXT ? page : -page, !CanSelectType(gstRectangle), false);
        break;
    }
    case VK_HOME:
    case VK_END:
        // With a single column or whole-row selection there is no column to go to, so Home and End
        // go to the first and last record.
        if (columns->GetCount() == 1 || rowSelect) {
            if (select)
                MoveBySelecting(true, Key == VK_END ? 1 : -1, true, true);
            else if (Key == VK_END)
                GetDataLink()->GetDataSet()->Last();
            else
                GetDataLink()->GetDataSet()->First();
        } else if (Key == VK_HOME) {
            SelectColumnIndex(0, 1, select);
        } else {
            SelectColumnIndex(columns->GetCount() - 1, -1, select);
        }
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        const Integer step = Key == VK_RIGHT ? 1 : -1;
        // Whole-row selection has no column to step through, so the inherited handler takes the
        // arrows.
        if (rowSelect)
            TCustomDBAxisGridQz::KeyDown(Key, Shift);
        else
            SelectColumnIndex(GetSelectedIndex() + step, step, select);
        break;
    }
    case VK_UP:
        MoveUpBehaviour(Shift);
        break;
    case VK_DOWN:
        if (GetRowDetailPanel()->GetVisible())
            FRowDetailView->FocusRowDetailPanel();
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
        if (Shift.Contains(ssShift) && CanCutSelection() && GetEditActions().Contains(geaCutQz))
            CutGridToClipboard(this);
        break;
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT:
        ToggleTreeOrDetail(Key);
        break;
    case VK_F2:
        SetEditorMode(true);
        break;
    default:
        break;
    }
}

// Delete on an image-list or check-box cell empties a field that may be
// empty.
void TCustomDBGridQz::ClearCheckBoxByDelete(Word Key, TShiftState Shift)
{
    // Ctrl+Delete belongs to RunCtrlKey, where it deletes a selection or records.
    if (Key != VK_DELETE || Shift.Contains(ssCtrl) || FOptions.Contains(dgRowSelect))
        return;
    TColumnQz* column = SelectedColumn();
    if (!column || (column->GetCellKind() != 4 && column->GetCellKind() != 5))
        return;
    TField* field = column->GetField();
    // A required field keeps its value, since it may not be empty. The field is tested first
    // because a column can be without one.
    if (field && !field->GetRequired() && column->CanModify(true))
        column->WriteCellData(String(), Null(), false);
}

// Down: an untouched inserted record stays at the end and is cancelled
// elsewhere; else one record down, appending past the end when allowed.
void TCustomDBGridQz::MoveDownBehaviour(TShiftState Shift)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetDataSet();
    // Both the dataset and the link must be unmodified, as text typed in the cell may not have
    // reached the dataset yet. Returning here keeps repeated presses of Down from adding one empty
    // record after another.
    if (dataSet->GetState() == dsInsert && !dataSet->GetModified() && !link->GetModified()) {
        if (!dataSet->GetEof())
            dataSet->Cancel();
        return;
    }
    MoveBySelecting(Shift.Contains(ssShift), 1, !CanSelectType(gstRectangle), false);
    const bool canAppend = dataSet->CanModify() && !GetReadOnly() && FOptions.Contains(dgEditing) &&
                           GetAllowedOperations().Contains(alopAppendQz);
    // Past the last row of the group tree the tree's move appends into the
    // last record's group.
    if (IsGroupingActive()) {
        if (GetGroupTreeEOF() && canAppend)
            GroupTreeMoveBy(1, true);
        return;
    }
    // Eof after the move means there was no record further down, so Down on the last record opens
    // a new one.
    if (dataSet->GetEof() && canAppend)
        dataSet->Append();
}

void TCustomDBGridQz::MoveUpBehaviour(TShiftState Shift)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetDataSet();
    // An untouched record at the end is given up, and that takes the place of the move. Elsewhere
    // an inserted record is left by the ordinary move below.
    if (dataSet->GetState() == dsInsert && !dataSet->GetModified() && dataSet->GetEof() && !link->GetModified()) {
        dataSet->Cancel();
        return;
    }
    MoveBySelecting(Shift.Contains(ssShift), -1, !CanSelectType(gstRectangle), false);
}

// Tab past the last column goes on to the next record's first column,
// before the first to the previous record's last.
void TCustomDBGridQz::TabToColumn(bool Backward, TShiftState Shift)
{
    TDBGridColumnsQz* columns = GetColumns();
    const Integer last = columns->GetCount() - GetContraColCount() - 1;
    const Integer step = Backward ? -1 : 1;
    // Hidden columns are passed over. Only when no visible one is left in this direction does Tab
    // change the record.
    for (Integer index = GetSelectedIndex() + step; index >= 0 && index <= last; index += step)
        if (columns->GetColumn(index)->GetVisible()) {
            SelectColumnIndex(index, step, false);
            return;
        }
    // With Tab, Shift means backwards. Left in, it would make MoveUpBehaviour extend the
    // selection.
    Shift.Exclude(ssShift);
    if (Backward) {
        MoveUpBehaviour(Shift);
        SelectColumnIndex(last, -1, false);
    } else {
        MoveDownBehaviour(Shift);
        SelectColumnIndex(0, 1, false);
    }
}

void TCustomDBGridQz::CancelByEscape()
{
    GetDataLink()->Reset();
    // This clears whether or not dghClearSelection is set, unlike CheckClearSelection.
    ClearSelection();
    if (!FOptions.Contains(dgAlwaysShowEditor))
        HideEditor();
    Perform(WM_CANCELMODE, 0, 0);
}

// Ctrl+Delete without a selection to delete: the bookmarked records, or
// the current one, after the confirmation.
void TCustomDBGridQz::DeleteRecordsByKey()
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    // ConfirmDelete comes last, so the user is asked only when a deletion is possible at all.
    if (GetReadOnly() || dataSet->IsEmpty() || !dataSet->CanModify() ||
        !GetAllowedOperations().Contains(alopDeleteQz) || !ConfirmDelete())
        return;
    TBookmarkListQz* rows = GetSelectedRows();
    // Marked rows go first: the current record is deleted on its own only when the list is empty.
    if (rows->GetCount() == 0)
        dataSet->Delete();
    else
        rows->DeleteRecords();
}

// Ctrl+A selects everything where allowed, else bookmarks every record.
void TCustomDBGridQz::SelectAllByKey()
{
    if (CanSelectAll() && GetEditActions().Contains(geaSelectAllQz))
        GetDataSelection()->SelectAll();
    else if (FAllowedSelections.Contains(gstRecordBookmarks))
        GetSelectedRows()->SelectAll();
}

// Ctrl+V and Shift+Insert: into a running search, else pasted.
void TCustomDBGridQz::PasteByKey()
{
    // During a search the clipboard text goes to the search and the data stays untouched.
    if (GetInIncSearch())
        IncrementalSearch(Clipboard()->GetAsText(), GetIncSearchTimeout(), 2);
    else if (CanPasteSelection() && GetEditActions().Contains(geaPasteQz))
        PasteGridFromClipboard(this);
}

void TCustomDBGridQz::InsertRecordByKey()
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    if (!dataSet->CanModify() || GetReadOnly() || !FOptions.Contains(dgEditing))
        return;
    // The marks are cleared only once inserting is known to be possible in principle, so a refused
    // key leaves them.
    CheckClearSelection();
    const TAllowedOperationsQz allowed = GetAllowedOperations();
    // Inserting at the current place is preferred; appending stands in for it when only that
    // operation is allowed.
    if (allowed.Contains(alopInsertQz)) {
        if (IsGroupingActive())
            GroupInsertRecord();
        else
            dataSet->Insert();
    } else if (allowed.Contains(alopAppendQz)) {
        if (IsGroupingActive())
            GroupAppendRecord();
        else
            dataSet->Append();
    }
}

// Numeric *, + and -: the tree node, else the detail panel, toggled,
// opened or closed.
void TCustomDBGridQz::ToggleTreeOrDetail(Word Key)
{
    IMemTableQz* table = GetMemTableInterface();
    if (table && table->GetTreeViewMode()) {
        const Integer index = table->GetCurrentRecordIndex();
        const bool expanded = table->GetViewNodeExpanded(index);
        // An open node gives false for *, true for + and false for -, so + changes nothing there.
        // For a closed node * and + give true.
        const bool wanted = Key == VK_MULTIPLY ? !expanded : Key == VK_ADD;
        if (wanted != expanded)
            table->SetViewNodeExpanded(index, wanted);
        // In tree view the keys never reach the detail panel, even when the node already has the
        // wanted state.
        return;
    }
    if (!IsRowDetailPanelActive() || !FRowDetailView->RowHasDetailPanel())
        return;
    TRowDetailPanelQz* panel = GetRowDetailPanel();
    panel->SetVisible(Key == VK_MULTIPLY ? !panel->GetVisible() : Key == VK_ADD);
}

// ---------------------------------------------------------------------------
// Characters

void TCustomDBGridQz::WMChar(TWMChar& Message)
{
    Char ch(char16_t(Message.CharCode()));
    // One character is one code point: a high surrogate waits for its pair.
    if (ch.isHighSurrogate()) {
        // Nothing is passed on yet, so the first half alone neither starts a search nor reaches an
        // editor.
        FPendingHighSurrogate = ch;
        return;
    }
    FProcessedCharText = ch.isLowSurrogate() && FPendingHighSurrogate.isHighSurrogate()
                             ? String(FPendingHighSurrogate) + ch
                             : String(ch);
    // Forgetting the half here keeps it from being joined to a character typed later.
    FPendingHighSurrogate = Char();
    // KeyPress takes its text from this field and falls back to its own Key when the field is
    // empty, so the text must not outlive this message.
    const auto processed = qScopeGuard([this] { FProcessedCharText.clear(); });
    TColumnQz* column = SelectedColumn();
    TField* field = column ? column->GetField() : nullptr;
    if (ch == Char('.') && field && IsNumericDataType(field->GetDataType())) {
        const Char separator = FormatSettings.DecimalSeparator;
        // With a comma as the separator, typing 3.5 into a numeric field gives 3,5. The text and
        // the message are both changed, since the search reads the one and an editor the other.
        if (separator != Char('.')) {
            ch = separator;
            FProcessedCharText = String(ch);
            Message.SetCharCode(ch.unicode());
        }
    }
    if (IsFilterEditing() && (ch == Char(VK_BACK) || IsPrintable(ch)))
        FFilterRowView->PassCharsToFilterEditor(FProcessedCharText);
    const bool rowSelect = FOptions.Contains(dgRowSelect);
    const Integer kind = column ? column->GetCellKind() : 0;
    if (ch == Char(' ') && (kind == 4 || kind == 5) && !rowSelect) {
        // KeyPress runs first, so a handler can replace or clear the space; only a space that is
        // still there steps the value, backwards with Shift.
        Char key = ch;
        KeyPress(key);
        if (key == Char(' '))
            column->StepValue(KeyboardStateToShiftState().Contains(ssShift) ? -1 : 1);
        return;
    }
    IMemTableQz* table = GetMemTableInterface();
    // In tree view or with detail panels these characters also act as keys, so typing them must
    // not take the editor path below.
    const bool treeOrDetailKey = (ch == Char('*') || ch == Char('+') || ch == Char('-')) &&
                                 ((table && table->GetTreeViewMode()) || IsRowDetailPanelActive());
    TAxisGridDataLinkQz* link = GetDataLink();
    // With incremental search switched on, the editor is wanted only where the column can be
    // modified; elsewhere a typed character is left for the search.
    const bool editorWanted = !FOptionsQz.Contains(dghIncSearch) ||
                              (column && column->CanModify(false) && FOptions.Contains(dgEditing));
    // KeyPress tests the same conditions before it starts a search, so the two places have to be
    // changed together.
    const bool searchPreferred = FOptionsQz.Contains(dghPreferIncSearch) &&
                                 !FOptions.Contains(dgAlwaysShowEditor) && !IsInplaceEditorVisible();
    if (!treeOrDetailKey && link->GetActive() && !GetInIncSearch() && editorWanted && !searchPreferred) {
        TCustomDBAxisGridQz::Dispatch(Message.Message);
        return;
    }
    // The dataset is asked only through an active link; dsInactive stands for the rest.
    const TDataSetState state = link->GetActive() ? link->GetDataSet()->GetState() : dsInactive;
    if ((IsPrintable(ch) || ch == Char(VK_BACK)) && state != dsEdit && state != dsInsert) {
        Char key = ch;
        KeyPress(key);
        // KeyPress clears the character once the search has taken it, and the message has to show
        // that too.
        Message.SetCharCode(key.unicode());
        return;
    }
    TCustomDBAxisGridQz::Dispatch(Message.Message);
}

void TCustomDBGridQz::KeyPress(Char& Key)
{
    if (Key == Char(VK_RETURN)) {
        if (FOptionsQz.Contains(dghEnterAsTab))
            Key = Char(VK_TAB);
        // Enter completes the cell edit. With dgAlwaysShowEditor this method leaves the data
        // alone.
        if (!FOptions.Contains(dgAlwaysShowEditor))
            GetDataLink()->UpdateData();
    }
    TCustomDBAxisGridQz::KeyPress(Key);
    if (!IsPrintable(Key))
        return;
    TAxisGridDataLinkQz* link = GetDataLink();
    if (!link->GetActive())
        return;
    const TDataSetState state = link->GetDataSet()->GetState();
    // While a record is edited or search keys are set, characters are input for the field and must
    // not start a search.
    if (state == dsEdit || state == dsInsert || state == dsSetKey)
        return;
    // Key holds a single UTF-16 unit, so a character made of a surrogate pair is complete only in
    // FProcessedCharText.
    const String text = FProcessedCharText.isEmpty() ? String(Key) : FProcessedCharText;
    if (GetInIncSearch()) {
        IncrementalSearch(text, GetIncSearchTimeout(), 2);
        Key = Char();
    } else if (FOptionsQz.Contains(dghPreferIncSearch) && !FOptions.Contains(dgAlwaysShowEditor) &&
               !IsInplaceEditorVisible()) {
        // A new search starts with the default timeout, while a running one above goes on with its
        // own.
        IncrementalSearch(text, IncSearchTimeoutDefault, 2);
        Key = Char();
    }
}

// ---------------------------------------------------------------------------
// Footer rows and appending under grouping

void TCustomDBGridQz::GroupTreeKeyDown(Word& Key, TShiftState Shift)
{
    FooterRowKeyDown(Key, Shift);
}

void TCustomDBGridQz::GroupAppendRecord()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    // Only the link is checked here; InsertRecordByKey has tested before the call whether
    // appending is allowed.
    if (link->GetActive())
        link->GetDataSet()->Append();
}
