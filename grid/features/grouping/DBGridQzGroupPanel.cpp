// The grouping panel: the strip in the grid's top area, below the search
// panel, where each active grouping level shows as a chip like its
// column's title. The chips descend like a staircase; dragging a title in
// groups by its column, dragging a chip moves its level, and dragging it
// out of the strip ungroups it.
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGrouping.h"
#include "DBGridQzHelpers_p.h"
#include "DBGridQzSearch.h"
#include "DBGridQzStyle.h"
#include "GridToolCtrlsQz.h"

#include <algorithm>

namespace {

// The sizes the panel is laid out with: O the width of "o" in the grid's
// font, S two thirds of it, and the height of "Wg".
struct PanelMetrics {
    // All three stay 0 until MeasurePanel has filled them.
    Integer O = 0;
    Integer S = 0;
    Integer TextHeight = 0;
};

// Measured anew at each call, so a changed grid font needs no invalidation here. S is cut to whole
// pixels: an "o" 7 wide gives S = 14 / 3 = 4.
PanelMetrics MeasurePanel(TCustomDBGridQz* Grid)
{
    PanelMetrics m;
    MeasureOnGridCanvas(Grid, [&](TCanvas* Canvas) {
        Canvas->SetFont(Grid->GetFont());
        m.O = Canvas->TextWidth(QStringLiteral("o"));
        m.TextHeight = Canvas->TextHeight(QStringLiteral("Wg"));
    });
    m.S = m.O * 2 / 3;
    return m;
}

// Left and right swap roles so that Left stays the smaller: in a width of 100, a rectangle from 10
// to 30 becomes one from 70 to 90. The top and bottom stay.
TRect MirrorRect(const TRect& Rect, Integer Width)
{
    return TRect{Width - Rect.Right, Rect.Top, Width - Rect.Left, Rect.Bottom};
}

const char* const GroupPanelHint = "Drag a column header here to group by that column";

} // namespace

// ---------------------------------------------------------------------------
// Layout

bool TCustomDBGridQz::IsGroupPanelShown()
{
    return FDataGrouping->GetGroupPanelVisible();
}

// The panel starts at the top edge unless the search panel is shown there and its control already
// exists; then it starts below that control.
Integer TCustomDBGridQz::GetGroupPanelTop()
{
    const bool searchAtTop = FSearchPanel->GetShown() && FSearchPanel->GetLocation() == splGridTopQz;
    return searchAtTop && FSearchPanelControl ? FSearchPanelControl->GetPanelHeight() : 0;
}

// Asking for the height also measures the chips again, so FGroupChipRects is up to date
// afterwards. Each chip lies lower than the one before it, which makes the last one's bottom the
// deepest point. With no chips the height leaves room for one line of hint text.
Integer TCustomDBGridQz::GetGroupPanelHeight()
{
    if (!IsGroupPanelShown())
        return 0;
    UpdateGroupPanelHeight();
    if (!FGroupChipRects.empty())
        return FGroupChipRects.back().Bottom + 5;
    const PanelMetrics m = MeasurePanel(this);
    return m.S + m.TextHeight + GetHintTextMargin() + 8;
}

