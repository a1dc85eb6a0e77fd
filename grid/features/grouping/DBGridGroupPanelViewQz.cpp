// The grouping panel view: the chips of the active levels laid out and
// painted in the grid's top area, and the presses, drags and drops there.
#include "DBGridGroupPanelViewQz.h"
#include "DBGridQzGrid_p.h"

#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzMouse.h"
#include "DBGridQzSearch.h"
#include "DBGridQzStyle.h"
#include "DBGridQzToolCtrls.h"
#include "GridToolCtrlsQz.h"
#include "IDBGridFilterRowViewQz.h"
#include "IDBGridGroupedRowsQz.h"
#include "IDBGridRowPanelViewQz.h"

#include <algorithm>

namespace {

// The sizes the panel is laid out with: O the width of "o" in the grid's
// font, S two thirds of it, and the height of "Wg".
struct PanelMetrics {
    Integer O = 0;
    Integer S = 0;
    Integer TextHeight = 0;
};

PanelMetrics MeasurePanel(TCustomDBGridQz* Grid)
{
    PanelMetrics m;
    // The lambda writes into m by reference, so the sizes count from the moment
    // MeasureOnGridCanvas has run it; until then they are 0.
    MeasureOnGridCanvas(Grid, [&](TCanvas* Canvas) {
        Canvas->SetFont(Grid->GetFont());
        m.O = Canvas->TextWidth(QStringLiteral("o"));
        m.TextHeight = Canvas->TextHeight(QStringLiteral("Wg"));
    });
    // Multiplied before divided, because the division is in whole numbers: an O of 7 gives 14 / 3
    // = 4.
    m.S = m.O * 2 / 3;
    return m;
}

// Left and Right change places so that the result keeps Left below Right: with a width of 200,
// 10..60 becomes 140..190. Mirroring twice gives the first rectangle back.
TRect MirrorRect(const TRect& Rect, Integer Width)
{
    return TRect{Width - Rect.Right, Rect.Top, Width - Rect.Left, Rect.Bottom};
}

// Decoded with QString::fromLatin1 when painted, so the text must stay within Latin-1.
const char* const GroupPanelHint = "Drag a column header here to group by that column";

} // namespace

std::unique_ptr<IDBGridGroupPanelViewQz> NewDBGridGroupPanelViewQz(TCustomDBGridQz* Grid)
{
    return std::make_unique<TDBGridGroupPanelViewQz>(Grid);
}

// ---------------------------------------------------------------------------
// Layout

bool TDBGridGroupPanelViewQz::IsGroupPanelShown()
{
    return FGrid->GetDataGrouping()->GetGroupPanelVisible();
}

// The strip starts at 0 unless the search panel is shown at the grid's top and its control exists
// to give a height; then it starts right below that panel.
Integer TDBGridGroupPanelViewQz::GetGroupPanelTop()
{
    TDBGridSearchPanelQz* search = FGrid->GetSearchPanel();
    TDBGridSearchPanelControlQz* control = FGrid->GetSearchPanelControl();
    const bool searchAtTop = search->GetShown() && search->GetLocation() == splGridTopQz;
    return searchAtTop && control ? control->GetPanelHeight() : 0;
}

// Asking for the height also lays the chips out again, so FChipRects is fresh after a call with
// the panel shown. A hidden panel gives 0 and leaves the old rectangles alone. With no chips,
// which includes a grid without a window handle, the height is that of the hint line.
Integer TDBGridGroupPanelViewQz::GetGroupPanelHeight()
{
    if (!IsGroupPanelShown())
        return 0;
    UpdateGroupPanelHeight();
    // Each chip starts lower than the one before, so the last one has the lowest bottom. Chips 20
    // high with an S of 4 have their tops at 4, 14 and 24; the last bottom is 44 and the height
    // 49.
    if (!FChipRects.empty())
        return FChipRects.back().Bottom + 5;
    const PanelMetrics m = MeasurePanel(FGrid);
    return m.S + m.TextHeight + FGrid->GetHintTextMargin() + 8;
}

