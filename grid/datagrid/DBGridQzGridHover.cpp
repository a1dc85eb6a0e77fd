// The data grid's hover tracking (hot cells, their hot parts and what a
// change repaints) and the colours of highlighted and selected cells.
#include "DBGridQzFilter.h"
#include "DBGridQzFilterRowView.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGroupPanelView.h"
#include "DBGridQzStyle.h"

#include "ToolCtrlsQz.h"

bool TCustomDBGridQz::CellHasHotTrack(Integer ACol, Integer ARow)
{
    // With dghHotTrack each cell of non-negative coordinates is tracked. Without it, tracking is
    // still needed where a part of the cell reacts to the mouse: the bottom title row when filters
    // sit in the titles, and the indicator column.
    if (GetOptionsQz().Contains(dghHotTrack))
        return ACol >= 0 && ARow >= 0;
    if (GetSTFilter()->GetLocation() == stflInTitleFilterQz && GetTitleRowCount() > 0 &&
        ARow == GetTitleRowCount() - 1 && ACol >= 0)
        return true;
    if (ACol == 0 && ARow >= 0 && IsIndicatorVisible())
        return true;
    return TCustomDBAxisGridQz::CellHasHotTrack(ACol, ARow);
}

void TCustomDBGridQz::UpdateHotTrackAt(Integer X, Integer Y)
{
    // The old cell must be read before the base call, which replaces it with the cell under the
    // mouse.
    const TGridCoord previous = GetHotTrackCell();
    FGroupPanelView->UpdateGroupPanelHot(X, Y);
    TCustomDBAxisGridQz::UpdateHotTrackAt(X, Y);
    const TGridCoord hot = GetHotTrackCell();
    const bool sameCell = hot == previous;
    if (sameCell || hot.Col == 0)
        UpdateIndicatorHotPart(hot, X, Y, sameCell);
    if (sameCell && hot.Col >= GetIndicatorColCount() && hot.Row >= 0)
        UpdateDataColumnHotPart(hot, X, Y);
    // Row highlighting spans all the row's cells, so a change of row repaints both the row left
    // and the row entered. A negative row means the mouse was, or now is, outside the cells.
    if (GetOptionsQz().Contains(dghHotTrack) && hot.Row != previous.Row &&
        (GetOptionsQz().Contains(dghRowHighlight) || GetOptions().Contains(dgRowSelect))) {
        if (previous.Row >= 0)
            InvalidateRow(previous.Row);
        if (hot.Row >= 0)
            InvalidateRow(hot.Row);
    }
    UpdateTitleRowHot(hot, previous);
}

void TCustomDBGridQz::UpdateIndicatorHotPart(const TGridCoord& Hot, Integer X, Integer Y, bool SameCell)
{
    // A cell the mouse has only just entered starts with no hot part; its strip is tested from the
    // next move within it.
    if (!SameCell || Hot.Col != 0 || Hot.Row < 0 || !IsIndicatorVisible()) {
        FCellHotPart = -1;
        return;
    }
    const TRect cell = CellRect(Hot.Col, Hot.Row);
    // The check box strip lies left of the row marker, at the right end of the cell. With the
    // cell's right edge at 40, a marker of 11 and a check box 16 wide, it runs from 13 up to but
    // not including 29.
    const Integer marker = GetIndicatorOptions().Contains(gioShowRowIndicatorQz) ? 11 : 0;
    const TRect strip{cell.Right - marker - GetIndicatorCheckBoxWidth(), cell.Top, cell.Right - marker, cell.Bottom};
    const Integer part = PtInRect(strip, Point(X, Y)) ? 1 : -1;
    if (part != FCellHotPart) {
        FCellHotPart = part;
        InvalidateCell(Hot.Col, Hot.Row);
    }
}

void TCustomDBGridQz::UpdateDataColumnHotPart(const TGridCoord& Hot, Integer X, Integer Y)
{
    const TRect cell = CellRect(Hot.Col, Hot.Row);
    Integer dataCol = 0;
    Integer dataRow = 0;
    const TGridCellTypeQz type = GetCellType(Hot.Col, Hot.Row, dataCol, dataRow);
    TColumnQz* column = GetColumns()->GetColumn(dataCol);
    if (IsMultiTitleActive() && type.Kind == 0) {
        THeadTreeNode* leaf = GetColumnLeaf(dataCol);
        // The leaf's own title fills the bottom of the cell and its parents lie above. In a cell
        // 60 high with a leaf of 20, offsets 0 to 39 are over a parent.
        const bool overParent = leaf && Y - cell.Top < cell.Height() - leaf->Height;
        if (overParent != FMouseOverParentPart) {
            FMouseOverParentPart = overParent;
            InvalidateCell(Hot.Col, Hot.Row);
        }
    }
    const Integer part = GetCellHotPart(Hot.Col, Hot.Row, Y - cell.Top, X - cell.Left, column);
    if (part != FCellHotPart) {
        FCellHotPart = part;
        InvalidateCell(Hot.Col, Hot.Row);
    }
}

