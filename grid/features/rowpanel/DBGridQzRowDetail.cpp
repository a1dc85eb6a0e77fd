// The row detail panel: a window of controls opened under the current
// row. Its settings re-place it; the grid draws a plus/minus button at the
// start of each data row, opens and closes the panel by the button, the
// keyboard and its own record moves, and sizes the current row to hold it.
// The panel's window sizes its height by a bar in its frame.
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzRowPanelView.h"
#include "DBGridQzStyle.h"
#include "ToolCtrlsQz.h"

#include <algorithm>

namespace {

// Keeps three parts in step: the settings object, the child window and the grid row that makes
// room for it. Most setters end in Changed, which calls UpdateRowDetailPanelBounds; that method
// pushes the settings to the window, places it and stretches the current row. SetVisible is the
// gate for opening and closing, and handlers can refuse either, so callers read GetVisible again
// afterwards. FRowDetailPanelRow names the stretched row, or is -1 when there is none. Painting,
// hit testing, the cell editor and the panel's left edge share one button width.
constexpr Integer DetailButtonWidth = 18;

} // namespace

// ---------------------------------------------------------------------------
// Settings

TRowDetailPanelQz::TRowDetailPanelQz(TCustomDBGridQz* Grid)
    : FGrid(Grid), FColor(Grid ? Grid->GetFixedColor() : clBtnFace)
{
}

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
    // Color has no fixed default, because the colour it starts with comes from the grid;
    // IsColorStored decides instead.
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

void TRowDetailPanelQz::Assign(TPersistent* Source)
{
    if (auto* other = dynamic_cast<TRowDetailPanelQz*>(Source)) {
        SetActive(other->GetActive());
        return;
    }
    TPersistent::Assign(Source);
}

// The settings may exist without a grid, as the constructor accepts null; a change is then kept in
// the field and nothing is laid out.
void TRowDetailPanelQz::Changed()
{
    if (FGrid)
        FGrid->UpdateRowDetailPanelBounds();
}

// Shared body of the plain setters: an equal value returns early, so setting the same value twice
// does not lay the panel out again.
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
    // The panel is closed through SetVisible while FActive is still true, so the hide handlers run
    // first. If one refuses, FVisible stays true, yet the window still goes, because
    // UpdateRowDetailPanelBounds needs both flags.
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

void TRowDetailPanelQz::SetMinHeight(Integer Value)
{
    if (FMinHeight == Value)
        return;
    FMinHeight = Value;
    // Raising the minimum lifts the height with it: with Height 120, a MinHeight of 150 makes
    // Height 150. Lowering the minimum later does not bring 120 back. The field is written
    // directly, so Changed runs once for both values.
    if (FHeight < FMinHeight)
        FHeight = FMinHeight;
    Changed();
}

TColor TRowDetailPanelQz::GetColor() const
{
    // With ParentColor on, the grid's colour is read afresh on each call, and FColor keeps the
    // panel's own colour for when ParentColor is turned off.
    return FParentColor && FGrid ? FGrid->GetColor() : FColor;
}

void TRowDetailPanelQz::SetColor(TColor Value)
{
    // Setting the colour FColor already holds still counts as a change while ParentColor is on,
    // since it has to turn ParentColor off.
    if (FColor == Value && !FParentColor)
        return;
    FColor = Value;
    FParentColor = false;
    Changed();
}

bool TRowDetailPanelQz::IsColorStored() const
{
    // The comparison is with the fixed colour the constructor started from, so an untouched panel
    // stores nothing. Without a grid there is nothing to compare with, and an own colour is
    // stored.
    return !FParentColor && (!FGrid || FColor != FGrid->GetFixedColor());
}

bool TRowDetailPanelQz::GetParentPopupMenu() const
{
    TRowDetailPanelControlQz* control = FGrid ? FGrid->GetRowDetailPanelControl() : nullptr;
    // This setting lives in the window, not here. Without a window the answer is true, which
    // matches the published default.
    return !control || control->GetParentPopupMenu();
}

void TRowDetailPanelQz::SetParentPopupMenu(bool Value)
{
    if (TRowDetailPanelControlQz* control = FGrid ? FGrid->GetRowDetailPanelControl() : nullptr)
        control->SetParentPopupMenu(Value);
}

