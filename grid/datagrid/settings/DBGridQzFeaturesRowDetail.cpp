// The row detail panel: a window of controls opened under the current
// row. Its settings re-place it and open or close it for the current
// record as the data, the grid's centre and its events allow; the panel's
// window sizes its height by a bar in its frame.
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "IDBGridRowDetailViewQz.h"
#include "ToolCtrlsQz.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Settings

TRowDetailPanelQz::TRowDetailPanelQz(TCustomDBGridQz* Grid)
    : FGrid(Grid), FColor(Grid ? Grid->GetFixedColor() : clBtnFace)
{
}

// Color has no fixed default because its natural value is the grid's FixedColor, so IsColorStored
// decides whether it is saved. The other defaults are constants.
void TRowDetailPanelQz::PublishProperties(TPropPublisher& p)
{
    using T = TRowDetailPanelQz;
    p.Add("Active", &T::GetActive, &T::SetActive).Default(false);
    p.Add("Width", &T::GetWidth, &T::SetWidth).Default(0);
    p.Add("Height", &T::GetHeight, &T::SetHeight).Default(120);
    p.Add("ActiveControl", &T::GetActiveControl, &T::SetActiveControl);
    p.Add("BevelEdges", &T::GetBevelEdges, &T::SetBevelEdges)
        .Default(TBevelEdges{beLeft, beTop, beRight, beBottom}.Mask());
    p.Add("BevelInner", &T::GetBevelInner, &T::SetBevelInner).Default(bvRaised);
    p.Add("BevelOuter", &T::GetBevelOuter, &T::SetBevelOuter).Default(bvLowered);
    p.Add("BevelKind", &T::GetBevelKind, &T::SetBevelKind).Default(bkNone);
    p.Add("BevelWidth", &T::GetBevelWidth, &T::SetBevelWidth).Default(1);
    p.Add("BorderStyle", &T::GetBorderStyle, &T::SetBorderStyle).Default(bsSingle);
    p.Add("Color", &T::GetColor, &T::SetColor).TypeName("TColor").Stored(&T::IsColorStored);
    p.Add("ParentColor", &T::GetParentColor, &T::SetParentColor).Default(false);
    p.Add("ParentPopupMenu", &T::GetParentPopupMenu, &T::SetParentPopupMenu).Default(true);
    p.Add("VertSizing", &T::GetVertSizing, &T::SetVertSizing).Default(false);
    p.Add("MinHeight", &T::GetMinHeight, &T::SetMinHeight).Default(1);
    p.Add("MaxHeight", &T::GetMaxHeight, &T::SetMaxHeight).Default(0);
    p.Add("SizingBarBeveled", &T::GetSizingBarBeveled, &T::SetSizingBarBeveled).Default(true);
    p.Add("SizingBarHeight", &T::GetSizingBarHeight, &T::SetSizingBarHeight).Default(8);
}

TPersistent* TRowDetailPanelQz::GetOwner() const
{
    return FGrid;
}

// Only Active is carried over, through its setter, so the target opens up or closes down as if set
// by hand. Sizes, bevels, colours and sizing bar settings keep the target's values. Another source
// type, or null, goes to the base class.
void TRowDetailPanelQz::Assign(TPersistent* Source)
{
    if (auto* other = dynamic_cast<TRowDetailPanelQz*>(Source)) {
        SetActive(other->GetActive());
        return;
    }
    TPersistent::Assign(Source);
}

// The settings hold values only; the grid reads them when it places the panel. A setter therefore
// has to end here for its value to reach the window, and without a grid the value is just kept.
void TRowDetailPanelQz::Changed()
{
    if (FGrid)
        FGrid->UpdateRowDetailPanelBounds();
}

// The shared body of the plain setters. An equal value stops here, so repeating an assignment does
// not make the grid place the panel again.
template <typename T> void TRowDetailPanelQz::Change(T& Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TRowDetailPanelQz::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    // An open panel is closed while FActive is still true, so the hide checks and events run
    // before the feature goes off. Turning Active on does not open the panel; that takes a
    // separate SetVisible(true).
    if (!Value)
        SetVisible(false);
    FActive = Value;
    if (!FGrid)
        return;
    FGrid->UpdateRowDetailPanelBounds();
    FGrid->LayoutChanged();
}