void TDBGridGroupPanelViewQz::UpdateGroupPanelHeight()
{
    // Cleared before the handle test, so that without a window no stale chip can be hit or
    // counted.
    FChipRects.clear();
    if (!FGrid->HandleAllocated())
        return;
    const PanelMetrics m = MeasurePanel(FGrid);
    Integer titleFontHeight = 0;
    MeasureOnGridCanvas(FGrid, [&](TCanvas* Canvas) {
        Canvas->SetFont(FGrid->GetTitleFont());
        TEXTMETRIC metrics;
        GetTextMetrics(Canvas->GetHandle(), metrics);
        titleFontHeight = metrics.tmHeight + metrics.tmExternalLeading;
    });
    // Row 0 is the title row only while titles are shown and the grid has rows; otherwise the
    // default title height stands in for it.
    const Integer titleRowHeight = FGrid->GetOptions().Contains(dgTitles) && FGrid->GetRowCount() > 0
                                       ? FGrid->GetRowHeights(0)
                                       : FGrid->GetDefaultTitleHeight();
    // The title font limits the chip's height, so a tall title row doesn't stretch it: a row of 40
    // with a font height of 15 gives min(40, 22) + 2 = 24.
    const Integer height = std::min(titleRowHeight, titleFontHeight + 7) + 2;
    TDBGridQzDataGroupsQz* grouping = FGrid->GetDataGrouping();
    TDBGridQzCenter* centre = FGrid->GetDBGridCenter();
    Integer left = m.O;
    Integer top = m.S;
    for (Integer i = 0; i < grouping->GetActiveLevelCount(); ++i) {
        TColumnQz* column = grouping->GetActiveLevel(i)->GetColumn();
        // PaintGroupPanelLevel takes the caption the same way; the two must agree, or the measured
        // width would not fit the painted text.
        const String caption = centre ? centre->GroupPanelCaption(FGrid, column) : column->GetTitle()->GetCaption();
        Integer textWidth = 0;
        MeasureOnGridCanvas(FGrid, [&](TCanvas* Canvas) {
            Canvas->SetFont(FGrid->GetFont());
            textWidth = Canvas->TextWidth(caption);
        });
        TColumnTitleQz* title = column->GetTitle();
        const Integer width =
            textWidth + title->GetImageWidth() + FGrid->GetHintTextMargin() + 7 + 16 + title->GetFilterButtonWidth();
        FChipRects.push_back(TRect{left, top, left + width, top + height});
        // The next chip starts S to the right of this one and half a chip lower. PaintGroupPanel
        // relies on both steps when it draws the connecting line.
        left += width + m.S;
        top += height / 2;
    }
}

// The level is checked against the chips laid out, not against the active levels, so before a
// layout the result is empty. The panel's top is added here rather than stored, so a search panel
// that appears or goes doesn't spoil the stored rectangles.
TRect TDBGridGroupPanelViewQz::GetGroupLevelChipRect(Integer Level)
{
    if (Level < 0 || Level >= Integer(FChipRects.size()))
        return TRect();
    TRect rect = FChipRects[std::size_t(Level)];
    OffsetRect(rect, 0, GetGroupPanelTop());
    return rect;
}

// Hit tests and invalidation use this rectangle, while painting uses the unmirrored one. An empty
// rectangle stays empty when mirrored, so a level out of range still hits nothing.
TRect TDBGridGroupPanelViewQz::MirroredChipRect(Integer Level)
{
    const TRect chip = GetGroupLevelChipRect(Level);
    return FGrid->UseRightToLeftAlignment() ? MirrorRect(chip, FGrid->GetClientWidth()) : chip;
}

// Takes the -1 of a missed hit test as well as a level that no longer exists and gives null for
// both, so callers need to test just the column.
TColumnQz* TDBGridGroupPanelViewQz::GroupLevelColumn(Integer Level)
{
    TDBGridQzDataGroupsQz* grouping = FGrid->GetDataGrouping();
    if (Level < 0 || Level >= grouping->GetActiveLevelCount())
        return nullptr;
    return grouping->GetActiveLevel(Level)->GetColumn();
}