void TCustomDBGridQz::UpdateTitleRowHot(const TGridCoord& Hot, const TGridCoord& Previous)
{
    if (!GetOptions().Contains(dgTitles) || GetSTFilter()->GetFilterButtonDrawTime() != fbdtWhenRowHotQz)
        return;
    // Only row 0 right of the indicator columns counts as the title row. Moving between two of its
    // cells changes nothing, so the titles are repainted only when the mouse enters or leaves the
    // row.
    const bool hot = Hot.Row == 0 && Hot.Col >= GetIndicatorColCount();
    const bool wasHot = Previous.Row == 0 && Previous.Col >= GetIndicatorColCount();
    if (hot == wasHot)
        return;
    FTitleRowHot = hot;
    InvalidateTitle();
}

// Tells which part of a cell is under the mouse, or -1 for none. The vertical offset comes before
// the horizontal one, and both are relative to the cell. In a title, part 0 is the filter button;
// in a data cell, the parts are its edit buttons.
Integer TCustomDBGridQz::GetCellHotPart(Integer ACol, Integer ARow, Integer YInCell, Integer XInCell,
                                        TColumnQz* Column)
{
    Integer dataCol = 0;
    Integer dataRow = 0;
    const TGridCellTypeQz type = GetCellType(ACol, ARow, dataCol, dataRow);
    const TRect cell = CellRect(ACol, ARow);
    if (type.Kind == 0) {
        if (!Column || !FFilterRowView->IsTitleFilterButtonShown(Column, ACol, ARow))
            return -1;
        return PtInRect(FFilterRowView->TitleFilterButtonRect(cell, IsDrawCell3D(ACol, ARow, {gdFixed}, cell)),
                        Point(cell.Left + XInCell, cell.Top + YInCell))
                   ? 0
                   : -1;
    }
    if (type.Kind != 2 || !Column)
        return -1;
    // The buttons from the left end of the strip: the main one, then each
    // visible extra one, numbered from 1.
    const Integer flatPixel = GetFlat() ? 1 : 0;
    const Integer defaultWidth = Column->GetEditButtonDefaultWidth();
    std::vector<std::pair<Integer, Integer>> buttons; // (part, width)
    if (Column->GetBarEditStyle() != aesSimple)
        buttons.emplace_back(0, defaultWidth + flatPixel);
    TEditButtonsQz* extra = Column->GetEditButtons();
    Integer position = 0;
    for (Integer i = 0; i < extra->GetCount(); ++i) {
        TEditButtonQz* button = extra->GetItem(i);
        // Hidden buttons take neither a number nor space: if the first of two extra buttons is
        // hidden, the second becomes part 1. A button with a width below 1 gets the column's
        // default width.
        if (button->GetVisible())
            buttons.emplace_back(++position, (button->GetWidth() < 1 ? defaultWidth : button->GetWidth()) + flatPixel);
    }
    // The strip is aligned to the cell's right edge, so its left end is the cell's width less all
    // the button widths. In a cell 100 wide with two buttons of 17 it starts at 66; offsets 66 to
    // 82 give the first button and 83 to 99 the second.
    Integer left = cell.Width();
    for (const auto& [part, width] : buttons)
        left -= width;
    if (XInCell < left || XInCell >= cell.Width() || YInCell < 0 || YInCell >= cell.Height())
        return -1;
    for (const auto& [part, width] : buttons) {
        left += width;
        if (XInCell < left)
            return part;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Cell colours

bool TCustomDBGridQz::HighlightCell(Integer DataCol, Integer DataRow, TFont* AFont, TColor& Background,
                                    TGridDrawState State)
{
    const bool selected = IsHighlightSelected(DataCol);
    const Integer col = DataToRawColumn(DataCol);
    const Integer row = DataRow + GetTopDataOffset();
    // A style decides alone: its answer is returned and none of the rules below apply.
    if (TDBGridQzStyle* style = GetStyle())
        return style->HighlightDataCell(this, col, row, DataCol, DataRow, State, selected, Background, AFont);
    const bool rowSelect = GetOptions().Contains(dgRowSelect);
    const bool currentRow = row == GetRow();
    const bool currentCell = currentRow && (rowSelect || DataCol == GetSelectedIndex());
    bool focusHighlighted = false;
    if (selected) {
        // State is a copy, so marking the cell selected affects only the decision made here, not
        // the caller's drawing state.
        State.Include(gdSelected);
    } else {
        focusHighlighted = Focused() && GetOptionsQz().Contains(dghHighlightFocus);
        // Extends the highlight to the current row's other cells, with or without focus, but only
        // while there is no selection, which would otherwise be hard to tell from it.
        if (GetOptionsQz().Contains(dghRowHighlight) && currentRow && DataCol != GetSelectedIndex() &&
            GetSelectionType() == gstNon) {
            focusHighlighted = true;
            State.Include(gdSelected);
        }
    }
    // Being selected or current is not enough: something must also ask for the highlight to be
    // shown. While the layout is locked only row selection still highlights.
    const bool shown = GetOptions().Contains(dgAlwaysShowSelection) || focusHighlighted || selected;
    const bool highlighted = (State.Contains(gdSelected) || (currentRow && rowSelect)) && shown &&
                             (!IsLayoutLocked() || rowSelect);
    if (!highlighted)
        return false;
    // The colours step down as the focus goes: full highlight with it, a shadow for the current
    // cell without it, and a plain face for the rest, whose font colour is left as the caller set
    // it.
    if (ContainsFocus()) {
        Background = clHighlight;
        AFont->SetColor(clHighlightText);
    } else if (currentCell && (focusHighlighted || GetOptions().Contains(dgAlwaysShowSelection))) {
        Background = clBtnShadow;
        AFont->SetColor(clHighlightText);
    } else {
        Background = clBtnFace;
    }
    return true;
}

// Whether the draw record's cell lies in the selection.
bool TCustomDBGridQz::IsHighlightSelected(Integer DataCol)
{
    if (!GetDataLink()->GetActive() || GetSelectionType() == gstNon)
        return false;
    // The bookmark is read from the dataset as it stands, so the record being drawn must already
    // be its active one when this is called.
    return IsGridCellSelected(DataToRawColumn(DataCol), 0, GetDataLink()->GetDataSet()->GetBookmark(), DataCol);
}

bool TCustomDBGridQz::GetCellDrawColors(Integer ACol, Integer ARow, TFont* AFont, TColor& Background, bool Selected,
                                        TGridDrawState State, TGridCellTypeQz AreaKind, Integer DataRow,
                                        Integer DataCol)
{
    if (TDBGridQzStyle* style = GetStyle())
        return style->GetSelectedCellColors(this, AreaKind.Area, AreaKind.Kind, Selected, Background, AFont);
    if (!Selected)
        return false;
    // These cells get a blended background and white text whether or not the grid has the focus.
    // The other selected cells follow the focus, and without it keep the font colour they came
    // with.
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
    // The remembered marker row may be unset or lie beyond the rows left after the grid has
    // shrunk, so it is checked before its indicator cell is repainted.
    if (GetOptions().Contains(dgIndicator) && FIndicatorMarkerRow >= 0 && FIndicatorMarkerRow < GetFullRowCount())
        InvalidateCell(0, FIndicatorMarkerRow);
}

Integer TCustomDBGridQz::GetCellButtonStyle()
{
    // Themes matter only to a grid that is not flat; a flat one looks at dghFixed3D alone.
    if (GetFlat())
        return GetOptionsQz().Contains(dghFixed3D) ? 3 : 2;
    return ThemesEnabledQz() ? 1 : 2;
}

void TCustomDBGridQz::GetEditMask(Integer ACol, Integer, String& Mask)
{
    // A grid column without a data column behind it, such as the indicator, yields an empty mask,
    // and likewise an empty text below.
    TColumnQz* column = DataColumnAt(ACol);
    Mask = column ? column->GetEditMaskText() : String();
}

void TCustomDBGridQz::GetEditText(Integer ACol, Integer, String& Text)
{
    TColumnQz* column = DataColumnAt(ACol);
    Text = column ? column->GetEditorText() : String();
}
