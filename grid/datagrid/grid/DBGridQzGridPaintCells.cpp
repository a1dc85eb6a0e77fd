// The data grid's data and footer cells: the cell-parameter events, the
// default drawing through the axis grid's cell composition with the data
// cell painter's parts, the focus rectangle and the footer texts.
#include "DBGridQzDataCellPainter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzStyle.h"
#include "DBGridQzUnit.h"
#include "IDBGridGroupRowPainterQz.h"
#include "IDBGridGroupedRowsQz.h"
#include "IDBGridRowDetailViewQz.h"
#include "ObjectRef.h"
#include "DBGridQzGrid_p.h"

#include "ToolCtrlsQz.h"

#include <QScopeGuard>

namespace {

// A solid fill, or the gradient of a gradient fill style.
void FillRectWithStyle(TCanvas* Canvas, const TRect& Rect, TColor Color, TGridCellFillStyleQz FillStyle)
{
    // The gradient runs from Color mixed with the highlight colour to Color itself and sets no
    // brush here; only the solid fill does. PaintFooterCell therefore sets the brush again before
    // it writes its text.
    if (FillStyle == cfstGradientQz) {
        FillGradientVert(Canvas, Rect, BlendColors(Color, clBtnHighlight, 85), Color);
        return;
    }
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->FillRect(Rect);
}

} // namespace

TColor TCustomDBGridQz::GetDrawColor(TColumnQz* Column)
{
    return GetStyle() ? GetStyle()->GetColumnColor(Column) : Column->GetColor();
}

TColor TCustomDBGridQz::GetDrawFontColor(TColumnQz* Column, TGridDrawState)
{
    return GetStyle() ? GetStyle()->GetColumnFontColor(Column) : Column->GetFont()->GetColor();
}

// PaintDataCell calls this before the column's own OnGetCellParams, so the column's handler has
// the last word. Bar must be a TColumnQz, since the cast does not check it.
void TCustomDBGridQz::GetCellParams(TAxisBarQz* Bar, TFont* AFont, TGridDrawState State, TColor& Background)
{
    if (OnGetCellParams)
        OnGetCellParams(this, static_cast<TColumnQz*>(Bar), AFont, Background, State);
}

// DefaultDrawDataCell calls this only for columns that are not stored, while DrawColumnCell
// follows for stored ones too.
void TCustomDBGridQz::DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State)
{
    if (OnDrawDataCell)
        OnDrawDataCell(this, Rect, Field, State);
}

