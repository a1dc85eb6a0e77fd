// The axis grid's window: its messages, focus and timer, cell geometry,
// the data source and the components it points to, fonts and scaling, and
// the streamed bars.
#include "DBAxisGridsQzGrid.h"

#include "Math.h"
#include "ToolCtrlsQz.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// Window and messages

void TCustomDBAxisGridQz::CreateWnd()
{
    // Layout requests raised while the window is being made are held and run as one, when the
    // inner block ends and the handle exists.
    BeginLayout();
    {
        const auto done = qScopeGuard([this] { EndLayout(); });
        inherited::CreateWnd();
    }
    FEditButtonWidth = FlatButtonWidth(GetSystemMetrics(SM_CXVSCROLL), GetFlat());
    FSavedImeName = GetImeName();
    FSavedImeMode = GetImeMode();
}

void TCustomDBAxisGridQz::Invalidate()
{
    if (GetComponentState().Contains(csDestroying))
        return;
    inherited::Invalidate();
    // Invalidating the grid's own area need not reach its child windows, so each is told
    // separately.
    for (Integer i = 0; i < ControlCount(); ++i)
        Controls(i)->Invalidate();
}

void TCustomDBAxisGridQz::WMEraseBkgnd(TWMEraseBkgnd& Message)
{
    // A result of 1 tells Windows the background is done, which avoids flicker; painting must
    // therefore cover the whole client area.
    Message.Result = 1;
}

void TCustomDBAxisGridQz::WMSetFocus(TWMSetFocus& Message)
{
    TInplaceEdit* editor = GetInplaceEditor();
    // Focus coming back from the grid's own editor leaves the IME settings alone. HandleAllocated
    // is asked first, because GetHandle would create the editor's window.
    const bool fromEditor = editor && editor->HandleAllocated() && Message.FocusedWnd() == editor->GetHandle();
    if (!fromEditor)
        UpdateImeSettings();
    inherited::Dispatch(Message.Message);
    CheckFocusChange();
}

void TCustomDBAxisGridQz::WMKillFocus(TWMKillFocus& Message)
{
    inherited::Dispatch(Message.Message);
    CheckFocusChange();
}

void TCustomDBAxisGridQz::CheckFocusChange()
{
    // FFocusContained is the last state reported. FocusChanged brings it up to date, so further
    // calls from the other focus handlers do nothing.
    if (ContainsFocus() != FFocusContained)
        FocusChanged();
}

// Entering and leaving come around the focus messages; each change of
// whether the grid holds the focus is reported once.
void TCustomDBAxisGridQz::DoEnter()
{
    inherited::DoEnter();
    CheckFocusChange();
}

void TCustomDBAxisGridQz::DoExit()
{
    inherited::DoExit();
    CheckFocusChange();
}

void TCustomDBAxisGridQz::WMImeStartComposition(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    ShowEditor();
}

// Esc belongs to the grid while the record has unposted changes.
void TCustomDBAxisGridQz::CMWantSpecialKey(TCMWantSpecialKey& Message)
{
    inherited::Dispatch(Message.Message);
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    // Claiming the key keeps it from a Cancel button on the form, which would otherwise act on it.
    if (Message.CharCode() == VK_ESCAPE && dataSet && dataSet->GetModified())
        Message.Result = 1;
}

void TCustomDBAxisGridQz::CMSysColorChange(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    ResetButtonsBitmapCache();
}

void TCustomDBAxisGridQz::CMFontChanged(TMessageView& Message)
{
    inherited::Dispatch(Message.Message);
    // The update lock turns the changes of all bars into one layout, which the outermost EndUpdate
    // runs when the guard fires.
    BeginUpdate();
    const auto done = qScopeGuard([this] { EndUpdate(); });
    ForEachBar([](TAxisBarQz* bar) {
        bar->RefreshDefaultFont();
        bar->GetTitle()->RefreshDefaultFont();
    });
}

// The assigned fonts of bars and titles scale with the grid; the others
// follow the grid's font.
void TCustomDBAxisGridQz::ChangeScale(Integer M, Integer D)
{
    const bool scaleFonts = !GetComponentState().Contains(csLoading) || GetScalingFlags().Contains(sfFont);
    if (M != D && scaleFonts) {
        if (!GetParentFont())
            GetTitleFont()->SetSize(MulDiv(GetFont()->GetSize(), M, D));
        TGridAxisBarsQz* bars = GetAxisBars();
        bars->BeginUpdate();
        const auto done = qScopeGuard([bars] { bars->EndUpdate(); });
        ForEachBar([M, D](TAxisBarQz* bar) {
            // MulDiv rounds to the nearest whole size: 9 going from 96 to 120 gives 11.25 and so
            // 11.
            if (bar->IsAssigned(abvFontQz))
                bar->FFont->SetSize(MulDiv(bar->FFont->GetSize(), M, D));
            if (bar->IsAssigned(abvTitleFontQz))
                bar->GetTitle()->FFont->SetSize(MulDiv(bar->GetTitle()->FFont->GetSize(), M, D));
        });
    }
    inherited::ChangeScale(M, D);
}

