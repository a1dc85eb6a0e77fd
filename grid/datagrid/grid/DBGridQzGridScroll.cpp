// The data grid's scroll bars: the bar settings with the extra panel, the
// panel controls, the vertical bar's values and its actions as record
// moves; and what the grid tells its panels when the selection changes.
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzScrolling.h"
#include "DBGridQzSelection.h"
#include "DBGridQzToolCtrls.h"

namespace {

// The range-anchor directions of ShiftAnchorCell.
enum : Integer { AnchorUp = 4, AnchorDown = 8 };

} // namespace

// ---------------------------------------------------------------------------
// TDBGridQzScrollBarPanel

void TDBGridQzScrollBarPanel::PublishProperties(TPropPublisher& p)
{
    using P = TDBGridQzScrollBarPanel;
    p.Add("NavigatorButtons", &P::GetNavigatorButtons, &P::SetNavigatorButtons)
        .Default(TNavButtonSetQz::FromMask(1023).Mask());
    p.Add("Visible", &P::GetVisible, &P::SetVisible).Default(0);
    p.Add("VisibleItems", &P::GetVisibleItems, &P::SetVisibleItems).Default(TGridSBItemsQz::FromMask(7).Mask());
}

TCustomDBGridQz* TDBGridQzScrollBarPanel::GetGrid() const
{
    return static_cast<TCustomDBGridQz*>(FScrollBar->GetGrid());
}

void TDBGridQzScrollBarPanel::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    GetGrid()->UpdateLayout();
}

TDBGridQzNavigatorPanel* TDBGridQzScrollBarPanel::Navigator() const
{
    return GetGrid()->GetHorzScrollBarPanelControl()->GetNavigator();
}

TNavButtonSetQz TDBGridQzScrollBarPanel::GetNavigatorButtons() const
{
    return Navigator()->GetVisibleButtons();
}

void TDBGridQzScrollBarPanel::SetNavigatorButtons(TNavButtonSetQz Value)
{
    Navigator()->SetVisibleButtons(Value);
}

TGridSBItemsQz TDBGridQzScrollBarPanel::GetVisibleItems() const
{
    return Navigator()->GetVisibleItems();
}

void TDBGridQzScrollBarPanel::SetVisibleItems(TGridSBItemsQz Value)
{
    Navigator()->SetVisibleItems(Value);
}

// ---------------------------------------------------------------------------
// THorzDBGridQzScrollBar, TVertDBGridQzScrollBar

THorzDBGridQzScrollBar::THorzDBGridQzScrollBar(TCustomDBGridQz* Grid)
    : TGridScrollBarQz(Grid, 0), FExtraPanel(std::make_unique<TDBGridQzScrollBarPanel>(this))
{
    SetSmoothStep(true);
}

THorzDBGridQzScrollBar::~THorzDBGridQzScrollBar() = default;

void THorzDBGridQzScrollBar::PublishProperties(TPropPublisher& p)
{
    using B = THorzDBGridQzScrollBar;
    p.Add("ExtraPanel", &B::GetExtraPanel, &B::SetExtraPanel);
    p.Add("Height", &B::GetHeight, &B::SetHeight).Default(0);
    p.Add("SmoothStep", &B::GetSmoothStep, &B::SetSmoothStep).Default(true);
    p.Add("VisibleMode", &B::GetVisibleMode, &B::SetVisibleMode).Default(sbAutoShowQz);
}

bool THorzDBGridQzScrollBar::CalcVisible()
{
    return FExtraPanel->GetVisible() || TGridScrollBarQz::CalcVisible();
}

Integer THorzDBGridQzScrollBar::GetActualSize()
{
    const Integer verticalWidth = static_cast<TCustomDBGridQz*>(GetGrid())->GetVertScrollBar()->GetWidth();
    if (!IsSizeLimited() && verticalWidth > 0 && verticalWidth < GetSize())
        return verticalWidth;
    return TGridScrollBarQz::GetActualSize();
}

