// The indicator title cell's press (its drop-down menu, or selecting every
// record) and the painting of the empty area under the columns.
#include "DBGridQzBookmarks.h"
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrid_p.h"
#include "DBGridQzMouse.h"
#include "DBGridQzSelection.h"
#include "ToolCtrlsQz.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// The indicator title

// OnBuildIndicatorTitleMenu when assigned, else
// DefaultBuildIndicatorTitleMenu.
void TCustomDBGridQz::DoBuildIndicatorTitleMenu(TPopupMenu*& Menu)
{
    if (OnBuildIndicatorTitleMenu)
        OnBuildIndicatorTitleMenu(this, Menu);
    else
        DefaultBuildIndicatorTitleMenu(Menu);
}

// The behaviour centre builds the menu.
void TCustomDBGridQz::DefaultBuildIndicatorTitleMenu(TPopupMenu*& Menu)
{
    if (FPrivate->Center)
        FPrivate->Center->BuildIndicatorTitleMenu(this, Menu);
}

namespace {

// A left press (or double click) waiting for the window inside its client
// area, as the press that closed a popup menu is held, is taken out.
void RemoveHeldLeftPress(TWinControl* Control)
{
    TMsg msg;
    const HWND window = Control->GetHandle();
    if (!PeekMessage(msg, window, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE) || msg.message == WM_LBUTTONUP)
        return;
    const TSmallPoint p = LParamToSmallPoint(msg.lParam);
    if (PtInRect(Control->GetClientRect(), Point(p.x, p.y)))
        PeekMessage(msg, window, msg.message, msg.message, PM_REMOVE);
}

} // namespace

// With IndicatorTitle.TitleButton the menu drops down from the cell
// (the press that closes it is dropped); else a multi-select grid
// selects every record, or clears the selection.
void TCustomDBGridQz::IndicatorTitleMouseDown(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                              Integer X, Integer Y)
{
    if (GetIndicatorTitle()->GetTitleButton()) {
        FPrivate->Mouse->GetHeldButton()->SetPressedTitleCell(Cell);
        InvalidateCell(Cell.Col, Cell.Row);
        TPopupMenu* menu = nullptr;
        DoBuildIndicatorTitleMenu(menu);
        if (!menu || menu->GetItems()->Count() == 0) {
            if (GetMouseCapture())
                FPrivate->Mouse->GetHeldButton()->HoldElement(5, Cell.Col, -1);
            return;
        }
        const auto released = qScopeGuard([this, menu, Cell] {
            if (!menu->GetOwner())
                delete menu;
            FPrivate->Mouse->GetHeldButton()->SetPressedTitleCell(GridCoord(-1, -1));
            InvalidateCell(Cell.Col, Cell.Row);
            RemoveHeldLeftPress(this);
        });
        const TRect cell = CellRect(Cell.Col, Cell.Row);
        const TPoint corner = ClientToScreen(Point(UseRightToLeftAlignment() ? cell.Right : cell.Left, cell.Bottom));
        menu->Popup(corner.X, corner.Y);
        return;
    }
    if (!FPrivate->Options.Contains(dgMultiSelect) || !GetDataLink()->GetActive() ||
        !(FPrivate->AllowedSelections.Contains(gstRecordBookmarks) || FPrivate->AllowedSelections.Contains(gstAll)))
        return;
    TDBGridQzSelection* selection = GetDataSelection();
    const TDBGridQzSelectionType kind = selection->GetSelectionType();
    const bool empty = kind == gstNon || (kind == gstRecordBookmarks && GetSelectedRows()->GetCount() == 0);
    if (!empty)
        selection->Clear();
    else if (FPrivate->AllowedSelections.Contains(gstAll))
        selection->SelectAll();
    else
        GetSelectedRows()->SelectAll();
}

// ---------------------------------------------------------------------------
// The empty area under the columns

// The area under a column below the last row: the extended vertical
// lines and the column's fill, gradient or solid.
void TCustomDBGridQz::DrawEmptySpace(Integer ACol, Integer ARow, const TRect& Rect)
{
    if (ACol < 0) {
        TCustomDBAxisGridQz::DrawEmptySpace(ACol, ARow, Rect);
        return;
    }
    const TColor background = GetColor();
    const bool gradient = GetGridLineParams()->GetVertEmptySpaceStyle() == dessGradiendQz;
    TCanvas* canvas = GetCanvas();
    const auto fill = [&](const TRect& Area, TColor Color) {
        if (gradient)
            FillGradientVert(canvas, Area, Color, background);
        else {
            canvas->GetBrush()->SetStyle(bsSolid);
            canvas->GetBrush()->SetColor(Color);
            canvas->FillRect(Area);
        }
    };
    TRect area = Rect;
    TColor color = background;
    if (FPrivate->OptionsQz.Contains(dghExtendVertLines)) {
        const Integer lastRow = GetRowCount() - 1;
        bool extends = true, visible = false;
        TColor line = clBlack;
        GetCellBorderParams(ACol, lastRow, extends, line, visible, GridSideRightQz);
        if (visible) {
            fill(TRect{area.Right - 1, area.Top, area.Right, area.Bottom}, line);
            --area.Right;
        }
        // The first far-side column follows the rolling ones.
        if (TCustomGridQz::GetContraColCount() > 0 && ACol == GetColCount()) {
            visible = false;
            GetCellBorderParams(ACol, lastRow, extends, line, visible, GridSideLeftQz);
            if (visible) {
                fill(TRect{area.Left, area.Top, area.Left + 1, area.Bottom}, line);
                ++area.Left;
            }
        }
        if (TColumnQz* column = DataColumnAt(ACol); column && column->GetColor() != GetColor())
            color = column->GetColor();
    }
    if (!IsBackgroundVisible())
        fill(area, color);
}
