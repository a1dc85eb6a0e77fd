// The data grid's hover tracking (hot cells, their hot parts and what a
// change repaints) and the colours of highlighted and selected cells.
#include "DBGridQzFilter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzHover.h"
#include "DBGridQzIndicatorPainter.h"
#include "DBGridQzStyle.h"
#include "DBAxisGridsQzHelpers_p.h"
#include "IDBGridGroupPanelViewQz.h"
#include "IDBGridRowPanelViewQz.h"
#include "DBGridQzGrid_p.h"

#include "ToolCtrlsQz.h"

#include <algorithm>

namespace {

// Whether the draw record's cell lies in the selection.
bool IsDrawRecordSelected(TCustomDBGridQz& Grid, Integer DataCol)
{
    if (!Grid.GetDataLink()->GetActive() || Grid.GetSelectionType() == gstNon)
        return false;
    // The row is passed as 0 and the record is named by the data set's current bookmark, so the
    // answer is right only while the record being drawn is the data set's current one.
    return Grid.IsGridCellSelected(Grid.DataToRawColumn(DataCol), 0, Grid.GetDataLink()->GetDataSet()->GetBookmark(),
                                   DataCol);
}

} // namespace

// With dghHotTrack on, each cell with non-negative coordinates tracks. Without it, tracking is
// limited to the cells tested below and whatever the base class accepts.
bool TCustomDBGridQz::CellHasHotTrack(Integer ACol, Integer ARow)
{
    if (GetOptionsQz().Contains(dghHotTrack))
        return ACol >= 0 && ARow >= 0;
    // Title filter buttons need hover even without dghHotTrack, but only in the last title row:
    // with three title rows, that is row 2.
    if (GetSTFilter()->GetLocation() == stflInTitleFilterQz && GetTitleRowCount() > 0 &&
        ARow == GetTitleRowCount() - 1 && ACol >= 0)
        return true;
    if (ACol == 0 && ARow >= 0 && IsIndicatorVisible())
        return true;
    return TCustomDBAxisGridQz::CellHasHotTrack(ACol, ARow);
}

void TCustomDBGridQz::UpdateHotTrackAt(Integer X, Integer Y)
{
    // Read before the tracking below, which may move the hot cell; HotCellMoved needs the old one.
    const TGridCoord previous = GetHotTrackCell();
    FPrivate->GroupPanelView->UpdateGroupPanelHot(X, Y);
    // The base class tracks the point only when the hover object has not taken it as a row panel
    // cell.
    if (!FPrivate->Hover->TrackRowPanelCell(X, Y))
        TCustomDBAxisGridQz::UpdateHotTrackAt(X, Y);
    FPrivate->Hover->HotCellMoved(previous, X, Y);
}

bool TCustomDBGridQz::IsRowPanelCell(Integer ACol, Integer ARow)
{
    if (!IsRowPanelActive() || ACol < GetIndicatorColCount() || ACol >= GetFullColCount() || ARow < 0 ||
        ARow >= GetFullRowCount())
        return false;
    Integer dataCol = 0;
    Integer dataRow = 0;
    // Filter row cells (kind 1) are left out, so even with the row panel active they keep their
    // plain grid rectangle and coordinates.
    return GetCellType(ACol, ARow, dataCol, dataRow).Kind != 1;
}

TRect TCustomDBGridQz::HotTrackCellRect(Integer ACol, Integer ARow)
{
    TColumnQz* column = IsRowPanelCell(ACol, ARow) ? DataColumnAt(ACol) : nullptr;
    return column ? FPrivate->RowPanelView->RowPanelCellRect(column, ARow) : CellRect(ACol, ARow);
}