// The drop-down's callback holds the level as an index, and the grouping may have changed by the
// time it runs; an index now out of range is ignored.
void TDBGridGroupPanelViewQz::SortGroupLevel(Integer Level, bool Descending)
{
    TDBGridQzDataGroupsQz* grouping = FGrid->GetDataGrouping();
    if (Level >= 0 && Level < grouping->GetActiveLevelCount())
        grouping->GetActiveLevel(Level)->SetSortOrder(Descending ? soDescQz : soAscQz);
}

// The lower limit is the top margin of the whole top area, so the answer is right only after the
// grid has taken the panel's current height into that margin.
bool TDBGridGroupPanelViewQz::IsInGroupPanel(Integer X, Integer Y)
{
    return IsGroupPanelShown() && X >= 0 && X < FGrid->GetClientWidth() && Y >= GetGroupPanelTop() &&
           Y < FGrid->GetOutBoundaryData()->TopMargin;
}

Integer TDBGridGroupPanelViewQz::GroupLevelChipAt(Integer X, Integer Y)
{
    for (Integer i = 0; i < Integer(FChipRects.size()); ++i) {
        TRect chip = MirroredChipRect(i);
        // The one-pixel frame doesn't count as the chip. PtInRect leaves out the right and bottom
        // edges too, so a chip from 10 to 60 is hit at X from 11 to 58.
        InflateRect(chip, -1, -1);
        if (PtInRect(chip, Point(X, Y)))
            return i;
    }
    return -1;
}

bool TDBGridGroupPanelViewQz::IsOnChipFilterButton(Integer Level, Integer X, Integer Y)
{
    TColumnQz* column = GroupLevelColumn(Level);
    if (!column || column->GetTitle()->GetFilterButtonWidth() == 0)
        return false;
    // The same inset as PaintGroupPanelLevel gives the title content, so the button is tested
    // within the rectangle it is painted in.
    TRect chip = MirroredChipRect(Level);
    InflateRect(chip, -1, -1);
    return FGrid->FilterButtonRectHit(chip, Point(X, Y));
}

// The chips are measured again and the grid is laid out below the top
// area's new height (which a layout already under way may have taken
// after placing its rows).
void TDBGridGroupPanelViewQz::GroupPanelChanged()
{
    FGrid->UpdateTopPanels();
    FGrid->LayoutChanged();
}

// A level of -1 means no chip and is passed freely by the hot tracking. The background isn't
// erased, as painting fills the strip itself.
void TDBGridGroupPanelViewQz::InvalidateGroupLevelChip(Integer Level)
{
    if (Level < 0 || !FGrid->HandleAllocated())
        return;
    const TRect chip = MirroredChipRect(Level);
    InvalidateRect(FGrid->GetHandle(), &chip, false);
}

// Compares both the chip and whether the pointer is on its filter button with the last call, and
// repaints the old and the new chip only when one of them changed. Leaving the strip gives -1,
// which takes the highlight off the old chip.
void TDBGridGroupPanelViewQz::UpdateGroupPanelHot(Integer X, Integer Y)
{
    if (!IsGroupPanelShown())
        return;
    const Integer hot = IsInGroupPanel(X, Y) ? GroupLevelChipAt(X, Y) : -1;
    const bool onButton = hot >= 0 && IsOnChipFilterButton(hot, X, Y);
    TDBGridQzDataGroupsQz* grouping = FGrid->GetDataGrouping();
    const Integer previous = grouping->GetHotChipIndex();
    if (hot == previous && onButton == FHotChipOnFilterButton)
        return;
    grouping->SetHotChipIndex(hot);
    FHotChipOnFilterButton = onButton;
    InvalidateGroupLevelChip(previous);
    InvalidateGroupLevelChip(hot);
}

// ---------------------------------------------------------------------------
// Painting

void TDBGridGroupPanelViewQz::PaintGroupPanelInTopArea(const TRect& Rect)
{
    TRect panel = Rect;
    // Rect is the whole top area; what lies above the group panel's top belongs to the search
    // panel and is left unpainted.
    panel.Top = GetGroupPanelTop();
    if (IsGroupPanelShown() && panel.Top < panel.Bottom)
        PaintGroupPanel(panel);
}