// Fills FGroupChipRects with one rectangle per active level, in level order, measured from the
// panel's own top and from left to right even in a right-to-left grid. The list is emptied first,
// so without a window handle it stays empty.
void TCustomDBGridQz::UpdateGroupPanelHeight()
{
    FGroupChipRects.clear();
    if (!HandleAllocated())
        return;
    const PanelMetrics m = MeasurePanel(this);
    Integer titleFontHeight = 0;
    MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
        Canvas->SetFont(GetTitleFont());
        TEXTMETRIC metrics;
        GetTextMetrics(Canvas->GetHandle(), metrics);
        titleFontHeight = metrics.tmHeight + metrics.tmExternalLeading;
    });
    // The title row is taken at its real height when titles are shown. A tall row of wrapped
    // titles does not make the chips tall, as the height of one line plus 7 caps it: a row of 60
    // with a font height of 16 gives min(60, 23) + 2 = 25.
    const Integer titleRowHeight =
        FOptions.Contains(dgTitles) && GetRowCount() > 0 ? GetRowHeights(0) : GetDefaultTitleHeight();
    const Integer height = std::min(titleRowHeight, titleFontHeight + 7) + 2;
    TDBGridQzCenter* centre = GetDBGridCenter();
    Integer left = m.O;
    Integer top = m.S;
    for (Integer i = 0; i < FDataGrouping->GetActiveLevelCount(); ++i) {
        TColumnQz* column = FDataGrouping->GetActiveLevel(i)->GetColumn();
        const String caption = centre ? centre->GroupPanelCaption(this, column) : column->GetTitle()->GetCaption();
        Integer textWidth = 0;
        MeasureOnGridCanvas(this, [&](TCanvas* Canvas) {
            Canvas->SetFont(GetFont());
            textWidth = Canvas->TextWidth(caption);
        });
        TColumnTitleQz* title = column->GetTitle();
        // Room for the caption, the title's image and its filter button, plus fixed space.
        // PaintGroupPanelLevel draws the same caption, so both must ask the centre for it in the
        // same way.
        const Integer width =
            textWidth + title->GetImageWidth() + GetHintTextMargin() + 7 + 16 + title->GetFilterButtonWidth();
        FGroupChipRects.push_back(TRect{left, top, left + width, top + height});
        // The next chip starts S to the right and half a chip lower, which makes the staircase:
        // with S = 4 and a height of 22 the tops are 4, 15, 26.
        left += width + m.S;
        top += height / 2;
    }
}

// The panel's top is added on reading rather than stored, so the rectangles stay right when the
// search panel above comes or goes. A level without a measured chip gives an empty rectangle.
TRect TCustomDBGridQz::GetGroupLevelChipRect(Integer Level)
{
    if (Level < 0 || Level >= Integer(FGroupChipRects.size()))
        return TRect();
    TRect rect = FGroupChipRects[std::size_t(Level)];
    OffsetRect(rect, 0, GetGroupPanelTop());
    return rect;
}

// The chip where the mouse meets it: hit tests, repaints and the filter drop-down use this one,
// while the drop position is worked out with the unmirrored chips.
TRect TCustomDBGridQz::MirroredChipRect(Integer Level)
{
    const TRect chip = GetGroupLevelChipRect(Level);
    return UseRightToLeftAlignment() ? MirrorRect(chip, GetClientWidth()) : chip;
}

// Also takes the -1 of GroupLevelChipAt, so callers can pass a missed hit straight on and test
// only for null.
TColumnQz* TCustomDBGridQz::GroupLevelColumn(Integer Level)
{
    if (Level < 0 || Level >= FDataGrouping->GetActiveLevelCount())
        return nullptr;
    return FDataGrouping->GetActiveLevel(Level)->GetColumn();
}

// The panel reaches down to the top margin of the grid's boundary data, which is the height laid
// out last and not one measured now.
bool TCustomDBGridQz::IsInGroupPanel(Integer X, Integer Y)
{
    return IsGroupPanelShown() && X >= 0 && X < GetClientWidth() && Y >= GetGroupPanelTop() &&
           Y < GetOutBoundaryData()->TopMargin;
}

// The chip is shrunk by one pixel on each side, so its frame does not count as a hit. Gives -1
// between the chips.
Integer TCustomDBGridQz::GroupLevelChipAt(Integer X, Integer Y)
{
    for (Integer i = 0; i < Integer(FGroupChipRects.size()); ++i) {
        TRect chip = MirroredChipRect(i);
        InflateRect(chip, -1, -1);
        if (PtInRect(chip, Point(X, Y)))
            return i;
    }
    return -1;
}

// A button width of 0 means the title has no filter button. The shrunk rectangle matches the
// inside that PaintGroupPanelLevel hands to the title painting.
bool TCustomDBGridQz::IsOnChipFilterButton(Integer Level, Integer X, Integer Y)
{
    TColumnQz* column = GroupLevelColumn(Level);
    if (!column || column->GetTitle()->GetFilterButtonWidth() == 0)
        return false;
    TRect chip = MirroredChipRect(Level);
    InflateRect(chip, -1, -1);
    return FilterButtonRectHit(chip, Point(X, Y));
}

// The chips are measured again and the grid is laid out below the top
// area's new height (which a layout already under way may have taken
// after placing its rows).
void TCustomDBGridQz::GroupPanelChanged()
{
    UpdateTopPanels();
    LayoutChanged();
}