void TCustomDBGridQz::DrawColumnCell(const TRect& Rect, Integer DataCol, TColumnQz* Column, TGridDrawState State)
{
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGridQz::DrawFocusRect(TCanvas* Canvas, const TRect& Rect)
{
    Canvas->DrawFocusRect(Rect);
}

// Paints the grouping indent, the tree lines and the detail panel's button
// (or, on a row without a panel, its strip in the cell's background) at
// the start of a record row's first cell; the rectangle left for the cell.
TRect TCustomDBGridQz::PaintDataRowIndents(const TRect& Rect, TColumnQz* Column, TGroupDataTreeNodeQz* GroupNode,
                                           Integer DataRow, Integer ARow, TGridDrawState State, TColor Background)
{
    // Each part takes its width off the left of content before the next is painted: with a
    // grouping indent of 20 and a tree indent of 15, a cell from 0 to 100 has its tree lines at 20
    // and goes on at 35. In a column narrower than an indent the limit to content.Right leaves an
    // empty rectangle and not a reversed one.
    TRect content = Rect;
    const bool firstColumn = IsFirstVisibleBar(Column);
    if (GroupNode && firstColumn && !IsRowPanelActive()) {
        // The open detail panel's row goes on below its data row.
        PaintGroupDataIndent(Rect, GroupNode, DataRow, ARow != FPrivate->RowDetailView->GetRowDetailPanelRow());
        content.Left = std::min(content.Right, content.Left + GetGroupingIndent());
    }
    if (const Integer treeIndent = firstColumn ? GetCellTreeIndent() : 0; treeIndent > 0) {
        PaintTreeNodeCell(DataRow, ARow, content, State);
        content.Left = std::min(content.Right, content.Left + treeIndent);
    }
    const Integer button = FPrivate->RowDetailView->RowDetailButtonOffset(Column);
    if (button <= 0)
        return content;
    if (FPrivate->RowDetailView->RowHasDetailPanel()) {
        FPrivate->RowDetailView->PaintRowDetailButton(content, ARow, State.Contains(gdSelected));
    } else {
        // The cell itself starts after this strip, so without the fill the strip would stay
        // unpainted. In right-to-left layout it lies at the right end. The brush gets its former
        // colour back for the code that follows.
        TCanvas* canvas = GetCanvas();
        const TColor saved = canvas->GetBrush()->GetColor();
        canvas->GetBrush()->SetColor(Background);
        const Integer width = std::min(button, content.Width());
        canvas->FillRect(UseRightToLeftAlignment()
                             ? TRect{content.Right - width, content.Top, content.Right, content.Bottom}
                             : TRect{content.Left, content.Top, content.Left + width, content.Bottom});
        canvas->GetBrush()->SetColor(saved);
    }
    // Both branches end here, so a row without a panel starts its content at the same place as a
    // row with one.
    FPrivate->RowDetailView->LeaveRowDetailButton(Column, content, UseRightToLeftAlignment());
    return content;
}

void TCustomDBGridQz::PaintDataCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                    const TRect& Rect, Integer DataRow, Integer DataCol)
{
    TGroupDataTreeNodeQz* groupNode = nullptr;
    // Group headings and group footers stand for no record: their own methods paint them, and they
    // leave before a record is selected. A row past the visible count has no node and is judged by
    // the record test further down.
    if (IsGroupingActive() && DataRow < FPrivate->GroupedRows->GetFlatVisibleCount()) {
        groupNode = FPrivate->GroupedRows->GetFlatNode(DataRow);
        const TGroupDataTreeNodeKindQz kind = FPrivate->GroupedRows->GetNodeKind(groupNode);
        if (kind == dntDataGroupQz) {
            PaintGroupDataCell(ACol, ARow, State, Rect, DataRow, groupNode);
            return;
        }
        if (kind == dntDataGroupFooterQz) {
            PaintGroupFooterCell(ACol, ARow, State, Rect, DataRow, DataCol, groupNode);
            return;
        }
    }
    TCanvas* canvas = GetCanvas();
    TColumnQz* column = GetColumns()->GetColumn(DataCol);
    canvas->GetFont()->Assign(column->GetFont());
    canvas->GetFont()->SetColor(GetDrawFontColor(column, State));
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(GetDrawColor(column));
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    // The next test reads dataSet only when hasRecord is true, which implies that it is not null.
    // An empty data set passes for any row at this point, but only its row 0 goes on; the others
    // are treated as blank.
    const bool hasRecord = GetDataLink()->GetActive() && dataSet && dataSet->GetActive() &&
                           (DataRow < GetDataRowCount() || dataSet->IsEmpty());
    if (!hasRecord || (dataSet->IsEmpty() && DataRow > 0)) {
        if (!IsBackgroundVisible())
            canvas->FillRect(Rect);
        return;
    }
    // The one row of an empty data set is drawn like any record's row.
    SelectDrawRecord(DataRow);
    const auto restore = qScopeGuard([&] { RestoreDrawRecord(); });
    // The parameter object is reused from cell to cell, so fields such as Text, Blank and
    // SuppressActiveCellColors are set anew, or the last cell's values would carry over. Font is
    // the canvas font itself: what a handler changes there is what the cell is drawn with.
    TColCellParamsQz* params = GetColumnCellParams();
    params->State = State;
    params->Font = canvas->GetFont();
    params->Alignment = column->GetAlignment();
    params->Background = FPrivate->DataCellPainter->RowColor(column);
    params->Blank = false;
    params->SuppressActiveCellColors = false;
    params->Text = FPrivate->DataCellPainter->CellText(column);
    params->ImageIndex = column->GetKeyIndex();
    params->CheckboxState = column->GetCheckboxState();
    params->Col = ACol;
    params->Row = ARow;
    params->TextEditing = column->GetTextEditing();
    params->ReadOnly = !column->CanModify(false);
    params->ThemedCell = IsCellFillThemed(1, 2);
    params->CellRect = Rect;
    params->Draw3D = IsDrawCell3D(ACol, ARow, State, Rect);
    params->HorzMargin = params->Draw3D ? 1 : 2;
    // A flat grid loses one pixel, and a data row near the default height another. Without 3D, in
    // a flat grid with a data row of 17 against a default of 18, this gives 2 - 1 - 1 = 0.
    params->VertMargin = params->HorzMargin - (GetFlat() ? 1 : 0) -
                         (FPrivate->DefaultDataRowHeight >= GetDefaultRowHeight() - 1 ? 1 : 0);
    GetCellParams(column, params->Font, params->State, params->Background);
    if (column->OnGetCellParams)
        column->OnGetCellParams(column, false, params);

    // The first cell of a record row starts after the grouping indent, the
    // tree indent and the detail panel's button.
    const TRect content = PaintDataRowIndents(Rect, column, groupNode, DataRow, ARow, params->State,
                                              params->Background);
    // The grid's handler comes first, the column's follows only while processed is false, and the
    // default drawing runs only when neither has set it.
    bool processed = false;
    const TGridCoord cell{ACol, ARow};
    const TGridCoord areaCell{DataCol, DataRow};
    if (OnAdvDrawDataCell)
        OnAdvDrawDataCell(this, cell, areaCell, column, content, params, processed);
    if (!processed && column->OnAdvDrawDataCell)
        column->OnAdvDrawDataCell(this, cell, areaCell, column, content, params, processed);
    if (!processed)
        DefaultDrawDataCell(cell, areaCell, params, content, column);

    // Drawn last, over what the handlers painted, and around the full cell with its indents. The
    // test reads the State passed in, so a handler that edits params->State changes only the inset
    // of the frame and not whether it appears.
    if (GetDefaultDrawing() && State.Contains(gdFocused) && Focused() &&
        FPrivate->DataCellPainter->IsFocusRectDrawn()) {
        // Inside the frame of a themed selection.
        TRect focus = Rect;
        if (UseThemedSelection(params->State))
            InflateRect(focus, -1, -1);
        DrawFocusRect(canvas, focus);
    }
}