void TRowDetailPanelQz::SetWidth(Integer Value) { Change(FWidth, Value); }
void TRowDetailPanelQz::SetHeight(Integer Value) { Change(FHeight, Value); }
void TRowDetailPanelQz::SetBevelEdges(TBevelEdges Value) { Change(FBevelEdges, Value); }
void TRowDetailPanelQz::SetBevelInner(TBevelCut Value) { Change(FBevelInner, Value); }
void TRowDetailPanelQz::SetBevelOuter(TBevelCut Value) { Change(FBevelOuter, Value); }
void TRowDetailPanelQz::SetBevelKind(TBevelKind Value) { Change(FBevelKind, Value); }
void TRowDetailPanelQz::SetBevelWidth(Integer Value) { Change(FBevelWidth, Value); }
void TRowDetailPanelQz::SetBorderStyle(TBorderStyle Value) { Change(FBorderStyle, Value); }
void TRowDetailPanelQz::SetParentColor(bool Value) { Change(FParentColor, Value); }
void TRowDetailPanelQz::SetVertSizing(bool Value) { Change(FVertSizing, Value); }
void TRowDetailPanelQz::SetMaxHeight(Integer Value) { Change(FMaxHeight, Value); }
void TRowDetailPanelQz::SetSizingBarBeveled(bool Value) { Change(FSizingBarBeveled, Value); }
void TRowDetailPanelQz::SetSizingBarHeight(Integer Value) { Change(FSizingBarHeight, Value); }

// Raising the minimum lifts a smaller height with it: with Height 120, a MinHeight of 150 makes
// both 150. Both fields are written before the single Changed, so the grid never places the panel
// from a half-updated pair. Lowering the minimum leaves the height alone.
void TRowDetailPanelQz::SetMinHeight(Integer Value)
{
    if (FMinHeight == Value)
        return;
    FMinHeight = Value;
    if (FHeight < FMinHeight)
        FHeight = FMinHeight;
    Changed();
}

// While ParentColor holds, FColor is ignored but kept, so it shows again once ParentColor is
// turned off. Without a grid there is nothing to follow and FColor is used.
TColor TRowDetailPanelQz::GetColor() const
{
    return FParentColor && FGrid ? FGrid->GetColor() : FColor;
}

void TRowDetailPanelQz::SetColor(TColor Value)
{
    // An equal colour is still a change while ParentColor is on, because assigning a colour also
    // has to stop the panel following the grid.
    if (FColor == Value && !FParentColor)
        return;
    FColor = Value;
    FParentColor = false;
    Changed();
}

// Saved only when the panel has a colour of its own that differs from the grid's current
// FixedColor. With no grid to compare against, a colour of its own is always saved.
bool TRowDetailPanelQz::IsColorStored() const
{
    return !FParentColor && (!FGrid || FColor != FGrid->GetFixedColor());
}

// This setting lives in the panel's window, not here. Until that window exists the getter answers
// true, the published default, and the setter drops its value.
bool TRowDetailPanelQz::GetParentPopupMenu() const
{
    TRowDetailPanelControlQz* control = FGrid ? FGrid->GetRowDetailPanelControl() : nullptr;
    return !control || control->GetParentPopupMenu();
}

void TRowDetailPanelQz::SetParentPopupMenu(bool Value)
{
    if (TRowDetailPanelControlQz* control = FGrid ? FGrid->GetRowDetailPanelControl() : nullptr)
        control->SetParentPopupMenu(Value);
}

// Opens or closes the panel for the current record. Opening starts out allowed only with an active
// link and a data set that is not empty; closing starts out allowed. The centre sees that answer
// first and the grid's own event last, so the event has the final say and can even allow what the
// data ruled out. A refusal leaves FVisible and the layout untouched.
void TRowDetailPanelQz::SetVisible(bool Value)
{
    if (FVisible == Value || !FGrid)
        return;
    TAxisGridDataLinkQz* link = FGrid->GetDataLink();
    // The order of the tests matters: the data set is asked only once the link is known to be
    // active.
    bool allowed = !Value || (link->GetActive() && !link->GetDataSet()->IsEmpty());
    // While the grid is being destroyed no handler is called and nothing is repainted, but
    // FVisible and the bounds are still updated.
    const bool destroying = FGrid->GetComponentState().Contains(csDestroying);
    if (!destroying) {
        TDBGridQzCenter* centre = FGrid->GetDBGridCenter();
        if (Value) {
            if (centre)
                centre->CheckRowDetailPanelShow(FGrid, allowed);
            if (FGrid->OnRowDetailPanelShow)
                FGrid->OnRowDetailPanelShow(FGrid, allowed);
        } else {
            if (centre)
                centre->CheckRowDetailPanelHide(FGrid, allowed);
            if (FGrid->OnRowDetailPanelHide)
                FGrid->OnRowDetailPanelHide(FGrid, allowed);
        }
    }
    if (!allowed)
        return;
    // FVisible has to change before the bounds are updated, and the bounds before scrolling, since
    // the panel can be brought into view only once it has its place.
    FVisible = Value;
    FGrid->UpdateRowDetailPanelBounds();
    if (Value)
        FGrid->Private().RowDetailView->ScrollRowDetailPanelIntoView();
    if (!destroying) {
        FGrid->Invalidate();
        FGrid->UpdateScrollBars();
    }
}

