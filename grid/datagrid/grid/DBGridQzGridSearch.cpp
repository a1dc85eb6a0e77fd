// The data grid's side of its text search: the locate entry every search
// goes through, the operations forwarded to the search object, the search
// panel's text and placing with the top area, keeping the current record's
// screen row, and the cells' found-text highlights.
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "IDBGridGroupPanelViewQz.h"
#include "DBGridQzSavedPosition.h"
#include "DBGridQzSearch.h"
#include "DBGridQzToolCtrls.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzGrid_p.h"

#include "Cleanup.h"
#include "StdCtrls.h"

// ---------------------------------------------------------------------------
// Locate and the search object

// Searches Text through the centre's locate hook with the hourglass
// shown; Column nil searches every column. TimeLimit 0 sets no limit.
// While grouping the found record's group node becomes current.
bool TCustomDBGridQz::LocateText(TColumnQz* Column, const String& Text, TTextSearchOptionsQz Options,
                                 TTextSearchDirectionQz Direction, TTextSearchMatchQz Matching,
                                 TTreeSearchRangeQz TreeRange, Cardinal TimeLimit)
{
    TDBGridQzCenter* centre = GetDBGridCenter();
    if (!centre)
        return false;
    const String fieldName = Column ? Column->GetFieldName() : String();
    StartWaitCursor();
    const bool found = RunThen(
        [&] { return centre->LocateText(this, fieldName, Text, Options, Direction, Matching, TreeRange, TimeLimit); },
        [] { StopWaitCursor(); });
    if (found && IsGroupingActive())
        GotoGroupDataRecord(GetMemTable()->GetCurrentRecordIndex(), true);
    return found;
}

// One step of the incremental search (also known as
// InplaceSearchStep): Added extends the buffer, which is searched from
// the beginning of the cells. Direction 0 backward, 1 forward, 2 from
// the first record; Timeout -1 never ends the search.
void TCustomDBGridQz::IncrementalSearch(const String& Added, Integer Timeout, Integer Direction)
{
    FPrivate->IncSearch->IncrementalSearch(Added, Timeout, Direction);
}

// Ends the incremental search: timer 2 stops, the buffer empties, the
// grid repaints and an always-shown editor shows again.
void TCustomDBGridQz::StopInplaceSearch()
{
    FPrivate->IncSearch->StopInplaceSearch();
}

bool TCustomDBGridQz::GetInIncSearch()
{
    return FPrivate->IncSearch->GetInIncSearch();
}

String TCustomDBGridQz::GetIncSearchText()
{
    return FPrivate->IncSearch->GetIncSearchText();
}

bool TCustomDBGridQz::GetSearchingState()
{
    return FPrivate->IncSearch->GetSearchingState();
}

// The panel shows while searching and remembers the selected column.
void TCustomDBGridQz::SetSearchingState(bool Value)
{
    FPrivate->IncSearch->SetSearchingState(Value);
}

// ---------------------------------------------------------------------------
// The search panel

String TCustomDBGridQz::GetSearchingText()
{
    return FPrivate->SearchPanel->GetSearchingText();
}

void TCustomDBGridQz::SetSearchingText(const String& Value)
{
    FPrivate->SearchPanel->SetSearchingText(Value);
    FPrivate->SearchPanel->UpdateShowing();
}

// Places the search panel beside the bars.
void TCustomDBGridQz::PlaceSearchPanel()
{
    TDBGridSearchPanelControlQz* control = FPrivate->SearchPanelControl;
    if (!control)
        return;
    const TSearchPanelLocationQz location = FPrivate->SearchPanel->GetLocation();
    if (!FPrivate->SearchPanel->GetShown() || location == splExternal) {
        const bool changed = control->GetVisible() || control->GetBoundsRect() != TRect();
        control->SetBounds(0, 0, 0, 0);
        control->SetVisible(false);
        if (UpdateTopPanels() || changed)
            LayoutChanged();
        return;
    }
    if (!HandleAllocated())
        return;
    control->SetLocation(location);
    TDBGridQzNavigatorPanel* navigator = GetHorzScrollBarPanelControl()->GetNavigator();
    if (location == splHorzScrollBarExtraPanelQz) {
        control->SetVisible(true);
        navigator->SetEmbeddedSearchPanel(control);
        if (UpdateTopPanels())
            LayoutChanged();
        return;
    }
    navigator->SetEmbeddedSearchPanel(nullptr);
    if (control->GetParent() != this)
        control->SetParent(this);
    control->GetFindEdit()->GetFont()->Assign(GetFont());
    const Integer vertBar = GetVertScrollBarPanelControl() && GetVertScrollBarPanelControl()->GetVisible()
                                ? GetVertScrollBarPanelControl()->GetWidth()
                                : 0;
    const Integer width = GetClientWidth() - GetOutBoundaryData()->RightMargin - vertBar;
    const Integer left = UseRightToLeftAlignment() ? GetClientWidth() - width : 0;
    const TRect bounds{left, 0, left + width, control->GetPanelHeight()};
    const bool changed = control->GetBoundsRect() != bounds;
    if (changed)
        control->SetBoundsRect(bounds);
    control->SetVisible(true);
    if (UpdateTopPanels() || changed)
        LayoutChanged();
}

bool TCustomDBGridQz::UpdateTopPanels()
{
    if (!HandleAllocated())
        return false;
    const Integer height =
        FPrivate->GroupPanelView->GetGroupPanelTop() + FPrivate->GroupPanelView->GetGroupPanelHeight();
    if (height == GetOutBoundaryData()->TopMargin)
        return false;
    GetOutBoundaryData()->TopMargin = height;
    return true;
}

// ---------------------------------------------------------------------------
// Keeping the screen row: the saved-position object keeps it

void TCustomDBGridQz::SavePositionByBookmark() { FPrivate->SavedPosition->SavePositionByBookmark(); }

void TCustomDBGridQz::RestorePositionByBookmark() { FPrivate->SavedPosition->RestorePositionByBookmark(); }

// KeyFields as the data set's FieldValues takes them.
void TCustomDBGridQz::SavePositionByKeyFields(const String& KeyFields)
{
    FPrivate->SavedPosition->SavePositionByKeyFields(KeyFields);
}

void TCustomDBGridQz::RestorePositionByKeyFields(const String& KeyFields)
{
    FPrivate->SavedPosition->RestorePositionByKeyFields(KeyFields);
}

// ---------------------------------------------------------------------------
// Found-text highlights

// While the search panel searches, its text is highlighted in every data
// cell; so are the texts of the registered highlight parameters in their
// columns. Drawn the way the cell's text was: unmirrored, with the
// alignment turned for right-to-left reading.
void TCustomDBGridQz::DrawCellTextHighlights(TAxisBarQz* Bar, const String& Text, Integer DX, Integer DY,
                                             TAlignment Alignment, bool WordWrap, const TRect& Rect)
{
    if (Text.isEmpty() || !FPrivate->IncSearch->HasCellHighlights())
        return;
    TRect r = Rect;
    const bool mirrored = SuspendCanvasMirror(r);
    const auto resume = qScopeGuard([this, mirrored] {
        if (mirrored)
            ResumeCanvasMirror();
    });
    if (Bar->UseRightToLeftReading() && Alignment != taCenter)
        Alignment = Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    const bool vCenter = !WordWrap && Bar->GetLayout() == tlCenter;
    FPrivate->IncSearch->PaintCellHighlights(GetCanvas(), static_cast<TColumnQz*>(Bar), r, Text, DX, DY, Alignment,
                                             WordWrap, vCenter);
}