bool THorzDBGridQzScrollBar::IsSizeLimited()
{
    return FExtraPanel->GetVisible() && static_cast<TCustomDBGridQz*>(GetGrid())->GetVertScrollBar()->GetWidth() == 0;
}

TVertDBGridQzScrollBar::TVertDBGridQzScrollBar(TCustomDBGridQz* Grid) : TGridScrollBarQz(Grid, 1) {}

void TVertDBGridQzScrollBar::PublishProperties(TPropPublisher& p)
{
    using B = TVertDBGridQzScrollBar;
    p.Add("SmoothStep", &B::GetSmoothStep, &B::SetSmoothStep).Default(false);
    p.Add("VisibleMode", &B::GetVisibleMode, &B::SetVisibleMode).Default(sbAutoShowQz);
    p.Add("Width", &B::GetWidth, &B::SetWidth).Default(0);
}

// ---------------------------------------------------------------------------
// The grid's factories and vertical record scrolling.

TGridScrollBarQz* TCustomDBGridQz::CreateScrollBar(Byte Kind)
{
    if (Kind == 1)
        return new TVertDBGridQzScrollBar(this);
    return new THorzDBGridQzScrollBar(this);
}

TGridScrollBarPanelControlQz* TCustomDBGridQz::CreateHorzScrollBarPanel()
{
    return new TDBGridQzScrollBarPanelControl(this, 0);
}

TGridScrollBarPanelControlQz* TCustomDBGridQz::CreateVertScrollBarPanel()
{
    return new TDBGridQzScrollBarPanelControl(this, 1);
}

// The horizontal bar shows its extra panel (the vertical one has none).
bool TCustomDBGridQz::IsScrollBarExtraPanelVisible()
{
    return GetHorzScrollBar()->GetExtraPanel()->GetVisible();
}

// The centre lets a memory table scroll its view.
bool TCustomDBGridQz::UseMemTableScroll()
{
    return MemTableSupported() && FPrivate->Center && FPrivate->Center->GetMemTableScrollingAllowed();
}

// A navigator button was clicked: OnNavigatorPanelButtonClick, which
// may take over the button's action.
void TCustomDBGridQz::NavigatorPanelButtonClick(TNavigateBtnQz Button, bool& Handled)
{
    if (OnNavigatorPanelButtonClick)
        OnNavigatorPanelButtonClick(this, Button, Handled);
}

// Moves the records for a vertical bar action unless a memory table scrolls
// its view.
void TCustomDBGridQz::VertScrollBarMessage(Integer ScrollCode, Integer Pos)
{
    if (MemTableSupported() && UseMemTableScroll()) {
        TCustomDBAxisGridQz::VertScrollBarMessage(ScrollCode, Pos);
        return;
    }
    TAxisGridDataLinkQz* link = GetDataLink();
    if (!link->GetActive())
        return;
    TDataSet* dataSet = link->GetDataSet();
    const Integer active = link->GetActiveRecord();
    const Integer page = GetVisibleRowCount();
    switch (ScrollCode) {
    case ScrollLineUp:
        DataMoveBy(-(active + 1));
        break;
    case ScrollLineDown:
        DataMoveBy(link->GetRecordCount() - active);
        break;
    case ScrollPageUp:
        DataMoveBy(-page);
        break;
    case ScrollPageDown:
        DataMoveBy(page);
        break;
    case ScrollThumbPosition:
        if (FPrivate->SumList->CanNumberRecords())
            FPrivate->SumList->GotoRecordNumber(Pos);
        else if (Pos == 0)
            dataSet->First();
        else if (Pos == 1)
            DataMoveBy(-page);
        else if (Pos == 3)
            DataMoveBy(page);
        else if (Pos == 4)
            dataSet->Last();
        break;
    case ScrollThumbTrack:
        if (GetVertScrollBar()->GetTracking())
            DataMoveBy(Pos - FPrivate->SumList->CurrentRecordNumber());
        break;
    case ScrollTop:
        dataSet->First();
        break;
    case ScrollBottom:
        dataSet->Last();
        break;
    default:
        break;
    }
}