// Fills the strip, draws its bottom line, then either the chips with a line between neighbours or,
// with no chips, the hint.
void TDBGridGroupPanelViewQz::PaintGroupPanel(const TRect& Rect)
{
    TCanvas* canvas = FGrid->GetCanvas();
    TDBGridQzDataGroupsQz* grouping = FGrid->GetDataGrouping();
    TColor color = grouping->GetGroupPanel()->GetColor();
    if (color == clDefault)
        color = FGrid->GetStyle() ? FGrid->GetStyle()->GetGroupingPanelColor(FGrid) : FGrid->GetFixedColor();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(color);
    canvas->FillRect(Rect);
    canvas->GetPen()->SetColor(FGrid->GetTitleActualHorzLineColor());
    canvas->MoveTo(Rect.Left, Rect.Bottom - 1);
    canvas->LineTo(Rect.Right, Rect.Bottom - 1);

    // Another count means that the rectangles belong to an earlier grouping; they are laid out
    // again so that each active level gets its chip.
    if (Integer(FChipRects.size()) != grouping->GetActiveLevelCount())
        UpdateGroupPanelHeight();
    const PanelMetrics m = MeasurePanel(FGrid);
    const TColor dark = FGrid->GetGridLineParams()->GetDarkColor();
    const Integer count = Integer(FChipRects.size());
    for (Integer i = 0; i < count; ++i) {
        const TRect chip = GetGroupLevelChipRect(i);
        FGrid->PaintGroupPanelLevel(chip, i);
        if (i + 1 == count)
            break;
        canvas->GetPen()->SetColor(dark);
        // An elbow from under this chip's right end to the left edge of the next. With O 7, S 4
        // and a chip ending at (100, 28), it runs from (93, 28) down to (93, 32) and right to 104,
        // where the next chip starts.
        canvas->MoveTo(chip.Right - m.O, chip.Bottom);
        canvas->LineTo(chip.Right - m.O, chip.Bottom + m.S);
        canvas->LineTo(chip.Right + m.S, chip.Bottom + m.S);
    }
    if (count > 0)
        return;
    const Integer d = Rect.Height() / 6;
    canvas->GetFont()->Assign(FGrid->GetFont());
    canvas->GetFont()->SetColor(BlendColors(dark, FGrid->GetFont()->GetColor(), 128));
    // A clear brush keeps the text from covering the panel's colour; it is set back to solid
    // afterwards for later painting on the same canvas.
    canvas->GetBrush()->SetStyle(bsClear);
    FGrid->DrawCellText(nullptr, false, true, 0, 0, false, false, tlTop, taLeftJustify,
                        QString::fromLatin1(GroupPanelHint), 0, 0,
                        TRect{Rect.Left + d, Rect.Top + d, Rect.Right - d, Rect.Bottom});
    canvas->GetBrush()->SetStyle(bsSolid);
}

void TDBGridGroupPanelViewQz::PaintGroupPanelLevel(const TRect& Rect, Integer Level)
{
    TColumnQz* column = GroupLevelColumn(Level);
    if (!column)
        return;
    TCanvas* canvas = FGrid->GetCanvas();
    canvas->GetPen()->SetColor(FGrid->GetGridLineParams()->GetDarkColor());
    // With a clear brush Rectangle draws just the frame; the content is painted inside it below.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    canvas->GetBrush()->SetStyle(bsSolid);

    TColumnTitleQz* title = column->GetTitle();
    TDBGridQzDataGroupsQz* grouping = FGrid->GetDataGrouping();
    TDBGirdDrawTitleStateQz state;
    TDBGridQzCenter* centre = FGrid->GetDBGridCenter();
    state.Caption = centre ? centre->GroupPanelCaption(FGrid, column) : title->GetCaption();
    state.Color = title->GetColor();
    // The chip looks pressed while it is the held one and the pointer is still over it;
    // TrackHeldGroupLevelChip changes the latter as the pointer leaves and returns.
    state.Down = FGrid->GetTrackingState() == 10 && FHeldLevel == Level &&
                 FGrid->Private().Mouse->GetHeldButton()->IsHeldElementPressed();
    state.Draw3D = FGrid->GetOptionsQz().Contains(dghFixed3D);
    state.ThemedFill = FGrid->IsCellFillThemed(1, 0);
    state.FilterButton = title->GetFilterButtonWidth() > 0;
    state.ShowSortIndex = false;
    state.SortMarker = grouping->GetActiveLevel(Level)->GetSortOrder() == soDescQz ? smDownQz : smUpQz;
    state.Layout = tlCenter;
    state.FontColor = FGrid->GetFont()->GetColor();
    canvas->GetFont()->Assign(FGrid->GetFont());
    TGridDrawState drawState;
    if (grouping->GetHotChipIndex() == Level)
        drawState.Include(gdHotTrack);
    if (state.Down)
        drawState.Include(gdPressed);
    TRect inside = Rect;
    InflateRect(inside, -1, -1);
    FGrid->PaintTitleCellContent(column, inside, state, drawState);
}