// ---------------------------------------------------------------------------
// Base-grid overrides

void TCustomDBAxisGridQz::StartVisPosChanged(Int64 OldColPos, Int64 OldRowPos)
{
    inherited::StartVisPosChanged(OldColPos, OldRowPos);
    UpdateEditButtonsBox();
}

void TCustomDBAxisGridQz::CurrentCellMoved(const TGridCoord& OldCell)
{
    inherited::CurrentCellMoved(OldCell);
    UpdateEditButtonsBox();
}

// ---------------------------------------------------------------------------
// Focus, mouse and timer

bool TCustomDBAxisGridQz::ContainsFocus()
{
    // Walks up from the focused control, so the in-place editor or another child counts as the
    // grid. With no focused control the answer is false.
    for (TWinControl* c = FindControl(GetFocus()); c; c = c->GetParent())
        if (c == this)
            return true;
    return false;
}

void TCustomDBAxisGridQz::FocusChanged()
{
    Invalidate();
    FFocusContained = ContainsFocus();
}

// This system has no MDI forms, so there is no second way to the focus.
bool TCustomDBAxisGridQz::AcquireFocus()
{
    if (ContainsFocus())
        return true;
    // True here means only that nothing stands in the way; a grid that cannot take the focus does
    // not have it.
    if (!CanFocus())
        return true;
    SetFocus();
    // Asked again because focus handlers may have moved the focus elsewhere during SetFocus.
    return ContainsFocus();
}

void TCustomDBAxisGridQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // Stored before the inherited call, so handlers run by it can already read the press. The
    // position is kept in screen coordinates.
    FMouseDownPos = ClientToScreen(Point(X, Y));
    FMouseDownTime = GetMessageTime();
    inherited::MouseDown(Button, Shift, X, Y);
}

// The press is answered once: the time reads 0 afterwards.
void TCustomDBAxisGridQz::GetMouseDownInfo(TPoint& Pos, DWORD& Time)
{
    Pos = FMouseDownPos;
    Time = FMouseDownTime;
    // The position stays set, so a caller can tell an answered press only by the zero time.
    FMouseDownTime = 0;
}

bool TCustomDBAxisGridQz::IsMouseInRect(const TRect& Rect)
{
    TPoint p;
    GetCursorPos(p);
    return PtInRect(Rect, ScreenToClient(p));
}

void TCustomDBAxisGridQz::PressCellEditButton(Integer ACol, Integer ARow, Integer Part)
{
    // One button is held at a time: an earlier one is released first, which also repaints its
    // cell.
    ReleaseCellEditButton();
    FPressedEditButtonCell = GridCoord(ACol, ARow);
    FPressedEditButtonPart = Part;
    FPressedEditButtonDown = true;
    InvalidateEditButtonCell(FPressedEditButtonCell);
}

void TCustomDBAxisGridQz::SetCellEditButtonDown(bool Down)
{
    // Held and down are separate: the button stays held while its look goes up and down, and a
    // call that changes nothing repaints nothing.
    if (!IsCellEditButtonHeld() || FPressedEditButtonDown == Down)
        return;
    FPressedEditButtonDown = Down;
    InvalidateEditButtonCell(FPressedEditButtonCell);
}

void TCustomDBAxisGridQz::ReleaseCellEditButton()
{
    if (!IsCellEditButtonHeld())
        return;
    // The cell is copied because the fields are reset first; the repaint then finds the button up
    // and still knows which cell to draw.
    const TGridCoord cell = FPressedEditButtonCell;
    FPressedEditButtonCell = GridCoord(-1, -1);
    FPressedEditButtonPart = -1;
    FPressedEditButtonDown = false;
    InvalidateEditButtonCell(cell);
}

bool TCustomDBAxisGridQz::IsCellEditButtonPressed(Integer ACol, Integer ARow, Integer Part) const
{
    return FPressedEditButtonDown && FPressedEditButtonPart == Part && FPressedEditButtonCell.Col == ACol &&
           FPressedEditButtonCell.Row == ARow;
}

void TCustomDBAxisGridQz::StartTimer(Integer Interval)
{
    // A timer already running at the same interval is left to run, so repeated calls do not put
    // off the next tick. Going from 100 to 50 kills the old timer and sets a new one.
    if (FTimerActive && FTimerInterval != Interval)
        KillTimer(GetHandle(), 1);
    if (!FTimerActive || FTimerInterval != Interval)
        SetTimer(GetHandle(), 1, UINT(Interval));
    FTimerActive = true;
    FTimerInterval = Interval;
}