// A level of -1 stands for no chip, so the hot chip's old and new index can be passed without a
// test.
void TCustomDBGridQz::InvalidateGroupLevelChip(Integer Level)
{
    if (Level < 0 || !HandleAllocated())
        return;
    const TRect chip = MirroredChipRect(Level);
    InvalidateRect(GetHandle(), &chip, false);
}

// Runs on mouse moves, so it repaints only when the chip or the part of it under the mouse
// changed. Moving from a chip's caption to its filter button keeps the index but still counts as a
// change.
void TCustomDBGridQz::UpdateGroupPanelHot(Integer X, Integer Y)
{
    if (!IsGroupPanelShown())
        return;
    const Integer hot = IsInGroupPanel(X, Y) ? GroupLevelChipAt(X, Y) : -1;
    const bool onButton = hot >= 0 && IsOnChipFilterButton(hot, X, Y);
    const Integer previous = FDataGrouping->GetHotChipIndex();
    if (hot == previous && onButton == FHotChipOnFilterButton)
        return;
    // The new state is stored before the chips are invalidated, as PaintGroupPanelLevel reads the
    // hot index. Both the chip left and the chip entered need painting.
    FDataGrouping->SetHotChipIndex(hot);
    FHotChipOnFilterButton = onButton;
    InvalidateGroupLevelChip(previous);
    InvalidateGroupLevelChip(hot);
}

// ---------------------------------------------------------------------------
// Painting

void TCustomDBGridQz::DrawOutBoundaryTop(const TRect& Rect)
{
    TCustomDBAxisGridQz::DrawOutBoundaryTop(Rect);
    TRect panel = Rect;
    panel.Top = GetGroupPanelTop();
    if (IsGroupPanelShown() && panel.Top < panel.Bottom)
        PaintGroupPanel(panel);
}

void TCustomDBGridQz::PaintGroupPanel(const TRect& Rect)
{
    TCanvas* canvas = GetCanvas();
    TColor color = FDataGrouping->GetGroupPanel()->GetColor();
    // clDefault leaves the colour to the grid's style, or to the fixed cells' colour when there is
    // no style.
    if (color == clDefault)
        color = GetStyle() ? GetStyle()->GetGroupingPanelColor(this) : GetFixedColor();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(color);
    canvas->FillRect(Rect);
    canvas->GetPen()->SetColor(GetTitleActualHorzLineColor());
    canvas->MoveTo(Rect.Left, Rect.Bottom - 1);
    canvas->LineTo(Rect.Right, Rect.Bottom - 1);

    // The levels may have changed since the last layout; measuring again keeps one rectangle for
    // each active level before they are painted.
    if (Integer(FGroupChipRects.size()) != FDataGrouping->GetActiveLevelCount())
        UpdateGroupPanelHeight();
    const PanelMetrics m = MeasurePanel(this);
    const TColor dark = GetGridLineParams()->GetDarkColor();
    const Integer count = Integer(FGroupChipRects.size());
    for (Integer i = 0; i < count; ++i) {
        const TRect chip = GetGroupLevelChipRect(i);
        PaintGroupPanelLevel(chip, i);
        if (i + 1 == count)
            break;
        // An elbow links each chip to the next: down from near its right end, then right to the
        // next chip's left edge. With O = 7, S = 4 and a chip ending at 100 and 26, it runs from
        // (93, 26) to (93, 30) and on to (104, 30), where the next chip spans 15 to 37.
        canvas->GetPen()->SetColor(dark);
        canvas->MoveTo(chip.Right - m.O, chip.Bottom);
        canvas->LineTo(chip.Right - m.O, chip.Bottom + m.S);
        canvas->LineTo(chip.Right + m.S, chip.Bottom + m.S);
    }
    if (count > 0)
        return;
    // Only a panel without chips gets here and shows the hint, in a colour blended from the dark
    // line colour and the font's. The brush is clear while the text is drawn, to keep the panel's
    // fill, and solid again afterwards.
    const Integer d = Rect.Height() / 6;
    canvas->GetFont()->Assign(GetFont());
    canvas->GetFont()->SetColor(BlendColors(dark, GetFont()->GetColor(), 128));
    canvas->GetBrush()->SetStyle(bsClear);
    DrawCellText(nullptr, false, true, 0, 0, false, false, tlTop, taLeftJustify, QString::fromLatin1(GroupPanelHint),
                 0, 0, TRect{Rect.Left + d, Rect.Top + d, Rect.Right - d, Rect.Bottom});
    canvas->GetBrush()->SetStyle(bsSolid);
}