// ---------------------------------------------------------------------------
// The mouse

Integer TDBGridGroupPanelViewQz::GetGroupPanelDropPosition(Integer X, TPoint& Marker, Integer& MarkerHeight)
{
    const PanelMetrics m = MeasurePanel(FGrid);
    const bool rightToLeft = FGrid->UseRightToLeftAlignment();
    // The chips are stored left to right, so the pointer is mirrored into their coordinates here
    // and the marker mirrored back at the end.
    const Integer x = rightToLeft ? FGrid->GetClientWidth() - X : X;
    MarkerHeight = m.TextHeight + FGrid->GetHintTextMargin() + 3;
    Marker = Point(m.O - m.O / 2, m.S + GetGroupPanelTop());
    Integer position = 0;
    const Integer count = Integer(FChipRects.size());
    for (Integer i = 0; i < count; ++i) {
        const TRect chip = GetGroupLevelChipRect(i);
        if (x < (chip.Left + chip.Right) / 2)
            break;
        position = i + 1;
        if (i + 1 < count) {
            const TRect next = GetGroupLevelChipRect(i + 1);
            Marker = Point(next.Left - m.O / 2, next.Top);
        } else {
            Marker = Point(chip.Right + m.O / 2, chip.Top);
        }
    }
    if (rightToLeft)
        Marker.X = FGrid->GetClientWidth() - Marker.X;
    return position;
}

// The filter button is tested first, so a press on it neither clicks nor drags the chip. A press
// that misses the chips has no column and does nothing.
void TDBGridGroupPanelViewQz::GroupPanelMouseDown(TShiftState Shift, Integer X, Integer Y)
{
    const Integer level = GroupLevelChipAt(X, Y);
    TColumnQz* column = GroupLevelColumn(level);
    if (!column)
        return;
    if (IsOnChipFilterButton(level, X, Y)) {
        // A second press on the button closes the open list without opening another.
        if (FGrid->IsFilterDropDownShown())
            FGrid->CloseFilterDropDown(false);
        else
            FGrid->Private().FilterRowView->ShowFilterDropDownForm(column, MirroredChipRect(level),
                                                              [this, level](bool Descending) {
                                                                  SortGroupLevel(level, Descending);
                                                              });
        InvalidateGroupLevelChip(level);
        return;
    }
    bool titleButton = column->GetTitle()->GetTitleButton();
    if (titleButton)
        FGrid->CheckButton(column->GetIndex(), titleButton);
    // Tested again after CheckButton, which is handed the flag: a chip whose title button is off
    // there is dragged instead of clicked.
    if (!titleButton) {
        // Set before the call, because StartGroupLevelMove takes the dragged level from this
        // field.
        FLevelMoveIndex = level;
        FGrid->StartGroupLevelMove(Shift, X, Y);
    } else if (FGrid->GetMouseCapture()) {
        HoldGroupLevelChip(level);
    }
}

