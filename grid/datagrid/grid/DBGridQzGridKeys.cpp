// The data grid's selection moves by key: moving by records with the Shift
// selection and choosing a column; the keys and characters themselves go
// to the keyboard object.
#include "DBGridQzBookmarks.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzKeyboard.h"
#include "DBGridQzSelection.h"
#include "IDBGridRowPanelViewQz.h"

#include <QScopeGuard>

namespace {

String CurrentBookmark(TDataSet* DataSet) { return BookmarkToString(DataSet->GetBookmark()); }

} // namespace

// ---------------------------------------------------------------------------
// Selection

// Clears the selected records and the selection, and repaints.
void TCustomDBGridQz::ClearSelection()
{
    if (FPrivate->Options.Contains(dgMultiSelect))
        if (TBMListQz* rows = GetSelectedRows())
            rows->Clear();
    FPrivate->Keyboard->EndRange();
    TDBGridQzSelection* selection = GetDataSelection();
    if (!selection || selection->GetSelectionType() == gstNon)
        return;
    selection->Clear();
    Invalidate();
    InvalidateEditor();
}

// Clears the selection when OptionsQz holds dghClearSelection; the
// range of a Shift selection ends either way.
void TCustomDBGridQz::CheckClearSelection()
{
    if (FPrivate->OptionsQz.Contains(dghClearSelection))
        ClearSelection();
    FPrivate->Keyboard->EndRange();
}

// Moves the current record by Distance (to the end with ToEnd), one
// record at a time with ByRecords or dgRowSelect; Select extends the
// selection of records or the rectangle.
void TCustomDBGridQz::MoveBySelecting(bool Select, Integer Distance, bool ByRecords, bool ToEnd)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetDataSet();
    if (ByRecords || FPrivate->Options.Contains(dgRowSelect)) {
        BeginLayout();
        const auto unlock = qScopeGuard([this] { EndLayout(); });
        const Integer step = Distance > 0 ? 1 : -1;
        const bool selecting = FPrivate->Options.Contains(dgMultiSelect) && link->GetActive() && Select &&
                               CanSelectType(gstRecordBookmarks);
        while (Distance != 0 && link->GetActive()) {
            const String before = CurrentBookmark(dataSet);
            if (selecting) {
                FPrivate->Keyboard->StepSelectingRecord(step);
            } else {
                if (FPrivate->Options.Contains(dgMultiSelect) && link->GetActive())
                    CheckClearSelection();
                DataMoveBy(step);
            }
            if (CurrentBookmark(dataSet) == before)
                break;
            if (!ToEnd)
                Distance -= step;
        }
    } else if (Select && CanSelectType(gstRectangle) && link->GetActive()) {
        TDBGridQzSelection* selection = GetDataSelection();
        if (selection->GetSelectionType() != gstRectangle)
            selection->GetRect()->Select(GetSelectedIndex(), CurrentBookmark(dataSet), false);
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
    if (!IsLayoutLocked())
        Update();
}

// Makes data column Index current; a nonzero Direction walks from Index
// that way to a visible column; Extend extends the rectangle to it.
void TCustomDBGridQz::SelectColumnIndex(Integer Index, Integer Direction, bool Extend)
{
    TDBGridQzSelection* selection = GetDataSelection();
    TAxisGridDataLinkQz* link = GetDataLink();
    const bool extendRect = Extend && !FPrivate->Options.Contains(dgRowSelect) && CanSelectType(gstRectangle) &&
                            link->GetActive();
    if (extendRect && selection->GetSelectionType() != gstRectangle)
        selection->GetRect()->Select(GetSelectedIndex(), CurrentBookmark(link->GetDataSet()), false);
    link->UpdateData();
    TDBGridColumnsQz* columns = GetColumns();
    const Integer last = columns->GetCount() - GetContraColCount() - 1;
    if (last < 0)
        return;
    Index = std::clamp(Index, Integer(0), last);
    if (Direction != 0)
        while (!columns->GetColumn(Index)->GetVisible()) {
            Index += Direction;
            if (Index < 0 || Index > last)
                return;
        }
    const Integer old = GetSelectedIndex();
    if (Index != old) {
        ColExit();
        if (GetSelectedIndex() != old)
            return;
        if (!FPrivate->Options.Contains(dgAlwaysShowEditor))
            HideEditor();
        // A grid that selects whole rows keeps its current column: its
        // searches start from the first visible column.
        if (IsRowPanelActive())
            FPrivate->RowPanelView->SetRowPanelFocusColumn(Index);
        else if (!FPrivate->Options.Contains(dgRowSelect))
            FocusDataColumn(Index);
        const Integer kind = columns->GetColumn(Index)->GetCellKind();
        if (kind != 4 && kind != 5 && FPrivate->Options.Contains(dgAlwaysShowEditor) && !IsFilterEditing())
            ShowEditor();
        ColEnter();
    }
    if (extendRect)
        selection->GetRect()->Select(GetSelectedIndex(), CurrentBookmark(link->GetDataSet()), true);
    if (GetInIncSearch())
        StopInplaceSearch();
    columns->SetVertNavigationAnchor(SelectedColumn());
}

// ---------------------------------------------------------------------------
// Keys and characters

void TCustomDBGridQz::KeyDown(Word& Key, TShiftState Shift) { FPrivate->Keyboard->KeyDown(Key, Shift); }

void TCustomDBGridQz::KeyPress(Char& Key) { FPrivate->Keyboard->KeyPress(Key); }

void TCustomDBGridQz::WMChar(TWMChar& Message) { FPrivate->Keyboard->WMChar(Message); }

// ---------------------------------------------------------------------------
// Footer rows and appending under grouping

void TCustomDBGridQz::GroupTreeKeyDown(Word& Key, TShiftState Shift)
{
    FooterRowKeyDown(Key, Shift);
}

void TCustomDBGridQz::GroupAppendRecord()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (link->GetActive())
        link->GetDataSet()->Append();
}