void TCustomDBAxisGridQz::StopTimer()
{
    if (FTimerActive)
        KillTimer(GetHandle(), 1);
    FTimerActive = false;
    FTimerInterval = -1;
}

// ---------------------------------------------------------------------------
// Cell geometry

void TCustomDBAxisGridQz::GetCellRect(Integer ACol, Integer ARow, TRect& Rect, bool Visible)
{
    if (Visible) {
        Rect = CellRect(ACol, ARow);
        return;
    }
    // The unclipped span stops at the client area: the extents give the rest.
    GridRectToScreenRect(TGridRect{ACol, ARow, ACol, ARow}, Rect, false);
    // Unmirrored right-to-left cells are anchored at the right edge: Right 300 and a width of 80
    // give Left 220. Otherwise the left edge holds, and Left 220 gives Right 300.
    if (UseRightToLeftAlignment() && !GetCanvasMirrored())
        Rect.Left = Rect.Right - GetColWidths(ACol);
    else
        Rect.Right = Rect.Left + GetColWidths(ACol);
    Rect.Bottom = Rect.Top + GetRowHeights(ARow);
}

void TCustomDBAxisGridQz::GetBoxRect(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom, TRect& Rect)
{
    Rect = BoxRect(ALeft, ATop, ARight, ABottom);
}

bool TCustomDBAxisGridQz::IsCellBorderVisible(Integer ACol, Integer ARow, Integer Side)
{
    return IsCellLineVisible(ACol, ARow, Side);
}

// ---------------------------------------------------------------------------
// Data source and the components pointed to

void TCustomDBAxisGridQz::SetDataSource(TDataSource* Value)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (link->GetDataSource() == Value)
        return;
    // The free notification is how Notification learns that a source owned elsewhere is going, so
    // it is withdrawn from the old source and asked of the new one.
    if (TDataSource* old = link->GetDataSource())
        old->RemoveFreeNotification(this);
    link->SetDataSource(Value);
    if (Value)
        Value->FreeNotification(this);
}

// Keeps the pointers of bars and titles valid when what they point to goes.
// A freed field always unbinds its bars; the dataset's state only decides
// whether the layout runs now or later.
void TCustomDBAxisGridQz::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomGridQz::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    bool fieldBound = false;
    ForEachBar([AComponent, &fieldBound](TAxisBarQz* bar) {
        if (bar->FPopupMenu == AComponent)
            bar->FPopupMenu = nullptr;
        if (bar->FTitle && bar->FTitle->FPopupMenu == AComponent)
            bar->FTitle->FPopupMenu = nullptr;
        if (bar->FImageList == AComponent)
            bar->FImageList = nullptr; // its change links go with it
        if (bar->FDropDownBox->GetListSource() == AComponent)
            bar->FDropDownBox->ClearListSource();
        if (bar->FLookupData)
            bar->FLookupData->LookupDataSetRemoved(AComponent);
        fieldBound = fieldBound || bar->FField == AComponent;
    });
    // Unbinding waits until the walk over the bars has ended, because the layout it leads to may
    // delete bars.
    if (fieldBound)
        UnbindFreedField(AComponent);
    if (FDataLink && AComponent == FDataLink->GetDataSource())
        SetDataSource(nullptr);
}

void TCustomDBAxisGridQz::UnbindFreedField(TComponent* Field)
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    // The lock holds back layout requests made while fields are cleared, so no bar is deleted
    // while ForEachBar is still walking.
    BeginUpdate();
    const auto done = qScopeGuard([this, dataSet] {
        if (!dataSet || dataSet->ControlsDisabled())
            DeferLayout();
        else
            EndUpdate();
    });
    ForEachBar([Field](TAxisBarQz* bar) {
        if (bar->FField == Field)
            bar->SetField(nullptr);
    });
}

// ---------------------------------------------------------------------------
// Streaming

// The persistent bars are stored under the descendant's property name; the
// bars made from fields are not.
void TCustomDBAxisGridQz::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    String name;
    GetBarsPropertyName(name);
    TGridAxisBarsQz* bars = GetAxisBars();
    bool stored = bars->IsCustomized();
    if (auto* ancestor = dynamic_cast<TCustomDBAxisGridQz*>(Filer->GetAncestor())) {
        TGridAxisBarsQz* ancestorBars = ancestor->GetAxisBars();
        // In an inherited form only a difference from the ancestor is written. If the ancestor has
        // customized bars and this grid has none, stored becomes true, so that the ancestor's bars
        // do not come back on loading. Two equal customized sets are left out.
        stored = stored != ancestorBars->IsCustomized() || !CollectionsEqual(bars, ancestorBars, this, ancestor);
    }
    Filer->DefineProperty(
        name, [bars](TReader* Reader) { Reader->ReadCollection(bars); },
        [bars](TWriter* Writer) { Writer->WriteCollection(bars); }, stored);
}