void TCustomDBGridQz::PaintGroupPanelLevel(const TRect& Rect, Integer Level)
{
    TColumnQz* column = GroupLevelColumn(Level);
    if (!column)
        return;
    TCanvas* canvas = GetCanvas();
    canvas->GetPen()->SetColor(GetGridLineParams()->GetDarkColor());
    // With a clear brush Rectangle draws the frame alone; the inside is left to the title painting
    // below.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    canvas->GetBrush()->SetStyle(bsSolid);

    TColumnTitleQz* title = column->GetTitle();
    TDBGirdDrawTitleStateQz state;
    TDBGridQzCenter* centre = GetDBGridCenter();
    state.Caption = centre ? centre->GroupPanelCaption(this, column) : title->GetCaption();
    state.Color = title->GetColor();
    // Tracking state 10 is a press held on a chip. The chip looks pressed only while FHeldPressed
    // is set as well, not for the whole time the button is down.
    state.Down = FTrackingState == 10 && FHeldGroupLevel == Level && FHeldPressed;
    state.Draw3D = FOptionsQz.Contains(dghFixed3D);
    state.ThemedFill = IsCellFillThemed(1, 0);
    state.FilterButton = title->GetFilterButtonWidth() > 0;
    // The marker shows the level's own sort order, not the column's place in the grid's sorting,
    // so no sort index goes with it.
    state.ShowSortIndex = false;
    state.SortMarker = FDataGrouping->GetActiveLevel(Level)->GetSortOrder() == soDescQz ? smDownQz : smUpQz;
    state.Layout = tlCenter;
    state.FontColor = GetFont()->GetColor();
    canvas->GetFont()->Assign(GetFont());
    TGridDrawState drawState;
    if (FDataGrouping->GetHotChipIndex() == Level)
        drawState.Include(gdHotTrack);
    if (state.Down)
        drawState.Include(gdPressed);
    // One pixel less on each side keeps the frame just drawn from being painted over.
    TRect inside = Rect;
    InflateRect(inside, -1, -1);
    PaintTitleCellContent(column, inside, state, drawState);
}

// ---------------------------------------------------------------------------
// The mouse

Integer TCustomDBGridQz::GetGroupPanelDropPosition(Integer X, TPoint& Marker, Integer& MarkerHeight)
{
    const PanelMetrics m = MeasurePanel(this);
    const bool rightToLeft = UseRightToLeftAlignment();
    // The chips are compared in left-to-right coordinates, so a right-to-left X is turned first
    // and the marker is turned back at the end.
    const Integer x = rightToLeft ? GetClientWidth() - X : X;
    MarkerHeight = m.TextHeight + GetHintTextMargin() + 3;
    Marker = Point(m.O - m.O / 2, m.S + GetGroupPanelTop());
    Integer position = 0;
    const Integer count = Integer(FGroupChipRects.size());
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
        Marker.X = GetClientWidth() - Marker.X;
    return position;
}

// The filter button is tested before anything else, so a press on it neither clicks nor moves the
// chip.
void TCustomDBGridQz::GroupPanelMouseDown(TShiftState Shift, Integer X, Integer Y)
{
    const Integer level = GroupLevelChipAt(X, Y);
    TColumnQz* column = GroupLevelColumn(level);
    if (!column)
        return;
    if (IsOnChipFilterButton(level, X, Y)) {
        if (IsFilterDropDownShown())
            CloseFilterDropDown(false);
        else
            ShowFilterDropDownForm(column, MirroredChipRect(level));
        InvalidateGroupLevelChip(level);
        return;
    }
    bool titleButton = column->GetTitle()->GetTitleButton();
    if (titleButton)
        CheckButton(column->GetIndex(), titleButton);
    // A title that is no button has no click to wait for, so its chip starts moving at once.
    // Otherwise the press is held, if the grid has the mouse capture, and becomes a move or a
    // click later.
    if (!titleButton) {
        FGroupLevelMoveIndex = level;
        StartGroupLevelMove(Shift, X, Y);
    } else if (GetMouseCapture()) {
        HoldGroupLevelChip(level);
    }
}