// The hot column is named by its place among the grid's columns (the panel
// itself is the one grid column every column's data lies in).
TGridCoord TCustomDBGridQz::HotTrackCellAt(Integer X, Integer Y)
{
    const TGridCoord cell = MouseCoord(X, Y);
    if (!IsRowPanelCell(cell.Col, cell.Row))
        return cell;
    TColumnQz* column = FPrivate->RowPanelView->RowPanelCellColumnAt(X, Y, cell.Row);
    // A point in the panel that hits no column gives column -1 but keeps its row, so the result
    // still tells which record row the mouse is over.
    return column ? EditButtonCellOf(column, cell.Col, cell.Row) : GridCoord(-1, cell.Row);
}

TGridCoord TCustomDBGridQz::EditButtonCellOf(TAxisBarQz* Bar, Integer ACol, Integer ARow)
{
    if (!IsRowPanelCell(ACol, ARow))
        return TCustomDBAxisGridQz::EditButtonCellOf(Bar, ACol, ARow);
    // With one indicator column, the column at index 3 becomes grid column 4, even though its cell
    // is drawn inside the single panel column.
    return GridCoord(Bar->GetIndex() + GetIndicatorColCount(), ARow);
}

void TCustomDBGridQz::InvalidateEditButtonCell(const TGridCoord& Cell) { FPrivate->Hover->RepaintCell(Cell); }

bool TCustomDBGridQz::IsTitleRowHot() const
{
    return FPrivate->Hover->IsTitleRowHot();
}