// Record numbers of the sum list where it can number the records; else
// three stops: first, middle and last.
void TCustomDBGridQz::GetVertScrollParams(Int64& Pos, Int64& Min, Int64& Max, Int64& Page)
{
    if (MemTableSupported() && UseMemTableScroll()) {
        TCustomDBAxisGridQz::GetVertScrollParams(Pos, Min, Max, Page);
        return;
    }
    TAxisGridDataLinkQz* link = GetDataLink();
    TDataSet* dataSet = link->GetActive() ? link->GetDataSet() : nullptr;
    if (!dataSet) {
        Pos = 0, Min = 0, Max = 1, Page = 2;
        return;
    }
    if (dataSet->GetActive() && FPrivate->SumList->CanNumberRecords()) {
        Min = 1;
        Page = GetVisibleRowCount();
        Max = FPrivate->SumList->RecordTotal() + Page - 1;
        if (dataSet->GetState() <= dsEdit)
            Pos = FPrivate->SumList->CurrentRecordNumber();
        return;
    }
    Min = 0, Page = 0, Max = 4;
    Pos = dataSet->GetBof() ? 0 : (dataSet->GetEof() ? 4 : 2);
}

// ---------------------------------------------------------------------------
// Selection notices and the selected look of a cell.

// The scroll-bar panels are told, then OnSelectionChanged fires.
void TCustomDBGridQz::SelectionChanged()
{
    if (GetComponentState().Contains(csDestroying))
        return;
    if (GetVertScrollBarPanelControl()->GetVisible())
        GetVertScrollBarPanelControl()->NavigatorChanged();
    if (GetHorzScrollBarPanelControl()->GetVisible())
        GetHorzScrollBarPanelControl()->NavigatorChanged();
    if (OnSelectionChanged)
        OnSelectionChanged(this);
}

bool TCustomDBGridQz::IsGridCellSelected(Integer ACol, Integer ARow, const String& Bookmark, Integer DataCol)
{
    TDBGridQzSelection* selection = GetDataSelection();
    if (!selection)
        return false;
    const TDBGridQzSelectionType kind = selection->GetSelectionType();
    if (kind == gstAll)
        return true;
    const Integer dataRow = ARow - GetTopDataOffset();
    const bool inDataRows = dataRow >= 0 && ARow < GetRowCount();
    if (ACol < GetIndicatorColCount())
        return inDataRows && kind == gstRecordBookmarks && selection->GetRows() &&
               selection->GetRows()->IndexOf(Bookmark) >= 0;
    if (inDataRows)
        return selection->IsDataCellSelected(DataCol, Bookmark);
    return kind == gstColumns && DataCol >= 0 && DataCol < GetColumns()->GetCount() &&
           selection->GetColumns()->IndexOf(GetColumns()->GetColumn(DataCol)) >= 0;
}

// ---------------------------------------------------------------------------
// Scroll-bar updates, range anchor, focus and exit.

// Scrolling, current record and focus.
// Nothing while an update runs; else the bars, then the search panel.
void TCustomDBGridQz::UpdateScrollBars()
{
    // A grid being destroyed has freed the settings its bars read.
    if (IsUpdateLocked() || GetComponentState().Contains(csDestroying))
        return;
    TCustomDBAxisGridQz::UpdateScrollBars();
    if (HandleAllocated())
        PlaceSearchPanel();
}