void TRowDetailPanelQz::SetVisible(bool Value)
{
    if (FVisible == Value || !FGrid)
        return;
    TAxisGridDataLinkQz* link = FGrid->GetDataLink();
    // Opening starts out allowed only on an active, non-empty dataset; closing starts out allowed
    // in every case. The centre is asked first and the grid's own event second, so the event has
    // the last word on the flag.
    bool allowed = !Value || (link->GetActive() && !link->GetDataSet()->IsEmpty());
    const bool destroying = FGrid->GetComponentState().Contains(csDestroying);
    // A grid being destroyed closes its panel without asking, so no handler runs on it or can keep
    // the panel open.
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
    // The flag must be set before the bounds are updated, because UpdateRowDetailPanelBounds reads
    // it to decide between showing the window and giving the row its normal height back.
    FVisible = Value;
    FGrid->UpdateRowDetailPanelBounds();
    if (Value)
        FGrid->ScrollRowDetailPanelIntoView();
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
    // A starting size only; UpdateRowDetailPanelBounds sets the real place and size whenever it
    // shows the panel.
    SetBounds(0, 0, 185, 41);
}

TCustomDBGridQz* TRowDetailPanelControlQz::Grid() const
{
    // Null when there is no parent or the parent is not this kind of grid, so callers must test
    // the result.
    return dynamic_cast<TCustomDBGridQz*>(GetParent());
}

void TRowDetailPanelControlQz::CreateParams(TCreateParams& Params)
{
    TScrollingWinControl::CreateParams(Params);
    if (FBorderStyle == bsSingle)
        Params.Style |= WS_BORDER;
}

void TRowDetailPanelControlQz::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // CreateParams turns the border style into a window style, which is read when the window is
    // made, so an existing window has to be created again. Without a handle the field is enough.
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

void TRowDetailPanelControlQz::SetSizingBarBeveled(bool Value)
{
    if (FSizingBarBeveled == Value)
        return;
    FSizingBarBeveled = Value;
    // Beveling changes how the bar is drawn but not its height, so the frame is refreshed here and
    // the window is not created again as in the two setters above.
    if (HandleAllocated())
        FrameChanged();
}

// The bar in window coordinates, counted from the window's own top left corner and not from the
// client area. With a height of 120, a bottom frame of 1 and a bar of 8, it runs from 111 to 119.
// It is empty while the bar is hidden, so no point can hit it.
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
    const TPoint client = ScreenToClient(ScreenPos);
    // ScreenToClient counts from the client area while SizingBarRect counts from the window's
    // corner, so the client offset is added before the two are compared.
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
        // The two bevel lines take the top two pixels, and the fill has to start below them or it
        // would paint over them.
        bar.Top += 2;
    }
    canvas.GetBrush()->SetColor(clBtnFace);
    canvas.FillRect(TRect{bar.Left + 1, bar.Top, bar.Right - 1, bar.Bottom - 1});
    // The DC belongs to the caller, so the canvas lets go of it before going out of scope.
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
    // The new height is the height at the press plus the distance moved since: pressed at 118 with
    // a height of 120 and now at 140, it is 142. Measuring from the press and not from the last
    // move keeps rounding to the limits from adding up. The maximum is applied last, so it wins
    // over a larger MinHeight; a MaxHeight of 0 means no limit.
    Integer height = std::max(FPressHeight + Y - FPressY, panel->GetMinHeight());
    if (panel->GetMaxHeight() > 0)
        height = std::min(height, panel->GetMaxHeight());
    // Going through the setting, and not resizing the window directly, also stretches the grid row
    // and keeps Height equal to what was dragged.
    panel->SetHeight(height);
}