// -1 nothing; title: 0 the filter button; data: 0 the main edit
// button, n the n-th visible extra button; indicator: 1 the check box.
Integer TCustomDBGridQz::GetCellHotPart(Integer ACol, Integer ARow, Integer YInCell, Integer XInCell,
                                        TColumnQz* Column)
{
    Integer dataCol = 0;
    Integer dataRow = 0;
    const TGridCellTypeQz type = GetCellType(ACol, ARow, dataCol, dataRow);
    // The offsets are relative to this rectangle; adding its corner back gives the grid point that
    // TitleFilterButtonHit expects.
    const TRect cell = HotTrackCellRect(ACol, ARow);
    if (type.Kind == 0)
        return TitleFilterButtonHit(cell.Left + XInCell, cell.Top + YInCell) != 0 ? 0 : -1;
    if (type.Kind != 2 || !Column)
        return -1;
    // The buttons stand where the cell's painting puts them: from the left
    // end of the strip, the main one, then each visible extra one, as high
    // as they are painted from the cell top.
    const bool flat = GetFlat();
    const std::vector<TCellEditButtonSlotQz> places = CellEditButtonSlots(
        Column, Column->GetBarEditStyle() != aesSimple, flat, flat && !ThemesEnabledQz() ? 1 : 0);
    // Left starts at the strip's left end and then moves to each slot's right edge. In a cell 100
    // wide with a strip of 34 and two slots of 17, the strip starts at 66; offset 70 is below 83
    // and hits the first slot, offset 90 the second.
    Integer left = cell.Width() - Column->GetMainEditButtonWidth();
    if (XInCell < left || XInCell >= cell.Width() || YInCell < 0 ||
        YInCell >= CellEditButtonsHeight(Column, cell.Height()))
        return -1;
    for (const TCellEditButtonSlotQz& slot : places) {
        left += slot.Width;
        if (XInCell < left)
            return slot.Part;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Cell colours

bool TCustomDBGridQz::HighlightCell(Integer DataCol, Integer DataRow, TFont* AFont, TColor& Background,
                                    TGridDrawState State)
{
    const bool selected = IsDrawRecordSelected(*this, DataCol);
    const Integer col = DataToRawColumn(DataCol);
    const Integer row = DataRow + GetTopDataOffset();
    // A style object decides alone; none of the option rules below apply then.
    if (TDBGridQzStyle* style = GetStyle())
        return style->HighlightDataCell(this, col, row, DataCol, DataRow, State, selected, Background, AFont);
    const bool rowSelect = GetOptions().Contains(dgRowSelect);
    const bool currentRow = row == GetRow();
    const bool currentCell = currentRow && (rowSelect || DataCol == GetSelectedIndex());
    bool focusHighlighted = false;
    if (selected) {
        // State is a by-value copy, so marking it selected affects only the decision here, not the
        // caller.
        State.Include(gdSelected);
    } else {
        focusHighlighted = Focused() && GetOptionsQz().Contains(dghHighlightFocus);
        // Row highlight treats the current row's other cells as selected, but only while the grid
        // has no selection of its own, so the two never mix.
        if (GetOptionsQz().Contains(dghRowHighlight) && currentRow && DataCol != GetSelectedIndex() &&
            GetSelectionType() == gstNon) {
            focusHighlighted = true;
            State.Include(gdSelected);
        }
    }
    const bool shown = GetOptions().Contains(dgAlwaysShowSelection) || focusHighlighted || selected;
    // While the layout is locked, only row selection still highlights.
    const bool highlighted = (State.Contains(gdSelected) || (currentRow && rowSelect)) && shown &&
                             (!IsLayoutLocked() || rowSelect);
    // Background and AFont are left untouched when false is returned.
    if (!highlighted)
        return false;
    if (ContainsFocus()) {
        Background = clHighlight;
        AFont->SetColor(clHighlightText);
    } else if (currentCell && (focusHighlighted || GetOptions().Contains(dgAlwaysShowSelection))) {
        Background = clBtnShadow;
        AFont->SetColor(clHighlightText);
    } else {
        // Only the background changes here; the font keeps its colour. For example, in an
        // unfocused grid a selected cell outside the current row gets this, while the current cell
        // with dgAlwaysShowSelection gets the darker shadow colour.
        Background = clBtnFace;
    }
    return true;
}

bool TCustomDBGridQz::GetCellDrawColors(Integer ACol, Integer ARow, TFont* AFont, TColor& Background, bool Selected,
                                        TGridDrawState State, TGridCellTypeQz AreaKind, Integer DataRow,
                                        Integer DataCol)
{
    if (TDBGridQzStyle* style = GetStyle())
        return style->GetSelectedCellColors(this, AreaKind.Area, AreaKind.Kind, Selected, Background, AFont);
    if (!Selected)
        return false;
    // Title and filter row cells (kinds 0 and 1) take this blend whether or not the grid has the
    // focus; the focus matters only for the remaining cells.
    if (AreaKind.Area == 0 || AreaKind.Kind == 0 || AreaKind.Kind == 1) {
        Background = BlendColors(RGB(64, 64, 64), clHighlight, 63);
        AFont->SetColor(clWhite);
    } else if (ContainsFocus()) {
        Background = clHighlight;
        AFont->SetColor(clHighlightText);
    } else {
        Background = clBtnFace;
    }
    return true;
}

void TCustomDBGridQz::EditingChanged()
{
    TCustomDBAxisGridQz::EditingChanged();
    // The painter's marker row may be negative or past the present rows, so it is range-checked
    // before its indicator cell is repainted.
    const Integer markerRow = FPrivate->IndicatorPainter->GetMarkerRow();
    if (GetOptions().Contains(dgIndicator) && markerRow >= 0 && markerRow < GetFullRowCount())
        InvalidateCell(0, markerRow);
}

Integer TCustomDBGridQz::GetCellButtonStyle()
{
    // Flat takes precedence: themes are consulted only for a grid that is not flat.
    if (GetFlat())
        return GetOptionsQz().Contains(dghFixed3D) ? 3 : 2;
    return ThemesEnabledQz() ? 1 : 2;
}

// The editor's mask and text are those of the cell's column.
void TCustomDBGridQz::GetEditMask(Integer ACol, Integer, String& Mask)
{
    TColumnQz* column = DataColumnAt(ACol);
    // A cell without a column gets an empty mask, not whatever the caller's string held before.
    Mask = column ? column->GetEditMaskText() : String();
}

// The row is ignored: the text comes from the column alone, so it does not depend on which row the
// caller names.
void TCustomDBGridQz::GetEditText(Integer ACol, Integer, String& Text)
{
    TColumnQz* column = DataColumnAt(ACol);
    Text = column ? column->GetEditorText() : String();
}