void TDBGridGroupPanelViewQz::HoldGroupLevelChip(Integer Level)
{
    // Set before the hold begins, so that painting and tracking in state 10 find the right level.
    FHeldLevel = Level;
    FGrid->Private().Mouse->GetHeldButton()->HoldElement(10, -1, -1);
}

// The pressed look follows the pointer while the button is down, and the chip is repainted only
// when that look changes. Its frame counts as part of the chip here, unlike in GroupLevelChipAt.
void TDBGridGroupPanelViewQz::TrackHeldGroupLevelChip(Integer X, Integer Y)
{
    const bool pressed = PtInRect(MirroredChipRect(FHeldLevel), Point(X, Y));
    if (pressed == FGrid->Private().Mouse->GetHeldButton()->IsHeldElementPressed())
        return;
    FGrid->Private().Mouse->GetHeldButton()->SetHeldElementPressed(pressed);
    InvalidateGroupLevelChip(FHeldLevel);
}

void TDBGridGroupPanelViewQz::EndGroupLevelChipClick()
{
    // The level and the pressed state are read before StopTracking, which ends the hold they
    // describe.
    const Integer level = FHeldLevel;
    const bool pressed = FGrid->Private().Mouse->GetHeldButton()->IsHeldElementPressed();
    FGrid->StopTracking();
    FHeldLevel = -1;
    const TObjectRef<TColumnQz> column(GroupLevelColumn(level));
    if (!pressed || !column)
        return;
    // The handler may free the column or regroup.
    FGrid->TitleBtnClick(column->GetIndex(), column);
    // The reference turns null if the handler freed the column. The second test catches a
    // regrouping that put another column at this level, whose order must not be reversed.
    if (!column || GroupLevelColumn(level) != column)
        return;
    TDBGridQzDataGroupLevelQz* groupLevel = FGrid->GetDataGrouping()->GetActiveLevel(level);
    groupLevel->SetSortOrder(groupLevel->GetSortOrder() == soAscQz ? soDescQz : soAscQz);
    // The re-sorted rows already carried the current row along with its
    // node, unseen: it is shown again where its group went.
    FGrid->Private().GroupedRows->ShowCurrentGroupNode();
}

void TDBGridGroupPanelViewQz::StartGroupLevelMove(TShiftState Shift, Integer X, Integer Y)
{
    // The drag's fields are saved around CancelMouseState and put back after it: cancelling
    // through CancelGroupPanelMouseState clears the dragged-out level and, in state 9, the moved
    // level and column too.
    const Integer level = FLevelMoveIndex;
    TColumnQz* column = level >= 0 ? GroupLevelColumn(level) : FMoveColumn.Get();
    TDBGridQzDataGroupLevelQz* draggedOut = FDraggedOutLevel;
    FGrid->CancelMouseState();
    FLevelMoveIndex = level;
    FMoveColumn = column;
    FDraggedOutLevel = draggedOut;
    TPoint marker;
    Integer height = 0;
    GetGroupPanelDropPosition(X, marker, height);
    GridMoveLineQz()->ShowMoveLine(FGrid, marker, height, true);
    // State 9 sends the following moves to GroupPanelDragMove. It is set after the cancelling
    // above, which would otherwise end this new drag.
    FGrid->Private().Mouse->SetTrackingState(9);
    FGrid->SetMouseCapture(true);
}

// Returns true when the move was taken here: during a panel drag, while a chip is held, or when a
// column title being moved enters the strip.
bool TDBGridGroupPanelViewQz::GroupPanelMouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (FGrid->GetTrackingState() == 9) {
        GroupPanelDragMove(Shift, X, Y);
        return true;
    }
    if (FGrid->GetTrackingState() == 10) {
        FGrid->Private().Mouse->GetHeldButton()->TrackTitleButton(X, Y);
        // A held chip that is moved far enough stops being a click and becomes a drag of its
        // level.
        if (FGrid->Private().Mouse->MovedFromMouseDown(X, Y)) {
            FLevelMoveIndex = FHeldLevel;
            FGrid->StartGroupLevelMove(Shift, X, Y);
        }
        return true;
    }
    if (FGrid->GetGridState() != gsColMoving || !IsInGroupPanel(X, Y))
        return false;
    TColumnQz* column = FGrid->DataColumnAt(FGrid->GetMoveFromIndex());
    if (!column)
        return false;
    StartColumnLevelMove(column, Shift, X, Y);
    return true;
}