// The cell's content draws its 3D frame through the axis grid's
// DrawCell3DFrame: the data grid's own highlighted background (the hot and
// the current row, a gradient) paints only under visual themes, which
// nothing in this system switches on.
void TCustomDBGridQz::DefaultDrawDataCell(const TGridCoord& Cell, const TGridCoord& AreaCell,
                                          TColCellParamsQz* Params, const TRect& Rect, TColumnQz* Column)
{
    const Integer dataCol = AreaCell.Col;
    const Integer dataRow = AreaCell.Row;
    TDBGridDataCellPainterQz& painter = *FPrivate->DataCellPainter;
    const bool hideDuplicates = Column->GetHideDuplicates() && !Params->Blank;
    bool hideTopLine = false;
    bool hideBottomLine = false;
    if (hideDuplicates) {
        // Of a run of equal values only the first shows its text. With rows 3 to 5 equal, row 3
        // keeps its text and hides its bottom line, row 4 loses text and image and can lose both
        // lines, and row 5 loses text and image and can lose its top line.
        hideBottomLine = painter.IsSameAsNeighbour(Column, dataRow, 1);
        if (painter.IsSameAsNeighbour(Column, dataRow, -1)) {
            Params->Text.clear();
            Params->ImageIndex = -1;
            // Row 0 keeps its top line even when the record before it, out of view, has the same
            // value.
            hideTopLine = dataRow > 0 && !painter.IsDuplicateMarked(dataCol, dataRow);
        }
    }
    const bool current = IsCurrentDataRow(dataRow);
    Params->SuppressActiveCellColors = current && IsInplaceEditorVisible();
    DrawDataCellContent(Cell.Col, Cell.Row, dataCol, dataRow, Params, Rect, Column);
    if (GetOptions().Contains(dgRowLines) && (hideTopLine || hideBottomLine))
        painter.HideDuplicateLines(Rect, Column, hideTopLine, hideBottomLine, dataCol, dataRow);
    if (!Params->Blank && current)
        painter.PaintRequiredMark(Column, Rect);
    // The drawing handlers may free the column.
    const TObjectRef<TColumnQz> column(Column);
    // The plain pointer is used for the last time here. After this handler the column is reached
    // through the reference only, which is tested before each use.
    if (!Column->GetStored())
        DrawDataCell(Rect, Column->GetField(), Params->State);
    if (column)
        DrawColumnCell(Rect, dataCol, column, Params->State);
    if (column && current && Params->State.Contains(gdFocused))
        painter.PaintIncSearchText(column, Rect, Params);
}

