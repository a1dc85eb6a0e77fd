// The data grid between and around its mouse and key handlers: the
// auto-scroll step, the wheel and the window messages it hands to the
// mouse object, the frozen-column sizing hit test and the dotted sizing
// line, filter-row clicks, focus changes and resizing.
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzMouse.h"
#include "DBGridQzSelection.h"
#include "DBGridQzToolCtrls.h"
#include "IDBGridFilterRowViewQz.h"
#include "IDBGridGroupPanelViewQz.h"
#include "IDBGridRowPanelViewQz.h"

#include <QScopeGuard>

namespace {

constexpr UINT_PTR ScrollTimerId = 1;
constexpr UINT_PTR IncSearchTimerId = 2;
// The grab zone of a frozen column's border is at least this wide.
constexpr Integer SizingZoneWidth = 7;

} // namespace

// Releasing Ctrl sorts by the columns a Ctrl+click marked.
void TCustomDBGridQz::KeyUp(Word& Key, TShiftState Shift)
{
    if (Key == VK_CONTROL)
        FPrivate->Mouse->ApplyPendingMultiSort();
    TCustomDBAxisGridQz::KeyUp(Key, Shift);
}

// Only with dghAutoSortMarking: OnSortMarkingChanged, else the grid's
// default sorting.
void TCustomDBGridQz::SortMarkingChanged()
{
    if (!FPrivate->OptionsQz.Contains(dghAutoSortMarking))
        return;
    if (OnSortMarkingChanged)
        OnSortMarkingChanged(this);
    else
        DefaultApplySorting();
}

// The grid writes its rows only with dgEditing, whatever the path: a cell
// typed, pasted, cut or cleared, copied from the row above (Ctrl+'),
// stepped, checked by Space or emptied by Delete, and a row inserted or
// appended by Insert or Down, or moved by a drag. A grid that only shows
// its rows cannot change them by any key, click or drop, though its data
// set may. Beside this, the link is active, the grid not ReadOnly and the
// data set modifiable.
bool TCustomDBGridQz::CanWriteData()
{
    TAxisGridDataLinkQz* link = GetDataLink();
    return link->GetActive() && !GetReadOnly() && link->GetDataSet()->CanModify() &&
        FPrivate->Options.Contains(dgEditing);
}

// The write gate, updates allowed or inserting, and records present or
// appending allowed. Every cell a column writes asks here (through the
// column's CanModify): unlike the axis grid's, this test asks the editing
// option too, so that copying from the row above, stepping and clearing a
// cell are closed with the editor.
bool TCustomDBGridQz::DataCanModify()
{
    if (!CanWriteData())
        return false;
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    const bool inserting = dataSet->GetState() == dsInsert;
    const TDBGridQzAllowedOperations allowed = GetAllowedOperations();
    return (allowed.Contains(alopUpdateQz) || inserting) &&
           (!dataSet->IsEmpty() || inserting || allowed.Contains(alopAppendQz));
}

// ---------------------------------------------------------------------------
// Auto-scroll

// One auto-scroll step while a selection is dragged past an edge of the
// data cells; restarts timer 1 with the next interval.
void TCustomDBGridQz::TimerScroll()
{
    if (FPrivate->Mouse->GetTrackingState() == 2)
        FPrivate->Mouse->TimerScrollColumns();
    else
        FPrivate->Mouse->TimerScrollRecords();
}

// ---------------------------------------------------------------------------
// Wheel

bool TCustomDBGridQz::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos)
{
    return FPrivate->Mouse->Wheel(true, Shift, TCustomDBAxisGridQz::DoMouseWheelDown(Shift, MousePos));
}

bool TCustomDBGridQz::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos)
{
    return FPrivate->Mouse->Wheel(false, Shift, TCustomDBAxisGridQz::DoMouseWheelUp(Shift, MousePos));
}

// ---------------------------------------------------------------------------
// Cursors and sizing