void TDBGridGroupPanelViewQz::StartColumnLevelMove(TColumnQz* Column, TShiftState Shift, Integer X, Integer Y)
{
    // Both fields are set before the call: with an index of -1 StartGroupLevelMove takes the
    // column from FMoveColumn.
    FMoveColumn = Column;
    FLevelMoveIndex = -1;
    FGrid->StartGroupLevelMove(Shift, X, Y);
}

void TDBGridGroupPanelViewQz::GroupPanelDragMove(TShiftState Shift, Integer X, Integer Y)
{
    // Only Y decides, so the drag stays in the panel when the pointer leaves it sideways.
    if (Y < FGrid->GetOutBoundaryData()->TopMargin) {
        TPoint marker;
        Integer height = 0;
        GetGroupPanelDropPosition(X, marker, height);
        GridMoveLineQz()->MoveToPoint(FGrid, marker);
        return;
    }
    // Below the panel the drag goes on as a move of the column.
    TColumnQz* column = FLevelMoveIndex >= 0 ? GroupLevelColumn(FLevelMoveIndex) : FMoveColumn.Get();
    TDBGridQzDataGroupLevelQz* draggedOut = FDraggedOutLevel;
    // Found before EndGroupPanelDrag clears the index. A chip dragged out, back over the strip and
    // out again returns as a title with index -1; the level remembered from the first time is then
    // kept, as long as its column is the one being dragged.
    TDBGridQzDataGroupLevelQz* level = FLevelMoveIndex >= 0 ? FGrid->GetDataGrouping()->GetActiveLevel(FLevelMoveIndex)
                                       : draggedOut && draggedOut->GetColumn() == column ? draggedOut
                                                                                         : nullptr;
    // Ends the panel drag without a drop, which also releases the mouse; the capture is taken
    // again below for the column move.
    EndGroupPanelDrag(X, false, Y);
    if (!column)
        return;
    FDraggedOutLevel = level;
    FGrid->SetMouseCapture(true);
    if (!FGrid->IsRowPanelActive()) {
        // The column's index is among the data columns, while the column move counts raw grid
        // columns.
        FGrid->StartColMoving(FGrid->DataToRawColumn(column->GetIndex()), X, Y);
        return;
    }
    // In the row panel the column's title cell moves, as wide as the
    // column (a grouped column's cell is hidden), held at its middle.
    IDBGridRowPanelViewQz* panel = FGrid->Private().RowPanelView.get();
    TRect box = panel->RowPanelTitleCellRect(column);
    box.Right = box.Left + column->GetWidth();
    OffsetRect(box, X - (box.Left + box.Right) / 2, Y - (box.Top + box.Bottom) / 2);
    panel->ColumnDragOverGroupPanel(box, column->GetIndex());
    panel->TrackRowPanelCellSizing(Shift, X, Y);
}

void TDBGridGroupPanelViewQz::EndGroupPanelDrag(Integer X, bool Drop, Integer Y)
{
    TPoint marker;
    Integer height = 0;
    Integer position = GetGroupPanelDropPosition(X, marker, height);
    GridMoveLineQz()->Hide();
    // The drag's fields are copied and cleared before the drop, because the drop changes the
    // levels and lays the grid out again.
    const Integer moving = FLevelMoveIndex;
    TColumnQz* column = FMoveColumn;
    FLevelMoveIndex = -1;
    FMoveColumn = nullptr;
    FGrid->Private().Mouse->SetTrackingState(0);
    FGrid->SetMouseCapture(false);
    if (!Drop)
        return;
    // Dropped in the panel, the level stays grouped, so RemoveDraggedOutGroupLevel must find
    // nothing to remove. A drag ended without a drop keeps the reference.
    FDraggedOutLevel = nullptr;
    if (moving < 0) {
        if (column)
            DropColumnOnGroupPanel(column, position);
        return;
    }
    // The position still counts the moving chip, so one to its right is lowered by one. Chip 0
    // dropped at position 2 goes to 1; dropped at 1 it becomes 0 and nothing moves.
    if (moving < position)
        --position;
    if (position != moving)
        MoveGroupLevel(moving, position);
}