// AlwaysShowEditButton and every condition of EditButtonsShowOptions. In
// the row panel every column's cell lies in the one grid cell: the current
// one is the selected column's.
bool TCustomDBGridQz::ShowEditButtonsInCell(TAxisBarQz* Bar, Integer ACol, Integer ARow)
{
    if (!Bar->IsAlwaysShowEditButton())
        return false;
    // Each option can only withhold the button, so with an empty set a column that asks for the
    // button shows it in every row.
    const TEditButtonsShowOptionsQz options = FPrivate->EditButtonsShowOptions;
    const bool currentColumn = IsRowPanelCell(ACol, ARow) ? Bar->GetIndex() == GetSelectedIndex() : ACol == GetCol();
    if (options.Contains(sebShowOnlyForCurCellQz) && (!currentColumn || ARow != GetRow()))
        return false;
    if (options.Contains(sebShowOnlyForCurRowQz) && ARow != GetRow())
        return false;
    if (options.Contains(sebShowOnlyWhenGridActiveQz) && !ContainsFocus())
        return false;
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    const bool editing = dataSet && (dataSet->GetState() == dsEdit || dataSet->GetState() == dsInsert);
    return !options.Contains(sebShowOnlyWhenDataEditingQz) || editing;
}

void TCustomDBGridQz::GetDataCellTextMargins(TAxisBarQz*, Integer ARow, bool Is3D, Integer& Horz, Integer& Vert)
{
    // Without a style, flat and not 3D, a row of default height gets Horz 3 and Vert 2 - 1 - 0 - 1
    // = 0; in a taller row Vert is 1. With 3D the default row would come to -1, which the last
    // line raises to 0.
    Horz = (GetStyle() ? GetStyle()->GetActualDataCellHorzOffset() : 3) - (Is3D ? 1 : 0);
    Vert = std::min(Horz, 2) - (GetFlat() ? 1 : 0) - (Is3D ? 1 : 0) -
           (GetRowHeights(ARow) == GetDefaultRowHeight() ? 1 : 0);
    Vert = std::max(Vert, 0);
}

Integer TCustomDBGridQz::GetEditButtonTransparency(Integer, Integer ARow, TAxisColCellParamsQz* Params, const TRect&)
{
    if (GetComponentState().Contains(csDesigning))
        return 30;
    // The focused cell, and with dghRowHighlight the current row, get 0, but not while a filter is
    // being edited. Otherwise the hot state decides between 30 and 80; it is read from the shared
    // cell parameters that PaintDataCell fills, not from Params.
    if (!IsFilterEditing() &&
        (Params->State.Contains(gdFocused) || (GetOptionsQz().Contains(dghRowHighlight) && ARow == GetRow())))
        return 0;
    return GetColumnCellParams()->State.Contains(gdHotTrack) ? 30 : 80;
}