// A frozen column's right border (or the client edge the frozen columns
// fill) under a point of the title rows: the grid column and the
// distance from the border.
bool TCustomDBGridQz::FrozenColSizingHit(Integer X, Integer Y, Integer& Col, Integer& Offset)
{
    if (!TCustomGridQz::GetOptions().Contains(goColSizing) || GetTitleRowCount() == 0)
        return false;
    TRect titles;
    GetBoxRect(0, 0, 0, GetTitleRowCount() - 1, titles);
    if (Y < titles.Top || Y >= titles.Bottom)
        return false;
    const Integer x = UseRightToLeftAlignment() ? GetClientWidth() - X : X;
    const Integer lineWidth = FPrivate->Options.Contains(dgColLines) ? 1 : 0;
    const Integer margin = lineWidth <= 6 ? (SizingZoneWidth - lineWidth) / 2 : 0;
    const Integer zone = std::max(lineWidth, SizingZoneWidth);
    const Integer first = GetIndicatorColCount();
    Integer border = 0;
    for (Integer c = 0; c < first; ++c)
        border += GetColWidths(c);
    for (Integer c = first; c < GetFixedColCount(); ++c) {
        border += GetColWidths(c);
        if (x >= border - margin && x < border - margin + zone) {
            Col = c;
            Offset = border - x;
            return true;
        }
    }
    const Integer width = GetClientWidth();
    if (GetFixedColCount() > first && border >= width && x >= width - margin) {
        Col = GetFixedColCount() - 1;
        Offset = width - x;
        return true;
    }
    return false;
}

void TCustomDBGridQz::CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index, Integer& SizingPos,
                                      Integer& SizingOffset)
{
    if (FPrivate->RowPanelView->RowPanelSizingHit(X, Y, State, Index, SizingPos, SizingOffset))
        return;
    TCustomDBAxisGridQz::CalcSizingState(X, Y, State, Index, SizingPos, SizingOffset);
    if (State == gsRowSizing && !IsRowPanelActive() && MouseCoord(X, Y).Col >= GetIndicatorColCount())
        State = gsNormal;
}

bool TCustomDBGridQz::Sizing(Integer X, Integer Y)
{
    Integer col = 0, offset = 0;
    return TCustomDBAxisGridQz::Sizing(X, Y) || FrozenColSizingHit(X, Y, col, offset);
}

// The XOR dotted line at the sizing position: horizontal to RightEnd
// while rows are sized, else vertical to Bottom; drawn twice it is gone.
void TCustomDBGridQz::DrawDottedSizingLine(Integer RightEnd, Integer Bottom)
{
    TCanvas* canvas = GetCanvas();
    TPen* pen = canvas->GetPen();
    TPen saved;
    saved.Assign(pen);
    const auto restore = qScopeGuard([&] { pen->Assign(&saved); });
    pen->SetStyle(psDot);
    pen->SetMode(pmXor);
    pen->SetWidth(1);
    pen->SetColor(clWhite);
    const Integer pos =
        FPrivate->Mouse->GetTrackingState() == 6 ? FPrivate->Mouse->GetFrozenSizingPos() : GetSizingPos();
    if (GetGridState() == gsRowSizing) {
        canvas->MoveTo(0, pos);
        canvas->LineTo(RightEnd, pos);
    } else {
        canvas->MoveTo(pos, 0);
        canvas->LineTo(pos, Bottom);
    }
}

// Live sizing shows no line: the column itself follows the mouse.
void TCustomDBGridQz::DrawSizingLine()
{
    if (!FPrivate->Mouse->IsLiveSizing())
        DrawDottedSizingLine(GetClientWidth(), GetClientHeight());
}

// ---------------------------------------------------------------------------
// Window messages

// Under dmAutomatic the press is the grid's own: it selects, and the drag
// starts from the grid's mouse handling.
void TCustomDBGridQz::HandleAutomaticDragPress(TMessage& Message)
{
    SetDragMode(dmManual);
    FPrivate->Mouse->SetAutoDragPending(true);
    const auto restore = qScopeGuard([this] {
        SetDragMode(dmAutomatic);
        FPrivate->Mouse->SetAutoDragPending(false);
    });
    TCustomDBAxisGridQz::WndProc(Message);
}