// ---------------------------------------------------------------------------
// The panel's window

TRowDetailPanelControlQz::TRowDetailPanelControlQz(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
    ControlStyle().Include(csAcceptsControls);
    SetBounds(0, 0, 185, 41);
}

// Found through the parent, not the owner, so it is null until the window is placed in a grid.
// Callers have to test it.
TCustomDBGridQz* TRowDetailPanelControlQz::Grid() const
{
    return dynamic_cast<TCustomDBGridQz*>(GetParent());
}

void TRowDetailPanelControlQz::CreateParams(TCreateParams& Params)
{
    TScrollingWinControl::CreateParams(Params);
    if (FBorderStyle == bsSingle)
        Params.Style |= WS_BORDER;
}

// The border is a window style that CreateParams sets, so an existing window is recreated to take
// it. Without a handle the field is enough, as the next creation reads it.
void TRowDetailPanelControlQz::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    if (HandleAllocated())
        RecreateWnd();
}

void TRowDetailPanelControlQz::SetSizingBarVisible(bool Value)
{
    if (FSizingBarVisible == Value)
        return;
    FSizingBarVisible = Value;
    if (HandleAllocated())
        RecreateWnd();
}

void TRowDetailPanelControlQz::SetSizingBarHeight(Integer Value)
{
    if (FSizingBarHeight == Value)
        return;
    FSizingBarHeight = Value;
    if (HandleAllocated())
        RecreateWnd();
}

// The bevel changes only how the bar is painted, not its size, so a frame update will do and the
// window with its child controls is not recreated.
void TRowDetailPanelControlQz::SetSizingBarBeveled(bool Value)
{
    if (FSizingBarBeveled == Value)
        return;
    FSizingBarBeveled = Value;
    if (HandleAllocated())
        FrameChanged();
}

// In window coordinates, from the window's top left corner and not the client area's. With a
// height of 120, a bottom border of 1 and a bar of 8, the bar runs from 111 to 119. A hidden bar
// gives an empty rectangle, which no point hits.
TRect TRowDetailPanelControlQz::SizingBarRect() const
{
    if (!FSizingBarVisible)
        return TRect();
    const TRect frame = NonClientBorders();
    const Integer bottom = GetHeight() - frame.Bottom;
    return TRect{frame.Left, bottom - FSizingBarHeight, GetWidth() - frame.Right, bottom};
}

bool TRowDetailPanelControlQz::OnSizingBar(const TPoint& ScreenPos) const
{
    // The point goes from screen to client to window coordinates, because SizingBarRect is
    // measured from the window's corner. Without the offset the test would be out by the frame's
    // width.
    const TPoint client = ScreenToClient(ScreenPos);
    const TPoint offset = ClientOffset();
    return PtInRect(SizingBarRect(), Point(client.X + offset.X, client.Y + offset.Y));
}