// ---------------------------------------------------------------------------
// Footer cells

void TCustomDBGridQz::PaintFooterCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                      const TRect& Rect, Integer DataRow, Integer DataCol)
{
    TCanvas* canvas = GetCanvas();
    TColumnQz* column = GetColumns()->GetColumn(DataCol);
    const bool draw3D = IsDrawCell3D(ACol, ARow, State, Rect);
    // State is a private copy, so gdFixed reaches the later colour and parameter calls and
    // OnDrawFooterCell, but not the caller.
    if (draw3D)
        State.Include(gdFixed);
    const bool themed = IsCellFillThemed(1, 4);
    TDBGridFooterParamsQz* params = GetFooterParams();
    TRect content = Rect;
    Integer margin = 2;
    if (draw3D && !(themed && params->GetActualFillStyle() == cfstGradientQz)) {
        margin = 1;
        Inset3DCellRect(content, themed);
    }
    const Integer vertMargin = GetFlat() ? margin - 1 : margin;
    TColor color = GetFooterColor();
    TAlignment alignment = taLeftJustify;
    TTextLayout layout = tlTop;
    bool endEllipsis = column->GetEndEllipsis();
    bool wordWrap = false;
    String text;
    // The grouping's grand totals come first; the column footers follow.
    const Integer groupFooters = GetGroupFooterRowCount();
    // With 2 grand totals, DataRow 0 and 1 are painted here, and DataRow 3 becomes footerIndex 1
    // of the column in the other branch.
    if (IsGroupingActive() && DataRow < groupFooters) {
        canvas->GetFont()->Assign(GetFont());
        FPrivate->GroupRowPainter->RootFooterCell(DataRow, column, canvas->GetFont(), color, alignment, text, State);
        layout = column->GetLayout();
    } else {
        const Integer footerIndex = DataRow - groupFooters;
        TColumnFooterQz* footer = column->UsedFooter(footerIndex);
        canvas->GetFont()->Assign(footer->GetFont());
        color = StyleServicesProxyQz()->GetSystemColor(footer->GetColor());
        alignment = footer->GetAlignment();
        endEllipsis = footer->GetEndEllipsis();
        wordWrap = footer->GetWordWrap() && RowsCanWrapText();
        // The value text is fetched before GetFooterParams, so that call is handed the finished
        // text together with font, colour and alignment.
        GetFooterValueText(footerIndex, column, text);
        GetFooterParams(DataCol, footerIndex, column, canvas->GetFont(), color, alignment, State, text);
    }
    GetCellDrawColors(ACol, ARow, canvas->GetFont(), color, IsGridCellSelected(ACol, ARow, String(), DataCol), State,
                      AreaKind, DataRow, DataCol);
    // With DefaultDrawing off the fill and the text are left out, while the 3D frame and
    // OnDrawFooterCell below still have their turn.
    if (GetDefaultDrawing()) {
        if (themed) {
            canvas->GetBrush()->SetColor(color);
            DrawThemedElement(1, Rect, clDefault, false, draw3D, TRect(), false, false);
        } else {
            FillRectWithStyle(canvas, content, color, params->GetActualFillStyle());
        }
        canvas->GetBrush()->SetColor(color);
        // A clear brush keeps the text from covering the fill, which may be a gradient or themed.
        // The solid style is put back for the next cell.
        canvas->GetBrush()->SetStyle(bsClear);
        WriteCellText(canvas, content, false, margin, vertMargin, text, alignment, layout, wordWrap, endEllipsis, 0,
                      0, false, !wordWrap);
        canvas->GetBrush()->SetStyle(bsSolid);
    }
    if (draw3D && !themed)
        DrawCellEdges(canvas, Rect, GetFlat() && ThemesEnabledQz(), true, true, false);
    // Runs last, so a handler draws over the finished cell. DataRow still counts the grand totals,
    // so with grouping the column footers begin only after them.
    if (OnDrawFooterCell)
        OnDrawFooterCell(this, DataCol, DataRow, column, Rect, State);
}