void TCustomDBGridQz::HandleKillFocus(TMessage& Message)
{
    TWinControl* editor = GetInplaceEditor();
    const bool toEditor = editor && editor->HandleAllocated() && HWND(Message.WParam) == editor->GetHandle();
    if (!toEditor)
        FPrivate->Mouse->ApplyPendingMultiSort();
    if (FPrivate->Options.Contains(dgRowSelect) && GetRow() < GetFullRowCount())
        InvalidateRow(GetRow());
    TCustomDBAxisGridQz::WndProc(Message);
    if (!toEditor && IsFilterDropDownShown())
        CloseFilterDropDown(false);
}

void TCustomDBGridQz::HandleCancelMode(TMessage& Message)
{
    TCustomDBAxisGridQz::WndProc(Message);
    if (!IsFilterDropDownShown())
        return;
    auto* sender = dynamic_cast<TControl*>(TryHandleToObject(Integer(Message.LParam)));
    TPoint cursor;
    GetCursorPos(cursor);
    if (sender == this && PtInRect(FPrivate->Mouse->GetFilterButtonRect(), ScreenToClient(cursor)))
        return;
    CloseFilterDropDown(false);
}

void TCustomDBGridQz::HandleSize(TMessage& Message)
{
    if (IsLayoutLocked()) {
        FPrivate->ResizePending = true;
    } else if (GetAutoFitColWidths()) {
        UpdateLayout();
        LayoutChanged();
        InvalidateEditor();
    } else {
        UpdateLayout();
        UpdateScrollBars();
        UpdateRowCount();
        UpdateScrollBars();
        UpdateFilterEditPosition();
    }
    TCustomDBAxisGridQz::WndProc(Message);
    PlaceSearchPanel();
    UpdateRowDetailPanelBounds();
}

// Clears the pending resize, then relayouts or recounts the rows.
void TCustomDBGridQz::UpdateAfterResize()
{
    FPrivate->ResizePending = false;
    const bool indicatorChanged = IsIndicatorVisible() && GetColWidths(0) != GetIndicatorWidth();
    if ((GetAutoFitColWidths() || indicatorChanged) && !GetComponentState().Contains(csDesigning)) {
        LayoutChanged();
        InvalidateEditor();
    } else {
        UpdateRowCount();
        UpdateScrollBars();
        UpdateFilterEditPosition();
    }
}

void TCustomDBGridQz::WndProc(TMessage& Message)
{
    const bool designing = GetComponentState().Contains(csDesigning);
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (Message.Msg == WM_LBUTTONDOWN && FPrivate->FilterRowView->FilterRowPress(Message))
            return;
        if (GetDragMode() == dmAutomatic && !designing) {
            HandleAutomaticDragPress(Message);
            return;
        }
        break;
    case WM_RBUTTONDOWN:
        if (FPrivate->FilterRowView->FilterRowPress(Message))
            return;
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (FPrivate->FilterRowView->FollowFilterRowPress(Message))
            return;
        break;
    case WM_TIMER:
        if (Message.WParam == IncSearchTimerId)
            StopInplaceSearch();
        else if (Message.WParam != ScrollTimerId || !FPrivate->Mouse->ScrollTimerTick())
            TCustomDBAxisGridQz::WndProc(Message);
        return;
    case CM_MOUSEWHEEL:
        if (!FPrivate->Mouse->WheelToEditorList(Message) && !FPrivate->FilterRowView->PassWheelToFilterEditor(Message))
            TCustomDBAxisGridQz::WndProc(Message);
        return;
    case WM_SETCURSOR:
        if (FPrivate->Mouse->SetCursorByRules(Message))
            return;
        break;
    case WM_GETDLGCODE:
        TCustomDBAxisGridQz::WndProc(Message);
        if (FPrivate->OptionsQz.Contains(dghPreferIncSearch))
            Message.Result |= DLGC_WANTCHARS;
        return;
    case WM_SETFOCUS:
        HandleSetFocus(Message);
        return;
    case WM_COMMAND:
        HandleCommand(Message);
        return;
    case WM_KILLFOCUS:
        HandleKillFocus(Message);
        return;
    case WM_CANCELMODE:
        TCustomDBAxisGridQz::WndProc(Message);
        if (IsFilterDropDownShown())
            CloseFilterDropDown(false);
        return;
    case CM_CANCELMODE:
        HandleCancelMode(Message);
        return;
    case WM_SIZE:
        HandleSize(Message);
        return;
    default:
        break;
    }
    TCustomDBAxisGridQz::WndProc(Message);
}