void TRowDetailPanelControlQz::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_NCCALCSIZE:
        TScrollingWinControl::WndProc(Message);
        if (FSizingBarVisible)
            reinterpret_cast<TRect*>(Message.LParam)->Bottom += FSizingBarHeight;
        return;
    case WM_NCHITTEST: {
        const TSmallPoint p = LParamToSmallPoint(Message.LParam);
        // The result is kept in a field because later messages, such as the one asking for the
        // cursor, rely on it and do not test the position again.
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
    case WM_CANCELMODE:
        // A cancelled mode ends the sizing just as a release does, and the height reached so far
        // stays.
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
            // A context menu called from the keyboard arrives as -1, -1, which is a marker and not
            // a place, so it is passed on unconverted.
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

// ---------------------------------------------------------------------------
// The grid's side

void TCustomDBGridQz::UpdateRowDetailPanelBounds()
{
    TRowDetailPanelControlQz* control = FRowDetailPanelControl;
    if (!control || !HandleAllocated() || GetComponentState().Contains(csDestroying))
        return;
    TRowDetailPanelQz* settings = FRowDetailPanel.get();
    const Integer row = GetRow();
    const Integer rowHeight = GetDataRowHeight();
    const TRect area = RowDetailArea(row);
    const bool show = settings->GetActive() && settings->GetVisible() && !IsRectEmpty(area);
    // The row stretched last time gets its plain height back when the panel closes or has moved to
    // another row. The range check is needed because the row count may have shrunk since the
    // number was kept. If the same row still holds the panel, its height is simply set anew at the
    // end.
    if (FRowDetailPanelRow >= 0 && FRowDetailPanelRow < GetRowCount() && (!show || FRowDetailPanelRow != row))
        SetRowContentHeight(FRowDetailPanelRow, rowHeight);
    // Cleared before the early return, so a hidden panel never leaves a row number behind that
    // GetEditRect would act on.
    FRowDetailPanelRow = -1;
    if (!show) {
        control->SetVisible(false);
        return;
    }
    control->SetSizingBarVisible(settings->GetVertSizing());
    control->SetSizingBarHeight(settings->GetSizingBarHeight());
    control->SetSizingBarBeveled(settings->GetSizingBarBeveled());
    control->SetBevelEdges(settings->GetBevelEdges());
    control->SetBevelInner(settings->GetBevelInner());
    control->SetBevelOuter(settings->GetBevelOuter());
    control->SetBevelKind(settings->GetBevelKind());
    control->SetBevelWidth(settings->GetBevelWidth());
    control->SetBorderStyle(settings->GetBorderStyle());
    control->SetColor(settings->GetColor());
    // ParentColor follows Color, because in the VCL giving a control a colour of its own turns its
    // ParentColor off.
    control->SetParentColor(settings->GetParentColor());

    const Integer room = area.Width();
    Integer width = settings->GetWidth();
    // A width of 0 fills the room less one grid line; any other width is cut to the room.
    if (width == 0)
        width = room - GetGridLineWidth();
    else if (width > room)
        width = room;
    Integer height = settings->GetHeight();
    if (settings->GetMaxHeight() > 0)
        height = std::min(height, settings->GetMaxHeight());
    // A height of 0 takes all the room down to the footer, whatever MaxHeight says. Otherwise the
    // smallest of the three counts: Height 200, MaxHeight 150 and 100 of room give 100.
    height = std::max(settings->GetHeight() == 0 ? area.Height() : std::min(height, area.Height()), 0);
    // The area is measured as if the grid ran left to right, so it is mirrored here. In a client
    // width of 500, an area starting at 40 and a panel 300 wide give a left of 160, which puts the
    // right edge at 460, 40 from the other side.
    const Integer left = UseRightToLeftAlignment() ? GetClientWidth() - area.Left - width : area.Left;
    control->SetBounds(left, area.Top, std::max(width, 0), height);
    control->SetVisible(true);
    FRowDetailPanelRow = row;
    SetRowContentHeight(row, rowHeight + height);
}

// The room of the panel under the current row: from the data row's bottom
// to where the footer rows begin, from the button's right end to the right
// end of the columns, in left-to-right client coordinates; empty when the
// current row is not a data row in full view.
TRect TCustomDBGridQz::RowDetailArea(Integer Row)
{
    if (Row < GetTopDataOffset() || Row >= GetRowCount() || Row < GetTopRow())
        return TRect();
    const Integer indicatorCols = GetIndicatorColCount();
    if (GetColCount() <= indicatorCols)
        return TRect();
    const TRect first = CellRect(indicatorCols, Row);
    // Counted from the plain row height and not from the cell's bottom, because the cell may
    // already be stretched by the open panel.
    const Integer top = first.Top + GetDataRowHeight();
    const Integer areaBottom = GetRowsAxis()->GetContraStart();
    if (IsRectEmpty(first) || top > areaBottom)
        return TRect();
    const Integer indicatorWidth = indicatorCols > 0 ? GetColWidths(0) : 0;
    const bool rightToLeft = UseRightToLeftAlignment();
    const Integer rowLeft = rightToLeft ? GetClientWidth() - first.Right : first.Left;
    const Integer left = rowLeft + GetCellTreeIndent() + GetGroupingIndent() + DetailButtonWidth;
    const TRect last = CellRect(GetColCount() - 1, Row);
    // An empty rectangle for the last column means it is not in view, so the panel may reach to
    // the client edge.
    Integer right = IsRectEmpty(last) ? GetClientWidth()
                                   : (rightToLeft ? GetClientWidth() - last.Left : last.Right);
    right = std::max(std::min(right, GetClientWidth()), indicatorWidth);
    // The right end is never less than the left, so a narrow grid gives a width of 0 and not a
    // negative one.
    return TRect{left, top, std::max(left, right), areaBottom};
}

// Row by row until the bottom of the current row with the whole panel
// shows, its top staying in view.
void TCustomDBGridQz::ScrollRowDetailPanelIntoView()
{
    const Integer row = GetRow();
    const Integer areaBottom = GetRowsAxis()->GetContraStart();
    Integer panelHeight = FRowDetailPanel->GetHeight();
    if (FRowDetailPanel->GetMaxHeight() > 0)
        panelHeight = std::min(panelHeight, FRowDetailPanel->GetMaxHeight());
    const Integer wanted = GetDataRowHeight() + panelHeight;
    // With a data row of 20, a panel of 120 and an area ending at 200, the row's top must be at 60
    // or higher up; starting at 100 with rows of 20, two steps do it. The loop stops once the
    // current row is the top row, even if the panel is still too tall.
    while (GetTopRow() < row) {
        const TRect cell = CellRect(GetIndicatorColCount(), row);
        if (IsRectEmpty(cell) || cell.Top + wanted <= areaBottom)
            break;
        const Integer top = GetTopRow();
        SetTopRow(top + 1);
        // A top row that did not move has reached its limit, and without this test the loop would
        // not end.
        if (GetTopRow() == top)
            break;
    }
    // Scrolling moved the row, so the window has to be placed again and its height cut to the new
    // room.
    UpdateRowDetailPanelBounds();
}

Integer TCustomDBGridQz::RowDetailButtonOffset(TColumnQz* Column)
{
    return IsRowDetailPanelActive() && Column && IsFirstVisibleBar(Column) ? DetailButtonWidth : 0;
}

void TCustomDBGridQz::LeaveRowDetailButton(TColumnQz* Column, TRect& Rect, bool RightToLeft)
{
    // A cell no wider than the button is left whole, as taking the button off would leave nothing:
    // 60 becomes 42, but 18 stays 18.
    const Integer offset = RowDetailButtonOffset(Column);
    if (offset == 0 || Rect.Width() <= offset)
        return;
    if (RightToLeft)
        Rect.Right -= offset;
    else
        Rect.Left += offset;
}

// The editor leaves the button and, on the open row, the panel.
void TCustomDBGridQz::GetEditRect(Integer ACol, Integer ARow, TRect& Rect)
{
    TCustomDBAxisGridQz::GetEditRect(ACol, ARow, Rect);
    if (!IsRowDetailPanelActive() || IsRowPanelActive())
        return;
    LeaveRowDetailButton(DataColumnAt(ACol), Rect, UseRightToLeftAlignment());
    // While no row holds the panel the field is -1, which matches no real row, so the editor then
    // keeps the full cell height.
    if (ARow == FRowDetailPanelRow)
        Rect.Bottom = std::min(Rect.Bottom, Rect.Top + GetDataRowHeight());
}

Integer TCustomDBGridQz::PaintRowDetailButton(const TRect& Rect, Integer ARow, bool Selected)
{
    TCanvas* canvas = GetCanvas();
    // With the row panel on, the grouping indent is left out because ArrangeRowPanelCells already
    // adds it to the data position of the leftmost cells. IsRowDetailButtonHit counts the same
    // way, and the two must stay alike or clicks would miss the drawn button.
    const Integer indent = GetCellTreeIndent() + (IsRowPanelActive() ? 0 : GetGroupingIndent());
    TRect strip = Rect;
    if (UseRightToLeftAlignment()) {
        strip.Right -= indent;
        strip.Left = strip.Right - DetailButtonWidth;
    } else {
        strip.Left += indent;
        strip.Right = strip.Left + DetailButtonWidth;
    }
    TColor color = GetColor();
    if (TDBGridQzStyle* style = GetStyle(); style && Selected)
        color = style->GetSelectionColor();
    TBrush* brush = canvas->GetBrush();
    const TColor saved = brush->GetColor();
    brush->SetColor(color);
    canvas->FillRect(strip);
    // Only the current row can show the open state, since there is one panel and it belongs to
    // that row.
    const bool open = ARow == GetRow() && FRowDetailPanel->GetVisible();
    DrawTreeElement(canvas, strip, open ? 3 : 7, GetTreeViewParams()->GetActualGlyphStyle(), false, false, 1.0, 1.0,
                    false);
    brush->SetColor(saved);
    return DetailButtonWidth;
}

// A cell of the row that holds the open panel: the data row at its top,
// the grid's colour beside the panel.
void TCustomDBGridQz::PaintRowDetailRowCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind,
                                            TGridDrawState State, const TRect& Rect, Integer DataRow, Integer DataCol)
{
    TRect row = Rect;
    // The data is painted into a rectangle of normal height, so text and lines do not spread over
    // the stretched part, which is then filled below it.
    row.Bottom = std::min(Rect.Bottom, Rect.Top + GetDataRowHeight());
    PaintDataCell(ACol, ARow, AreaKind, State, row, DataRow, DataCol);
    TCanvas* canvas = GetCanvas();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(TRect{Rect.Left, row.Bottom, Rect.Right, Rect.Bottom});
}