void TCustomDBGridQz::EndGroupLevelChipClick()
{
    // Both are read before StopTracking, which ends the state they belong to.
    const Integer level = FHeldGroupLevel;
    const bool pressed = FHeldPressed;
    StopTracking();
    TColumnQz* column = GroupLevelColumn(level);
    if (!pressed || !column)
        return;
    TitleBtnClick(column->GetIndex(), column);
    // The title click may have changed the levels. The sort order is turned only if this level
    // still has the same column.
    if (GroupLevelColumn(level) != column)
        return;
    TDBGridQzDataGroupLevelQz* groupLevel = FDataGrouping->GetActiveLevel(level);
    groupLevel->SetSortOrder(groupLevel->GetSortOrder() == soAscQz ? soDescQz : soAscQz);
    SetCurrentGroupNode(FCurrentGroupNode, false);
}

void TCustomDBGridQz::StartGroupLevelMove(TShiftState Shift, Integer X, Integer Y)
{
    // The three fields are kept across CancelMouseState and set again after it, so that cancelling
    // the earlier tracking cannot lose what is being dragged.
    const Integer level = FGroupLevelMoveIndex;
    TColumnQz* column = level >= 0 ? GroupLevelColumn(level) : FGroupMoveColumn;
    TDBGridQzDataGroupLevelQz* draggedOut = FDraggedOutGroupLevel;
    CancelMouseState();
    FGroupLevelMoveIndex = level;
    FGroupMoveColumn = column;
    FDraggedOutGroupLevel = draggedOut;
    TPoint marker;
    Integer height = 0;
    GetGroupPanelDropPosition(X, marker, height);
    GridMoveLineQz()->ShowMoveLine(this, marker, height, true);
    // State 9 sends the following mouse moves to GroupPanelDragMove.
    FTrackingState = 9;
    SetMouseCapture(true);
}

// True means the move was used up here. A held chip turns into a drag once the mouse has left the
// point where it was pressed, so a small shake still counts as a click.
bool TCustomDBGridQz::GroupPanelMouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (FTrackingState == 9) {
        GroupPanelDragMove(Shift, X, Y);
        return true;
    }
    if (FTrackingState == 10) {
        TrackTitleButton(X, Y);
        if (MovedFromMouseDown(X, Y)) {
            FGroupLevelMoveIndex = FHeldGroupLevel;
            StartGroupLevelMove(Shift, X, Y);
        }
        return true;
    }
    // A column move started on the titles is taken over when it enters the panel. The level index
    // of -1 marks a drag by column, which EndGroupPanelDrag drops as a new level.
    if (GetGridState() != gsColMoving || !IsInGroupPanel(X, Y))
        return false;
    FGroupMoveColumn = DataColumnAt(GetMoveFromIndex());
    FGroupLevelMoveIndex = -1;
    if (!FGroupMoveColumn)
        return false;
    StartGroupLevelMove(Shift, X, Y);
    return true;
}

void TCustomDBGridQz::GroupPanelDragMove(TShiftState Shift, Integer X, Integer Y)
{
    if (Y < GetOutBoundaryData()->TopMargin) {
        TPoint marker;
        Integer height = 0;
        GetGroupPanelDropPosition(X, marker, height);
        GridMoveLineQz()->MoveToPoint(this, marker);
        return;
    }
    // Below the panel the drag goes on as a move of the column.
    TColumnQz* column = FGroupLevelMoveIndex >= 0 ? GroupLevelColumn(FGroupLevelMoveIndex) : FGroupMoveColumn;
    // Column and level are looked up before EndGroupPanelDrag clears the drag's fields. A level
    // dragged out, back in and out again is remembered in FDraggedOutGroupLevel, and used only if
    // it is still of the dragged column.
    TDBGridQzDataGroupLevelQz* level = FGroupLevelMoveIndex >= 0 ? FDataGrouping->GetActiveLevel(FGroupLevelMoveIndex)
                                       : FDraggedOutGroupLevel && FDraggedOutGroupLevel->GetColumn() == column
                                           ? FDraggedOutGroupLevel
                                           : nullptr;
    EndGroupPanelDrag(X, false, Y);
    if (!column)
        return;
    // The level is remembered so that dropping the column can ungroup it. The capture was given up
    // when the panel drag ended, and the column move needs it again.
    FDraggedOutGroupLevel = level;
    SetMouseCapture(true);
    StartColMoving(DataToRawColumn(column->GetIndex()), X, Y);
}