// A shadow and a highlight line at the top when beveled, the rest in the
// button face, one pixel in at the left, right and bottom.
void TRowDetailPanelControlQz::PaintNonClient(HDC DC)
{
    TScrollingWinControl::PaintNonClient(DC);
    if (!FSizingBarVisible)
        return;
    TRect bar = SizingBarRect();
    TCanvas canvas;
    canvas.SetHandle(DC);
    if (FSizingBarBeveled) {
        canvas.GetPen()->SetColor(clBtnShadow);
        canvas.MoveTo(bar.Left, bar.Top);
        canvas.LineTo(bar.Right, bar.Top);
        canvas.GetPen()->SetColor(clBtnHighlight);
        canvas.MoveTo(bar.Left, bar.Top + 1);
        canvas.LineTo(bar.Right, bar.Top + 1);
        // The two bevel lines take the top two rows, so the fill starts below them. A beveled bar
        // from 111 to 119 has lines at 111 and 112 and is filled from 113 up to, not including,
        // 118.
        bar.Top += 2;
    }
    canvas.GetBrush()->SetColor(clBtnFace);
    canvas.FillRect(TRect{bar.Left + 1, bar.Top, bar.Right - 1, bar.Bottom - 1});
    // The device context belongs to the caller, so it is detached before the local canvas is
    // destroyed.
    canvas.SetHandle(0);
}

// The height follows the pointer from the press, within MinHeight and
// MaxHeight.
void TRowDetailPanelControlQz::TrackSizing(Integer Y)
{
    TCustomDBGridQz* grid = Grid();
    if (!grid)
        return;
    TRowDetailPanelQz* panel = grid->GetRowDetailPanel();
    // Pressed at Y 115 with a height of 120, a pointer at 145 asks for 150; a MaxHeight of 140
    // cuts that to 140. The maximum is applied last and so wins over a larger minimum, and 0 means
    // no maximum.
    Integer height = std::max(FPressHeight + Y - FPressY, panel->GetMinHeight());
    if (panel->GetMaxHeight() > 0)
        height = std::min(height, panel->GetMaxHeight());
    // The setting is changed rather than the window, so the grid places the panel and the new
    // height is what gets saved.
    panel->SetHeight(height);
}

// Cases that return have dealt with the message themselves; those that break go on to the base
// class at the end.
void TRowDetailPanelControlQz::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCCALCSIZE:
        TScrollingWinControl::WndProc(Message);
        if (FSizingBarVisible)
            reinterpret_cast<TRect*>(Message.LParam)->Bottom += FSizingBarHeight;
        return;
    case WM_NCHITTEST: {
        // The coordinates are read as signed values, since screen positions are negative on a
        // monitor left of or above the main one.
        const TSmallPoint p = LParamToSmallPoint(Message.LParam);
        // The answer is kept because the cursor and press cases rely on it instead of testing the
        // position again.
        FOverBar = OnSizingBar(Point(p.x, p.y));
        if (FOverBar) {
            Message.Result = HTBORDER;
            return;
        }
        break;
    }
    case WM_SETCURSOR:
        if (FOverBar || FSizing) {
            ::SetCursor(Screen->Cursors(crSizeNS));
            Message.Result = 1;
            return;
        }
        break;
    case WM_LBUTTONDOWN:
        if (FOverBar) {
            FSizing = true;
            // The starting point and height are kept for the whole drag, so each move is worked
            // out from the press and rounding or limits do not add up.
            FPressY = LParamToSmallPoint(Message.LParam).y;
            FPressHeight = GetHeight();
            SetMouseCapture(true);
            return;
        }
        break;
    case WM_MOUSEMOVE:
        if (FSizing) {
            TrackSizing(LParamToSmallPoint(Message.LParam).y);
            return;
        }
        break;
    case WM_LBUTTONUP:
    // A cancelled mode ends the drag just as a release does. The height reached stays, since
    // TrackSizing has already stored it.
    case WM_CANCELMODE:
        if (FSizing) {
            FSizing = false;
            SetMouseCapture(false);
            return;
        }
        break;
    case WM_CONTEXTMENU:
        if (!FParentPopupMenu) {
            const TSmallPoint p = LParamToSmallPoint(Message.LParam);
            bool handled = false;
            // A position of -1, -1 means the menu was asked for from the keyboard, so it is passed
            // on as it is and not converted. The message stops here whatever handled says, which
            // keeps it from reaching the parent's menu.
            DoContextPopup(p.x == -1 && p.y == -1 ? Point(-1, -1) : ScreenToClient(Point(p.x, p.y)), handled);
            Message.Result = 1;
            return;
        }
        break;
    case CM_CHILDKEY:
        // Ctrl+Up that no child took returns to the grid.
        if (Message.WParam == VK_UP && KeyboardStateToShiftState().Contains(ssCtrl) && Grid() &&
            Grid()->CanFocus()) {
            Grid()->SetFocus();
            Message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TScrollingWinControl::WndProc(Message);
}