bool TCustomDBGridQz::IsRowDetailButtonHit(Integer X, Integer Y)
{
    if (!IsRowDetailPanelActive())
        return false;
    const TGridCoord coord = MouseCoord(X, Y);
    if (coord.Col < GetIndicatorColCount() || coord.Row < GetTopDataOffset() || coord.Row >= GetRowCount())
        return false;
    if (IsGroupingActive()) {
        // Under grouping, group rows have no button, so a node that is not a data record is turned
        // down.
        const Integer dataRow = coord.Row - GetTopDataOffset();
        if (dataRow < FDataGrouping->GetFlatVisibleCount() &&
            FDataGrouping->GetFlatNode(dataRow)->GetNodeType() != dntDataRecordQz)
            return false;
    }
    TColumnQz* first = nullptr;
    for (Integer i = 0; i < GetColumns()->GetCount() && !first; ++i)
        if (IsFirstVisibleBar(GetColumns()->GetColumn(i)))
            first = GetColumns()->GetColumn(i);
    if (!first)
        return false;
    TRect cell;
    if (IsRowPanelActive()) {
        cell = FRowPanelView->RowPanelDataCellRect(first, coord.Row);
    } else {
        if (coord.Col != DataToRawColumn(first->GetIndex()))
            return false;
        cell = CellRect(coord.Col, coord.Row);
    }
    const Integer indent = GetCellTreeIndent() + (IsRowPanelActive() ? 0 : GetGroupingIndent());
    // The distance from the edge where the row begins; the -1 makes the rightmost pixel count as 0
    // in right-to-left, just as the leftmost does otherwise. With a cell starting at 30 and an
    // indent of 16, X from 46 to 63 hits and 64 does not.
    const Integer offset = UseRightToLeftAlignment() ? cell.Right - 1 - X : X - cell.Left;
    if (offset < indent || offset >= indent + DetailButtonWidth || Y < cell.Top || Y >= cell.Bottom)
        return false;
    bool hasPanel = true;
    if (OnCheckRowHaveDetailPanel)
        OnCheckRowHaveDetailPanel(this, hasPanel);
    return hasPanel;
}

