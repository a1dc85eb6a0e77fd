// The data grid's feature objects, owned by their grid.
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzToolCtrls.h"
#include "IDBGridRowPanelViewQz.h"

TPersistent* TDBGridSettingsQz::GetOwner() const
{
    return FGrid;
}

// ---------------------------------------------------------------------------
// The search panel

void TDBGridSearchPanelQz::SetEnabled(bool Value)
{
    FEnabled = Value;
    UpdateShowing();
}

void TDBGridSearchPanelQz::SetFilterEnabled(bool Value)
{
    FFilterEnabled = Value;
    FGrid->PlaceSearchPanel();
}

void TDBGridSearchPanelQz::SetLocation(TSearchPanelLocationQz Value)
{
    FLocation = Value;
    FGrid->PlaceSearchPanel();
}

void TDBGridSearchPanelQz::SetPersistentShowing(bool Value)
{
    FPersistentShowing = Value;
    UpdateShowing();
}

void TDBGridSearchPanelQz::SetShown(bool Value)
{
    if (FShown == Value)
        return;
    FShown = Value;
    FGrid->PlaceSearchPanel();
}

void TDBGridSearchPanelQz::UpdateShowing()
{
    // With PersistentShowing an enabled panel is always shown. Without it, the panel needs a
    // search text or an active search, and disabling hides it in either case.
    SetShown(FEnabled && (FPersistentShowing || !FSearchingText.isEmpty() || GetSearchingState()));
}

void TDBGridSearchPanelQz::SetCurrentColumnIndex(Integer Index)
{
    if (Index == FCurrentColumnIndex)
        return;
    // Stored before the move, so a nested call with the same index returns at once.
    FCurrentColumnIndex = Index;
    // With row selection the column is moved through raw grid coordinates, which is why the data
    // index is converted first.
    if (FGrid->GetOptions().Contains(dgRowSelect))
        FGrid->MoveColRow(FGrid->DataToRawColumn(Index), FGrid->GetRow(), true, true);
    else
        FGrid->SetSelectedIndex(Index);
    FGrid->InvalidateRow(FGrid->GetRow());
}

bool TDBGridSearchPanelQz::IsFindEditFocused()
{
    // An external panel has no edit in the grid to ask, so the recorded flag stands in for the
    // focus.
    if (!InsideGrid())
        return FSearching;
    TWinControl* edit = FGrid->GetSearchPanelControl()->GetFindEdit();
    return edit->GetVisible() && edit->Focused();
}

void TDBGridSearchPanelQz::SetSearching(bool On)
{
    if (On == IsFindEditFocused())
        return;
    TDBGridSearchPanelControlQz* control = FGrid->GetSearchPanelControl();
    if (On && InsideGrid()) {
        // The panel must be showing before its edit can take the focus.
        SetShown(true);
        if (control->GetVisible() && control->GetFindEdit()->CanFocus())
            control->GetFindEdit()->SetFocus();
    } else if (InsideGrid()) {
        // The grid takes the focus before the panel may be hidden, so the focus does not stay on a
        // vanishing edit.
        if (FGrid->HandleAllocated() && FGrid->CanFocus())
            FGrid->SetFocus();
        if (!FPersistentShowing && FSearchingText.isEmpty())
            SetShown(false);
    }
    FSearching = On;
    FGrid->Invalidate();
}

// Inside the grid the request goes through the grid's own searching state, while an external
// location is switched here directly.
void TDBGridSearchPanelQz::SetSearchingStateByLocation(bool On)
{
    if (InsideGrid())
        FGrid->SetSearchingState(On);
    else
        SetSearching(On);
}

bool TDBGridSearchPanelQz::GetSearchingState()
{
    return FGrid->GetSearchingState();
}

bool TDBGridSearchPanelQz::Find(Byte Direction, Cardinal TimeLimit)
{
    // An empty text is part of every value and would match everywhere, so it is compared with the
    // whole field instead.
    const TTextSearchMatchQz matching = FSearchingText.isEmpty() ? tsmWholeFieldQz : tsmAnyPartQz;
    return FGrid->LocateText(nullptr, FSearchingText, 0x6B, TTextSearchDirectionQz(Direction), matching,
                             tsrAllNodesQz, TimeLimit);
}

bool TDBGridSearchPanelQz::FindNext()
{
    return Find(tsdDownQz, 0);
}

bool TDBGridSearchPanelQz::FindPrior()
{
    return Find(tsdUpQz, 0);
}

bool TDBGridSearchPanelQz::FindWhileTyping(Cardinal TimeLimit)
{
    return Find(tsdAllQz, TimeLimit);
}

// ---------------------------------------------------------------------------
// The row panel

void TGridRowPanelQz::PublishProperties(TPropPublisher& p)
{
    using T = TGridRowPanelQz;
    // These defaults repeat the initial values of the fields. A property at its default is not
    // written, so the two must be changed together.
    p.Add("Active", &T::GetActive, &T::SetActive).Default(false);
    p.Add("NavKeysNavigationType", &T::GetNavKeysNavigationType, &T::SetNavKeysNavigationType)
        .Default(rpntRowToRowQz);
    p.Add("TabNavigationType", &T::GetTabNavigationType, &T::SetTabNavigationType).Default(rpntUpToDownPriorityQz);
}

TPersistent* TGridRowPanelQz::GetOwner() const
{
    return FGrid;
}

void TGridRowPanelQz::Assign(TPersistent* Source)
{
    if (auto* other = dynamic_cast<TGridRowPanelQz*>(Source)) {
        SetActive(other->GetActive());
        return;
    }
    TPersistent::Assign(Source);
}

void TGridRowPanelQz::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    // Without a grid only the flag is kept.
    if (!FGrid)
        return;
    FGrid->Private().RowPanelView->SetRowPanelFocusColumn(0);
    FGrid->LayoutChanged();
    // Runs only on switching on, and only if a data column exists. With one indicator column the
    // first data column is 1, which requires a column count of at least 2.
    if (Value && FGrid->GetColCount() > FGrid->GetIndicatorColCount())
        FGrid->SetCol(FGrid->GetIndicatorColCount());
}