void TCustomDBGridQz::HandleSetFocus(TMessage& Message)
{
    if (FPrivate->Options.Contains(dgRowSelect) && GetRow() < GetFullRowCount())
        InvalidateRow(GetRow());
    TCustomDBAxisGridQz::WndProc(Message);
    FPrivate->FilterRowView->PassFocusToFilterEditor(HWND(Message.WParam));
}

// A change no child took through the reflected command.
void TCustomDBGridQz::HandleCommand(TMessage& Message)
{
    TCustomDBAxisGridQz::WndProc(Message);
    if (Message.Result == 0 && Message.WParamHi() == EN_CHANGE)
        FPrivate->FilterRowView->FilterEditorTextChanged(HWND(Message.LParam));
}

void TCustomDBGridQz::SetFocus()
{
    TDBGridSearchPanelControlQz* panel = GetSearchPanelControl();
    if (GetSearchingState() && panel && panel->GetVisible() && panel->GetFindEdit()->CanFocus())
        panel->GetFindEdit()->SetFocus();
    else
        TCustomDBAxisGridQz::SetFocus();
}

// ---------------------------------------------------------------------------
// Small overrides

void TCustomDBGridQz::CancelMouseState()
{
    FPrivate->RowPanelView->CancelRowPanelMouseState();
    FPrivate->GroupPanelView->CancelGroupPanelMouseState();
    FPrivate->Mouse->CancelFrozenColSizing();
    TCustomDBAxisGridQz::CancelMouseState();
    FPrivate->Mouse->CancelTracking();
}

bool TCustomDBGridQz::IsGridLinesVisible(bool Horizontal)
{
    const bool boundaries = GetGridLineParams()->GetGridBoundaries();
    return (Horizontal ? FPrivate->Options.Contains(dgRowLines) : FPrivate->Options.Contains(dgColLines)) || boundaries;
}

void TCustomDBGridQz::InvalidateHotTrackSpot(TGridHotTrackSpotQz* Spot)
{
    TCustomDBAxisGridQz::InvalidateHotTrackSpot(Spot);
    if (!FPrivate->Options.Contains(dgTitles))
        return;
    const bool newInTitle = GetHotTrackSpot()->Row == 0;
    const bool oldInTitle = GetLastHotTrackSpot()->Row == 0;
    if (newInTitle != oldInTitle)
        InvalidateTitle();
}

void TCustomDBGridQz::ScrollBarsVisibilityChanged()
{
    TCustomDBAxisGridQz::ScrollBarsVisibilityChanged();
    if (!IsLayoutLocked() && GetAutoFitColWidths())
        LayoutChanged();
}

void TCustomDBGridQz::StartVisPosChanged(Int64 OldColPos, Int64 OldRowPos)
{
    TCustomDBAxisGridQz::StartVisPosChanged(OldColPos, OldRowPos);
    if (MemTableSupported())
        GetMemTable()->ViewScrolledTo(GetTopRow() - GetTopDataOffset());
    UpdateFilterEditPosition();
    if (OnScrollNotify)
        OnScrollNotify(this);
    UpdateRowDetailPanelBounds();
}