// A column that already has a level never gets a second one: its active level is moved, and an
// inactive one is left as it is. Otherwise a new level is added at the position.
void TDBGridGroupPanelViewQz::DropColumnOnGroupPanel(TColumnQz* Column, Integer Position)
{
    TDBGridQzDataGroupsQz* grouping = FGrid->GetDataGrouping();
    TGridDataGroupLevelsQz* levels = grouping->GetGroupLevels();
    for (Integer i = 0; i < levels->GetCount(); ++i) {
        if (levels->GetItem(i)->GetColumn() != Column)
            continue;
        const Integer active = levels->GetItem(i)->ActiveIndex();
        if (active < Position)
            --Position;
        if (active >= 0 && active != Position)
            MoveGroupLevel(active, Position);
        return;
    }
    TDBGridQzCenter* centre = FGrid->GetDBGridCenter();
    // Asked before anything is changed, so a refusal leaves the grouping and the detail panel as
    // they were.
    if (centre && !centre->CanGroupByColumn(FGrid, Column))
        throw Exception(QStringLiteral("Grouping by this column is not possible"));
    FGrid->GetRowDetailPanel()->SetVisible(false);
    const Integer count = grouping->GetActiveLevelCount();
    // Position counts active levels, while a level's index also counts inactive ones, so it is
    // translated through the level now at that place. A drop after the last chip goes behind all
    // levels.
    const Integer target = Position < count ? grouping->GetActiveLevel(Position)->GetIndex() : levels->GetCount();
    TDBGridQzDataGroupLevelQz* level = levels->Add();
    // The count now includes the added level. With two levels before and a drop at the end, the
    // target is 2 and so is 3 - 1.
    level->SetIndex(std::min(target, levels->GetCount() - 1));
    level->SetColumn(Column);
    // The grouped column is hidden unless it is the last visible one, which would leave the grid
    // without columns.
    if (FGrid->GetVisibleColumns()->GetCount() > 1)
        Column->SetVisible(false);
    GroupPanelChanged();
}

// Both arguments must be active positions; they are not checked here. With levels A, an inactive B
// and C, moving A from 0 to 1 gives it C's index, 2, not 1.
void TDBGridGroupPanelViewQz::MoveGroupLevel(Integer Level, Integer Position)
{
    TDBGridQzDataGroupsQz* grouping = FGrid->GetDataGrouping();
    FGrid->GetRowDetailPanel()->SetVisible(false);
    grouping->GetActiveLevel(Level)->SetIndex(grouping->GetActiveLevel(Position)->GetIndex());
    GroupPanelChanged();
}

// The coordinates don't matter, since nothing is dropped. The dragged-out level is cleared here in
// any state, as ending a drag without a drop leaves it set.
void TDBGridGroupPanelViewQz::CancelGroupPanelMouseState()
{
    if (FGrid->GetTrackingState() == 9)
        EndGroupPanelDrag(-1, false, -1);
    FDraggedOutLevel = nullptr;
}

void TDBGridGroupPanelViewQz::RemoveDraggedOutGroupLevel(const TPoint& MousePt)
{
    TDBGridQzDataGroupLevelQz* level = FDraggedOutLevel;
    // Cleared first, so the level is removed at most once, and a release outside the client area
    // keeps it grouped.
    FDraggedOutLevel = nullptr;
    if (!level || !PtInRect(FGrid->GetClientRect(), MousePt))
        return;
    FGrid->GetRowDetailPanel()->SetVisible(false);
    // Grouping hid the column, so it is shown again while the level can still name it; the level
    // is gone after the deletion.
    if (TColumnQz* column = level->GetColumn())
        column->SetVisible(true);
    FGrid->GetDataGrouping()->GetGroupLevels()->Delete(level->GetIndex());
    GroupPanelChanged();
}