// The navigator shows with the horizontal bar's extra panel.
void TCustomDBGridQz::PlaceScrollBarPanels()
{
    TCustomDBAxisGridQz::PlaceScrollBarPanels();
    if (!GetDataLink() || !HandleAllocated())
        return;
    TDBGridQzNavigatorPanel* navigator = GetHorzScrollBarPanelControl()->GetNavigator();
    navigator->SetShown(GetHorzScrollBar()->GetExtraPanel()->GetVisible());
    navigator->SetDataSource(GetDataSource());
    navigator->SetLineColor(GetGridLineParams()->GetBrightColor());
}

// Up and Down move the record to the one before or after the buffer.
void TCustomDBGridQz::ShiftAnchorCell(Integer Directions)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (link->GetActive()) {
        if (Directions & AnchorUp)
            link->MoveBy(-(link->GetActiveRecord() + 1));
        if (Directions & AnchorDown)
            link->MoveBy(link->GetRecordCount() - link->GetActiveRecord());
        Directions &= ~(AnchorUp | AnchorDown);
    }
    if (Directions)
        TCustomDBAxisGridQz::ShiftAnchorCell(Directions);
}

// Repaints the selection's cells and the current row.
void TCustomDBGridQz::FocusChanged()
{
    if (HandleAllocated()) {
        const TDBGridQzSelectionType kind = GetSelectionType();
        if (kind == gstAll) {
            Invalidate();
        } else if (kind != gstNon) {
            TGridRect cells;
            GetDataSelection()->GetSelectedGridRect(cells);
            if (cells.Left >= 0 && cells.Top >= 0 && cells.Right < GetFullColCount() &&
                cells.Bottom < GetFullRowCount())
                InvalidateGridRect(cells);
        }
        if (GetRow() < GetFullRowCount())
            InvalidateRow(GetRow());
        // Buttons that show only while the grid is active show in every row.
        if (FPrivate->EditButtonsShowOptions.Contains(sebShowOnlyWhenGridActiveQz) &&
            !FPrivate->EditButtonsShowOptions.Contains(sebShowOnlyForCurCellQz) &&
            !FPrivate->EditButtonsShowOptions.Contains(sebShowOnlyForCurRowQz))
            Invalidate();
    }
    StoreFocusContained();
}

// Leaving cancels an untouched insert under dgCancelOnExit, else posts
// the editor's value; a failure takes the focus back.
void TCustomDBGridQz::DoExit()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (link->GetActive()) {
        try {
            TDataSet* dataSet = link->GetDataSet();
            if (FPrivate->Options.Contains(dgCancelOnExit) && dataSet->GetState() == dsInsert &&
                !dataSet->GetModified() && !link->GetModified())
                dataSet->Cancel();
            else
                link->UpdateData();
        } catch (...) {
            SetFocus();
            throw;
        }
    }
    TCustomDBAxisGridQz::DoExit();
}

// ---------------------------------------------------------------------------
// Following the data link: scrolling and the current row.

void TCustomDBGridQz::ShowEditorIfAlways()
{
    if (FPrivate->Options.Contains(dgAlwaysShowEditor))
        ShowEditor();
}

// The data link scrolled by Distance records: the rows move with the
// window's pixels and only what changed repaints.
void TCustomDBGridQz::Scroll(Integer Distance)
{
    if (FPrivate->RowDetailPanel->GetVisible())
        FPrivate->RowDetailPanel->SetVisible(false);
    if (MemTableSupported()) {
        UpdateMemTableActive(Distance);
        return;
    }
    if (!HandleAllocated())
        return;
    const TRect oldRow = FPrivate->Scrolling->CurrentRowRect();
    if (GetDataLink()->GetActiveRecord() >= GetRowCount() - GetTopDataOffset())
        UpdateRowCount();
    const bool vertShown = GetVertScrollBar()->IsShown();
    UpdateScrollBars();
    if (vertShown != GetVertScrollBar()->IsShown() && IsAutoFitColWidths())
        PostDeferredLayout();
    UpdateActive();
    if (FPrivate->IndicatorOptions.Contains(gioShowRecNoQz) && UpdateIndicatorWidth())
        LayoutChanged();
    if (GetBackgroundData()->GetVisible()) {
        Invalidate();
    } else {
        const TRect newRow = FPrivate->Scrolling->CurrentRowRect();
        ValidateRectQz(GetHandle(), &oldRow);
        InvalidateRectQz(GetHandle(), &oldRow, false);
        InvalidateRectQz(GetHandle(), &newRow, false);
        if (Distance != 0 && !FPrivate->Scrolling->ScrollDataRows(Distance))
            return;
    }
    InvalidateFooter();
    if (!GetNoImmediateUpdate())
        Update();
}

