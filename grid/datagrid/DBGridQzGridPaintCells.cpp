// The data grid's data and footer cells: row colours, the cell-parameter
// events, duplicate hiding, the default drawing through the axis grid's
// cell composition, the required-field mark, the incremental-search text,
// the focus rectangle and the footer texts.
#include "DBGridQzCenter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzGroupedRows.h"
#include "DBGridQzRowDetailView.h"
#include "DBGridQzStyle.h"
#include "DBGridQzUnit.h"

#include "ToolCtrlsQz.h"

#include <QScopeGuard>

namespace {

// Paints one data or footer cell per call. For a data cell, group rows go to their own painters;
// otherwise the row's record is selected for drawing, a parameter object is filled from the
// column, and the grid's and then the column's events may change it before anything is drawn.
// Drawing handlers or the default path then paint the content, and indents, tree marks, detail
// button and focus rectangle go on top. Duplicate hiding briefly selects neighbouring records, so
// each selection must be paired with its restore. Footer cells follow a separate path that selects
// no record.
const TColor IncSearchBackground = clYellow;
const TColor IncSearchText = clBlack;

} // namespace

TColor TCustomDBGridQz::GetDrawColor(TColumnQz* Column)
{
    return GetStyle() ? GetStyle()->GetColumnColor(Column) : Column->GetColor();
}

TColor TCustomDBGridQz::GetDrawFontColor(TColumnQz* Column, TGridDrawState)
{
    return GetStyle() ? GetStyle()->GetColumnFontColor(Column) : Column->GetFont()->GetColor();
}

// Bar is cast without a check, so callers must pass a column. The handler may alter AFont and
// Background, and the caller then draws with the changed values.
void TCustomDBGridQz::GetCellParams(TAxisBarQz* Bar, TFont* AFont, TGridDrawState State, TColor& Background)
{
    if (OnGetCellParams)
        OnGetCellParams(this, static_cast<TColumnQz*>(Bar), AFont, Background, State);
}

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

// The row colour of the current draw record: odd and even records of a
// numbered data set, else the style's column colour.
TColor TCustomDBGridQz::DataRowColor(TColumnQz* Column)
{
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    TDBGridQzSumList* sums = GetSumList();
    // Striping needs a record number: either the data set is sequenced, or the active sum list
    // keeps virtual records.
    const bool numbered = dataSet->IsSequenced() || (sums->GetActive() && sums->GetVirtualRecords());
    // A column coloured differently from the grid keeps its own colour, and equal odd and even
    // colours switch striping off.
    if (Column->GetColor() != GetColor() || GetOddRowColor() == GetEvenRowColor() || !numbered)
        return GetDrawColor(Column);
    // The sum list's number counts only when it works on this same data set; otherwise the data
    // set is asked. Both refer to the record selected for drawing, so the caller must have
    // selected it.
    const Integer recNo = sums->GetDataSet() == dataSet ? sums->CurrentRecordNumber() : dataSet->GetRecNo();
    // Record 3 gets the odd colour and record 4 the even one; a number of 0 or below also gets the
    // even colour.
    return recNo > 0 && recNo % 2 == 1 ? GetOddRowColor() : GetEvenRowColor();
}