void TCustomDBGridQz::RowDetailButtonClick(Integer X, Integer Y)
{
    const TGridCoord coord = MouseCoord(X, Y);
    // A click on another row moves there first, and DataMoveBy closes the open panel on the way,
    // so the toggle below then opens it on the new row. If the move is refused or goes nowhere,
    // nothing is toggled.
    if (coord.Row != GetRow() && DataMoveBy(coord.Row - GetRow()) == 0)
        return;
    FRowDetailPanel->SetVisible(!FRowDetailPanel->GetVisible());
}

Integer TCustomDBGridQz::DataMoveBy(Integer Distance)
{
    TAxisGridDataLinkQz* link = GetDataLink();
    if (!link->GetActive())
        return 0;
    if (FRowDetailPanel->GetVisible()) {
        FRowDetailPanel->SetVisible(false);
        // The hide may have been refused; the record then must not change under the open panel,
        // and 0 tells the caller that no move was made.
        if (FRowDetailPanel->GetVisible())
            return 0;
    }
    if (IsGroupingActive())
        return GroupTreeMoveBy(Distance, false);
    return link->MoveBy(Distance);
}

// Opens the panel and focuses its active control, else its first control
// in tab order that takes the focus.
void TCustomDBGridQz::FocusRowDetailPanel()
{
    FRowDetailPanel->SetVisible(true);
    TRowDetailPanelControlQz* panel = FRowDetailPanelControl;
    // Opening can be refused, for example on an empty dataset, and the focus then stays where it
    // is.
    if (!panel || !FRowDetailPanel->GetVisible())
        return;
    TWinControl* active = FRowDetailPanel->GetActiveControl();
    if (active && !GetComponentState().Contains(csLoading) && active->CanFocus()) {
        active->SetFocus();
        return;
    }
    if (TWinControl* first = panel->FindNextControl(nullptr, true, true, false); first && first->CanFocus())
        first->SetFocus();
}