// Puts the current row on the active record, the anchor staying.
void TCustomDBGridQz::UpdateActive()
{
    if (!FPrivate->UpdatingFromIncSearch)
        StopInplaceSearch();
    if (MemTableSupported()) {
        UpdateMemTableActive(0);
        return;
    }
    TAxisGridDataLinkQz* link = GetDataLink();
    if (!link->GetActive() || !HandleAllocated() || GetComponentState().Contains(csLoading))
        return;
    // A link whose record window is stale (its data set is closing) names
    // no data row.
    const Integer target = link->GetActiveRecord() + GetTopDataOffset();
    if (target != GetRow() && target >= GetTopDataOffset() && target < GetRowCount()) {
        if (!FPrivate->Options.Contains(dgAlwaysShowEditor))
            HideEditor();
        MoveCurrent(GetCol(), target, false, false, false);
        InvalidateEditor();
    }
    ReloadEditorIfFieldChanged();
}

// The field's text changed under the editor (another control edited it).
void TCustomDBGridQz::ReloadEditorIfFieldChanged()
{
    TField* field = GetSelectedField();
    if (field && GetDataLink()->GetActive() && field->GetText() != GetEditText())
        InvalidateEditor();
}

// Scroll and UpdateActive over a memory table's view.
void TCustomDBGridQz::UpdateMemTableActive(Integer Distance)
{
    if (!FPrivate->UpdatingFromIncSearch)
        StopInplaceSearch();
    IMemTableQz* table = GetMemTableInterface();
    if (GetDataLink()->GetActive() && table) {
        if (IsGroupingActive())
            FPrivate->Scrolling->FollowGroupRecord(Distance);
        else
            FPrivate->Scrolling->FollowMemTableView(table);
    }
    InvalidateFooter();
    UpdateScrollBars();
}

// Asks the memory table's view for the rows that fill the rolling area.
void TCustomDBGridQz::SyncMemTableViewSize() { FPrivate->Scrolling->SyncMemTableViewSize(); }

THorzDBGridQzScrollBar* TCustomDBGridQz::GetHorzScrollBar()
{
    return static_cast<THorzDBGridQzScrollBar*>(TCustomDBAxisGridQz::GetHorzScrollBar());
}

void TCustomDBGridQz::SetHorzScrollBar(THorzDBGridQzScrollBar* Value) { TCustomDBAxisGridQz::SetHorzScrollBar(Value); }

TVertDBGridQzScrollBar* TCustomDBGridQz::GetVertScrollBar()
{
    return static_cast<TVertDBGridQzScrollBar*>(TCustomDBAxisGridQz::GetVertScrollBar());
}

void TCustomDBGridQz::SetVertScrollBar(TVertDBGridQzScrollBar* Value) { TCustomDBAxisGridQz::SetVertScrollBar(Value); }

TDBGridQzScrollBarPanelControl* TCustomDBGridQz::GetHorzScrollBarPanelControl()
{
    return static_cast<TDBGridQzScrollBarPanelControl*>(GetHorzScrollBarPanel());
}

TDBGridQzScrollBarPanelControl* TCustomDBGridQz::GetVertScrollBarPanelControl()
{
    return static_cast<TDBGridQzScrollBarPanelControl*>(GetVertScrollBarPanel());
}