// With Drop false the drag only ends and FDraggedOutGroupLevel is kept, which GroupPanelDragMove
// relies on. The fields are cleared before the levels change.
void TCustomDBGridQz::EndGroupPanelDrag(Integer X, bool Drop, Integer Y)
{
    TPoint marker;
    Integer height = 0;
    Integer position = GetGroupPanelDropPosition(X, marker, height);
    GridMoveLineQz()->Hide();
    const Integer moving = FGroupLevelMoveIndex;
    TColumnQz* column = FGroupMoveColumn;
    FGroupLevelMoveIndex = -1;
    FGroupMoveColumn = nullptr;
    FTrackingState = 0;
    SetMouseCapture(false);
    if (!Drop)
        return;
    FDraggedOutGroupLevel = nullptr;
    if (moving < 0) {
        if (column)
            DropColumnOnGroupPanel(column, position);
        return;
    }
    // The position was counted with the moving chip still in its place. Of A, B, C, dragging A
    // between B and C gives position 2; without A that is 1, and the order becomes B, A, C.
    if (moving < position)
        --position;
    if (position != moving)
        MoveGroupLevel(moving, position);
}

void TCustomDBGridQz::DropColumnOnGroupPanel(TColumnQz* Column, Integer Position)
{
    TGridDataGroupLevelsQz* levels = FDataGrouping->GetGroupLevels();
    // A column that already has a level gets no second one: its chip moves to the drop position
    // instead, and a level with a negative active index is left as it is.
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
    TDBGridQzCenter* centre = GetDBGridCenter();
    // Thrown before a level is added, so a refused column leaves the grouping unchanged.
    if (centre && !centre->CanGroupByColumn(this, Column))
        throw Exception(QStringLiteral("Grouping by this column is not possible"));
    FRowDetailPanel->SetVisible(false);
    const Integer count = FDataGrouping->GetActiveLevelCount();
    // Position counts active levels, but SetIndex counts all of them, so it is translated through
    // the level now standing there. Behind the last active level the new one goes to the very end.
    const Integer target = Position < count ? FDataGrouping->GetActiveLevel(Position)->GetIndex() : levels->GetCount();
    TDBGridQzDataGroupLevelQz* level = levels->Add();
    level->SetIndex(std::min(target, levels->GetCount() - 1));
    level->SetColumn(Column);
    // A grouped column is hidden, but not when it is the only visible one, as the grid would be
    // left without columns.
    if (GetVisibleColumns()->GetCount() > 1)
        Column->SetVisible(false);
    GroupPanelChanged();
}

// Both arguments are places among the active levels and are translated to indexes in the whole
// collection, which may also hold inactive ones.
void TCustomDBGridQz::MoveGroupLevel(Integer Level, Integer Position)
{
    FRowDetailPanel->SetVisible(false);
    FDataGrouping->GetActiveLevel(Level)->SetIndex(FDataGrouping->GetActiveLevel(Position)->GetIndex());
    GroupPanelChanged();
}

// The ungrouping comes first, so the inherited check already finds the column visible and the
// level gone.
bool TCustomDBGridQz::CheckColumnDrag(Integer& Origin, Integer& Destination, const TPoint& MousePt)
{
    RemoveDraggedOutGroupLevel(MousePt);
    return TCustomDBAxisGridQz::CheckColumnDrag(Origin, Destination, MousePt);
}

void TCustomDBGridQz::RemoveDraggedOutGroupLevel(const TPoint& MousePt)
{
    TDBGridQzDataGroupLevelQz* level = FDraggedOutGroupLevel;
    // Cleared at once, so a level is removed at most once per drag. A drop outside the client area
    // keeps the level.
    FDraggedOutGroupLevel = nullptr;
    if (!level || !PtInRect(GetClientRect(), MousePt))
        return;
    FRowDetailPanel->SetVisible(false);
    // Undoes the hiding done when the column was dropped on the panel.
    if (TColumnQz* column = level->GetColumn())
        column->SetVisible(true);
    FDataGrouping->GetGroupLevels()->Delete(level->GetIndex());
    GroupPanelChanged();
}
