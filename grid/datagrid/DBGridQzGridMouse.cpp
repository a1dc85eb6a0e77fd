// The data grid's mouse: the presses, moves and releases go to the mouse
// object; what the row panel and the grouping panel share with it stays
// here.
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzMouse.h"

namespace {

// How far a held title button may move before it turns into a column move.
constexpr Integer TitleMoveThreshold = 3;

} // namespace

void TCustomDBGridQz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FMouse->MouseDown(Button, Shift, X, Y);
}

void TCustomDBGridQz::MouseMove(TShiftState Shift, Integer X, Integer Y) { FMouse->MouseMove(Shift, X, Y); }

void TCustomDBGridQz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FMouse->MouseUp(Button, Shift, X, Y);
}

TColumnQz* TCustomDBGridQz::DataColumnAt(Integer ACol)
{
    const Integer index = RawToDataColumn(ACol);
    if (ACol < GetIndicatorColCount() || index < 0 || index >= GetColumns()->GetCount())
        return nullptr;
    return GetColumns()->GetColumn(index);
}

bool TCustomDBGridQz::IsTraceColSizing()
{
    return FOptionsQz.Contains(dghTraceColSizing) && !IsRowPanelActive() &&
           !GetComponentState().Contains(csDesigning);
}

bool TCustomDBGridQz::IsSteppedCellKind(TColumnQz* Column)
{
    const Integer kind = Column->GetCellKind();
    return kind == 4 || kind == 5;
}

// Shows the editor, or only refreshes it; a press on the edit button is
// passed on to the shown editor.
void TCustomDBGridQz::ShowEditorForPress(bool Show, bool OnButton, Integer X, Integer Y)
{
    if (!Show) {
        InvalidateEditor();
        return;
    }
    ShowEditor();
    if (OnButton && IsInplaceEditorVisible())
        if (TWinControl* editor = GetInplaceEditor()) {
            const TPoint p = editor->ScreenToClient(ClientToScreen(Point(X, Y)));
            editor->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(p.X, p.Y));
        }
}

// More than 3 pixels from the mouse-down point, across or down.
bool TCustomDBGridQz::MovedFromMouseDown(Integer X, Integer Y)
{
    return std::abs(X - FMouseDownPos.X) > TitleMoveThreshold || std::abs(Y - FMouseDownPos.Y) > TitleMoveThreshold;
}

// A held title button counts as clicked when released over its column in
// the title row; the click sorts by the column, or with Ctrl marks it for
// a sorting that waits for Ctrl's release.
void TCustomDBGridQz::ReleaseTitleButton(TShiftState Shift, Integer X, Integer Y)
{
    const TGridCoord cell = MouseCoord(X, Y);
    const bool click = PtInRect(GetClientRect(), Point(X, Y)) && cell.Row == 0 && cell.Col == FHeldCol;
    const Integer dataCol = FHeldDataCol;
    StopTracking();
    if (!click)
        return;
    TColumnQz* column = GetColumns()->GetColumn(dataCol);
    TitleBtnClick(dataCol, column);
    const bool multi = Shift.Contains(ssCtrl);
    if (!GetDBGridCenter()->IsColumnSortable(this, column))
        throw Exception(QStringLiteral("Sorting by this column is not possible"));
    if (FOptionsQz.Contains(dghAutoSortMarking))
        column->GetTitle()->SetNextSortMarker(multi);
    if (multi)
        FMultiSortPending = true;
    else
        SortMarkingChanged();
}

void TCustomDBGridQz::DefaultCellMouseClick(const TGridCoord& Cell, TMouseButton Button, TShiftState Shift,
                                            const TRect& CellRect, const TPoint& ClientPt, const TPoint& CellPt)
{
    GetDBGridCenter()->CellMouseClick(this, Cell, Button, Shift, CellPt.X, CellPt.Y);
}