void TCustomDBGridQz::PaintDataCell(Integer ACol, Integer ARow, TGridCellTypeQz AreaKind, TGridDrawState State,
                                    const TRect& Rect, Integer DataRow, Integer DataCol)
{
    TGroupDataTreeNodeQz* groupNode = nullptr;
    // Rows past the visible part of the group tree keep a null node and are handled as ordinary
    // rows.
    if (IsGroupingActive() && DataRow < FGroupedRows->GetFlatVisibleCount()) {
        groupNode = FGroupedRows->GetFlatNode(DataRow);
        const TGroupDataTreeNodeKindQz kind = FGroupedRows->GetNodeKind(groupNode);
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
    // Font and brush are set before the record check because the early exits below fill the cell
    // with this brush.
    canvas->GetFont()->Assign(column->GetFont());
    canvas->GetFont()->SetColor(GetDrawFontColor(column, State));
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(GetDrawColor(column));
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    // An empty data set still counts as having a record here, so that its row 0 gets past the next
    // test.
    const bool hasRecord = GetDataLink()->GetActive() && dataSet && dataSet->GetActive() &&
                           (DataRow < GetDataRowCount() || dataSet->IsEmpty());
    // Rows without a record are filled only when no background shows through. With an empty data
    // set this covers row 1 onwards, while row 0 is filled further down in either case. The null
    // check in hasRecord comes first, which keeps IsEmpty from being called on a null data set.
    if (!hasRecord || (dataSet->IsEmpty() && DataRow > 0)) {
        if (!IsBackgroundVisible())
            canvas->FillRect(Rect);
        return;
    }
    SelectDrawRecord(DataRow);
    // The guard puts the draw record back on each way out below, including the early return and an
    // exception from an event handler.
    const auto restore = qScopeGuard([&] { RestoreDrawRecord(); });
    if (dataSet->IsEmpty()) {
        canvas->FillRect(Rect);
        return;
    }
    TColCellParamsQz* params = GetColumnCellParams();
    params->State = State;
    // The parameters point at the canvas font itself, so a handler's font changes apply directly
    // to the drawing.
    params->Font = canvas->GetFont();
    params->Alignment = column->GetAlignment();
    params->Background = DataRowColor(column);
    params->Blank = false;
    params->SuppressActiveCellColors = false;
    // Read after SelectDrawRecord, since the column's text comes from the record selected at that
    // moment.
    params->Text = DataCellText(column);
    params->ImageIndex = column->GetKeyIndex();
    params->CheckboxState = column->GetCheckboxState();
    params->Col = ACol;
    params->Row = ARow;
    params->TextEditing = column->GetTextEditing();
    params->ReadOnly = !column->CanModify(false);
    params->ThemedCell = IsCellFillThemed(1, 2);
    // The grid's event runs before the column's, so the column's handler has the last word. It
    // also receives the whole parameter object, text and image index included, not just font,
    // state and background.
    GetCellParams(column, params->Font, params->State, params->Background);
    if (column->OnGetCellParams)
        column->OnGetCellParams(column, false, params);

    bool processed = false;
    const TGridCoord cell{ACol, ARow};
    const TGridCoord areaCell{DataCol, DataRow};
    // A record row of the group tree draws its first cell right of the
    // grouping indent.
    const bool groupIndent = groupNode && IsFirstVisibleBar(column) && !IsRowPanelActive();
    TRect content = Rect;
    // The clamp stops the cell from getting a negative width: with Left 0, Right 10 and an indent
    // of 16, Left becomes 10 and the content is empty.
    if (groupIndent)
        content.Left = std::min(content.Right, content.Left + GetGroupingIndent());
    // A handler that sets processed skips the steps after it, so the column's handler runs only if
    // the grid's left it false, and the default drawing only if both did. The indents, button and
    // focus rectangle below are painted regardless.
    if (OnAdvDrawDataCell)
        OnAdvDrawDataCell(this, cell, areaCell, column, content, params, processed);
    if (!processed && column->OnAdvDrawDataCell)
        column->OnAdvDrawDataCell(this, cell, areaCell, column, content, params, processed);
    if (!processed)
        DefaultDrawDataCell(cell, areaCell, params, content, column);
    // Uses the full Rect, because the indent lies in the strip that was cut off content.
    if (groupIndent)
        PaintGroupDataIndent(Rect, groupNode, DataRow);
    if (IsFirstVisibleBar(column) && GetCellTreeIndent() > 0)
        PaintTreeNodeCell(DataRow, ARow, Rect, State);
    if (FRowDetailView->RowDetailButtonOffset(column) > 0)
        PaintRowDetailButton(Rect, ARow, State.Contains(gdSelected));

    // Comes last so that the content and the overlays above cannot paint over the frame, which
    // surrounds the whole cell including any indent.
    if (GetDefaultDrawing() && State.Contains(gdFocused) && Focused() && IsDataFocusRectDrawn())
        DrawFocusRect(canvas, Rect);
}

// The conditions of the data cell's focus rectangle besides its state.
bool TCustomDBGridQz::IsDataFocusRectDrawn()
{
    TCustomForm* form = GetParentForm(this);
    return !GetComponentState().Contains(csDesigning) && !GetOptions().Contains(dgRowSelect) && !IsLayoutLocked() &&
           form && form->GetActiveControl() == this && GetDefaultDrawFocusFrame();
}

// The column's cell text; a numeric column searched by its edit text shows
// that text while the search runs in it.
String TCustomDBGridQz::DataCellText(TColumnQz* Column)
{
    TField* field = Column->GetField();
    TDBGridQzCenter* centre = GetDBGridCenter();
    const bool lookup = Column->GetLookupData() && Column->GetLookupData()->GetLookupActive();
    // Only the column is compared, not the row, so the searched column's other cells show the
    // display text too while the search runs. Lookup columns keep their pick-list text.
    if (GetInIncSearch() && dynamic_cast<TNumericField*>(field) && !lookup && centre &&
        centre->GetSearchNumericEditText() && Column->GetIndex() == GetSelectedIndex())
        return Column->GetDisplayText();
    return Column->GetPickListText();
}

void TCustomDBGridQz::DefaultDrawDataCell(const TGridCoord& Cell, const TGridCoord& AreaCell,
                                          TColCellParamsQz* Params, const TRect& Rect, TColumnQz* Column)
{
    const Integer dataCol = AreaCell.Col;
    const Integer dataRow = AreaCell.Row;
    const bool hideDuplicates = Column->GetHideDuplicates() && !Params->Blank;
    bool hideTopLine = false;
    bool hideBottomLine = false;
    // For rows A, A, B, row 0 hides its bottom line, row 1 loses its text and hides its top line,
    // and row 2 is drawn in full.
    if (hideDuplicates) {
        hideBottomLine = IsSameAsNeighbour(Column, dataRow, 1);
        if (IsSameAsNeighbour(Column, dataRow, -1)) {
            Params->Text.clear();
            Params->ImageIndex = -1;
            // HideDuplicateLines marks the cell once it has covered the top line, and a marked
            // cell is not covered again.
            hideTopLine = dataRow > 0 && !IsDuplicateMarked(dataCol, dataRow);
        }
    }
    const bool current = IsCurrentDataRow(dataRow);
    // Must be set before the content is drawn, because DrawDataCellContent receives it through
    // Params. It applies to the current row while the in-place editor is visible.
    Params->SuppressActiveCellColors = current && IsInplaceEditorVisible();
    DrawDataCellContent(Cell.Col, Cell.Row, dataCol, dataRow, Params, Rect, Column);
    if (GetOptions().Contains(dgRowLines) && (hideTopLine || hideBottomLine))
        HideDuplicateLines(Rect, Column, hideTopLine, hideBottomLine, dataCol, dataRow);
    if (!Params->Blank && current)
        PaintRequiredMark(Column, Rect);
    // OnDrawDataCell is raised only for a column that is not stored; OnDrawColumnCell follows for
    // stored and unstored columns alike.
    if (!Column->GetStored())
        DrawDataCell(Rect, Column->GetField(), Params->State);
    DrawColumnCell(Rect, dataCol, Column, Params->State);
    // Painted after the draw events, so the search highlight lies over whatever the handlers drew.
    if (current && Params->State.Contains(gdFocused))
        PaintIncSearchText(Column, Rect, Params);
}

// Lines in the column colour over the grid lines above and below a cell
// whose value repeats.
void TCustomDBGridQz::HideDuplicateLines(const TRect& Rect, TColumnQz* Column, bool Top, bool Bottom,
                                         Integer DataCol, Integer DataRow)
{
    TCanvas* canvas = GetCanvas();
    canvas->GetPen()->SetColor(Column->GetColor());
    // The grid lines lie just outside the cell: for a Rect with Top 20 and Bottom 40 they are
    // covered at y 40 and y 19.
    if (Bottom) {
        canvas->MoveTo(Rect.Left, Rect.Bottom);
        canvas->LineTo(Rect.Right, Rect.Bottom);
    }
    if (Top) {
        canvas->MoveTo(Rect.Left, Rect.Top - 1);
        canvas->LineTo(Rect.Right, Rect.Top - 1);
        MarkDuplicate(DataCol, DataRow);
    }
}

// Whether the record Offset rows away shows the same value in Column.
bool TCustomDBGridQz::IsSameAsNeighbour(TColumnQz* Column, Integer DataRow, Integer Offset)
{
    const Integer neighbour = DataRow + Offset;
    // A neighbour outside the data rows counts as different, so the first row keeps its text and
    // top line and the last row its bottom line.
    if (neighbour < 0 || neighbour >= GetDataRowCount())
        return false;
    // Both texts pass through the cell-parameter events, so what is compared is the text after the
    // handlers' changes, not the raw field values.
    const String own = NeighbourCellText(Column, DataRow);
    const String other = NeighbourCellText(Column, neighbour);
    // The handler may replace each text with another value, and those values then decide whether
    // the cells count as duplicates.
    if (Column->OnGetHideDuplicatesValue) {
        Variant ownValue = own;
        Variant otherValue = other;
        Column->OnGetHideDuplicatesValue(Column, ownValue);
        Column->OnGetHideDuplicatesValue(Column, otherValue);
        return VarValuesEqual(ownValue, otherValue);
    }
    return own == other;
}

// The cell text of another data row, built in the shared parameter object
// so that the cell's own parameters stay untouched.
String TCustomDBGridQz::NeighbourCellText(TColumnQz* Column, Integer DataRow)
{
    SelectDrawRecord(DataRow);
    const auto restore = qScopeGuard([&] { RestoreDrawRecord(); });
    TColCellParamsQz* params = ColCellParamsQz;
    // A scratch font takes the handlers' changes, leaving the canvas font of the cell being
    // painted alone. It lives only until the return, hence the pointer is cleared below.
    TFont font;
    font.Assign(Column->GetFont());
    params->Font = &font;
    params->Text = Column->GetPickListText();
    params->Background = Column->GetColor();
    // Handlers expect grid coordinates, as in PaintDataCell, so the data column and row are
    // converted: data row 2 with a top offset of 1 becomes row 3.
    params->Col = DataToRawColumn(Column->GetIndex());
    params->Row = DataRow + GetTopDataOffset();
    GetCellParams(Column, params->Font, params->State, params->Background);
    if (Column->OnGetCellParams)
        Column->OnGetCellParams(Column, false, params);
    params->Font = nullptr;
    return params->Text;
}

// The red dotted underline of an empty required field on the current row
// while the record is edited or inserted.
void TCustomDBGridQz::PaintRequiredMark(TColumnQz* Column, const TRect& Rect)
{
    TField* field = Column->GetField();
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    // The mark disappears as soon as the field holds a value or the data set leaves the edit and
    // insert states.
    if (!Column->GetHighlightRequired() || !field || !field->GetRequired() || !field->IsNull() ||
        (dataSet->GetState() != dsEdit && dataSet->GetState() != dsInsert))
        return;
    // The mark is drawn by default; a handler can veto it by clearing draw.
    bool draw = true;
    if (Column->OnCheckDrawRequiredState)
        Column->OnCheckDrawRequiredState(this, String(), draw);
    if (!draw)
        return;
    TCanvas* canvas = GetCanvas();
    TPen* pen = canvas->GetPen();
    pen->SetColor(clRed);
    pen->SetStyle(psDot);
    canvas->MoveTo(Rect.Left + 2, Rect.Bottom - 1);
    canvas->LineTo(Rect.Right - 3, Rect.Bottom - 1);
    // The pen is shared, and HideDuplicateLines sets only its colour, so a dotted style left here
    // would show in the lines it draws.
    pen->SetStyle(psSolid);
}

// The typed search text over the start of the focused cell's text.
void TCustomDBGridQz::PaintIncSearchText(TColumnQz* Column, const TRect& Rect, TColCellParamsQz* Params)
{
    const String typed = GetIncSearchText();
    if (!GetInIncSearch() || typed.isEmpty() || GetComponentState().Contains(csDesigning) || IsLayoutLocked())
        return;
    // Without focus the text stays visible only under dgAlwaysShowSelection, and even then the
    // grid must be its form's active control.
    if (!GetOptions().Contains(dgAlwaysShowSelection) && !Focused())
        return;
    TCustomForm* form = GetParentForm(this);
    if (!form || form->GetActiveControl() != this)
        return;
    TCanvas* canvas = GetCanvas();
    canvas->GetFont()->Assign(Params->Font);
    canvas->GetFont()->SetColor(IncSearchText);
    canvas->GetBrush()->SetColor(IncSearchBackground);
    // The characters come from the cell, not from the typing, so they keep the cell's case: typing
    // "smi" over "Smith" shows "Smi".
    const String shown = Params->Text.left(typed.size());
    TAlignment alignment = Params->Alignment;
    Integer rightMargin = 0;
    // Text that is not left-aligned is held off the right edge by the width of the remainder, "th"
    // in the same example, so that the highlight falls on the matching letters.
    if (alignment != taLeftJustify)
        rightMargin = canvas->TextWidth(Params->Text.mid(typed.size()));
    // Right-to-left layout swaps left and right; centred text stays centred.
    if (UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    const bool wrap = Column->GetWordWrap() && Column->CanWordWrap(Rect.Height());
    WriteCellText(canvas, Rect, false, 2, 2, shown, alignment, Column->GetLayout(), wrap, false, 0, rightMargin,
                  false, !wrap);
}

// The set options add up: each can only rule the button out, and it shows when none does. With no
// options set, an always-show column has its button in each cell.
bool TCustomDBGridQz::ShowEditButtonsInCell(TAxisBarQz* Bar, Integer ACol, Integer ARow)
{
    if (!Bar->IsAlwaysShowEditButton())
        return false;
    const TEditButtonsShowOptionsQz options = FEditButtonsShowOptions;
    if (options.Contains(sebShowOnlyForCurCellQz) && (ACol != GetCol() || ARow != GetRow()))
        return false;
    if (options.Contains(sebShowOnlyForCurRowQz) && ARow != GetRow())
        return false;
    if (options.Contains(sebShowOnlyWhenGridActiveQz) && !ContainsFocus())
        return false;
    TDataSet* dataSet = GetDataLink()->GetDataSet();
    const bool editing = dataSet && (dataSet->GetState() == dsEdit || dataSet->GetState() == dsInsert);
    return !options.Contains(sebShowOnlyWhenDataEditingQz) || editing;
}

// Gives 0 for the focused cell, and for the current row under dghRowHighlight, unless a filter is
// being edited. Other cells get 30 while hot-tracked and 80 otherwise; at design time the result
// is 30 throughout.
Integer TCustomDBGridQz::GetEditButtonTransparency(Integer, Integer ARow, TAxisColCellParamsQz* Params, const TRect&)
{
    if (GetComponentState().Contains(csDesigning))
        return 30;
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
    // Added before the footer events so that they see the cell as a fixed one.
    if (draw3D)
        State.Include(gdFixed);
    const bool themed = IsCellFillThemed(1, 4);
    TDBGridFooterParamsQz* params = GetFooterParams();
    TRect content = Rect;
    Integer margin = 2;
    // The 3D edges take up a pixel, so the content shrinks and the text margin drops from 2 to 1,
    // which leaves the text in about the same place. A themed gradient cell keeps the full area.
    if (draw3D && !(themed && params->GetActualFillStyle() == cfstGradientQz)) {
        margin = 1;
        if (GetFlat()) {
            ++content.Left;
            ++content.Top;
        } else {
            InflateRect(content, -1, -1);
        }
    }
    // A flat grid has one pixel less vertically: 1 for a plain cell and 0 for a 3D one, against 2
    // and 1 when not flat.
    const Integer vertMargin = GetFlat() ? margin - 1 : margin;
    // DataRow picks the footer, since a column can have a different one for each footer row.
    TColumnFooterQz* footer = column->UsedFooter(DataRow);
    canvas->GetFont()->Assign(footer->GetFont());
    TColor color = GetStyle() ? GetStyle()->GetColumnColor(column) : footer->GetColor();
    color = footer->GetColor();
    TAlignment alignment = footer->GetAlignment();
    String text;
    // The text is fetched first because GetFooterParams is handed it together with the font,
    // colour and alignment; the selection colours are worked out from the results.
    GetFooterValueText(DataRow, column, text);
    GetFooterParams(DataCol, DataRow, column, canvas->GetFont(), color, alignment, State, text);
    GetCellDrawColors(ACol, ARow, canvas->GetFont(), color, IsGridCellSelected(ACol, ARow, String(), DataCol), State,
                      AreaKind, DataRow, DataCol);
    if (GetDefaultDrawing()) {
        FillRectWithStyle(content, color, params->GetActualFillStyle());
        canvas->GetBrush()->SetColor(color);
        // With a clear brush the text does not paint a box over a gradient fill. The solid style
        // is put back afterwards for later fills.
        canvas->GetBrush()->SetStyle(bsClear);
        WriteCellText(canvas, content, false, margin, vertMargin, text, alignment, tlTop, footer->GetWordWrap(),
                      column->GetEndEllipsis(), 0, 0, false, !footer->GetWordWrap());
        canvas->GetBrush()->SetStyle(bsSolid);
    }
    // Drawn around the full Rect, in the border that content left free.
    if (draw3D && !themed)
        DrawCellEdges(canvas, Rect, GetFlat() && ThemesEnabledQz(), true, true, false);
    // Raised even when default drawing is off, and last, so the handler can draw over the finished
    // cell.
    if (OnDrawFooterCell)
        OnDrawFooterCell(this, DataCol, DataRow, column, Rect, State);
}

// A solid fill, or the gradient of a gradient fill style.
void TCustomDBGridQz::FillRectWithStyle(const TRect& Rect, TColor Color, TGridCellFillStyleQz FillStyle)
{
    TCanvas* canvas = GetCanvas();
    if (FillStyle == cfstGradientQz) {
        // The gradient runs from a blend of the colour with the button highlight to the colour
        // itself.
        FillGradientVert(canvas, Rect, BlendColors(Color, clBtnHighlight, 85), Color);
        return;
    }
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(Color);
    canvas->FillRect(Rect);
}
