/*
 * Works out what a data cell of the grid shows and paints its extra marks: striped row colours,
 * hidden lines between equal cells, the line under an empty required field and the highlighted
 * search text. For duplicates, a table of marks is reset first, filled while lines are hidden and
 * can then be queried by cell. Comparing two cells moves the grid's draw record for a moment and
 * uses the shared cell parameters, so neither may be relied on to hold earlier contents across
 * such a call. The painting methods draw on the grid's own canvas and change its pen, brush or
 * font.
 */
#include "DBGridQzCenter.h"
#include "DBGridQzDataCellPainter.h"
#include "DBGridQzGrid.h"
#include "DBGridQzUnit.h"

#include "ToolCtrlsQz.h"

#include <QScopeGuard>

void TDBGridDataCellPainterQz::ResetDuplicateMarks()
{
    // An empty table stands for no marks at all, and both methods below check the sizes before
    // they index it. A grid without such columns therefore needs no special case.
    FDuplicateMarks.clear();
    if (!Grid.HasHideDuplicatesColumns())
        return;
    // The first index is the column, the second the data row. With 10 visible rows each column
    // gets 12 entries, all unmarked.
    FDuplicateMarks.assign(Grid.GetColumns()->GetCount(), std::vector<bool>(Grid.GetVisibleRowCount() + 2, false));
}

bool TDBGridDataCellPainterQz::IsDuplicateMarked(Integer DataCol, Integer DataRow) const
{
    return DataCol < Integer(FDuplicateMarks.size()) && DataRow >= 0 &&
           DataRow < Integer(FDuplicateMarks[DataCol].size()) && FDuplicateMarks[DataCol][DataRow];
}

void TDBGridDataCellPainterQz::MarkDuplicate(Integer DataCol, Integer DataRow)
{
    if (DataCol < Integer(FDuplicateMarks.size()) && DataRow >= 0 &&
        DataRow < Integer(FDuplicateMarks[DataCol].size()))
        FDuplicateMarks[DataCol][DataRow] = true;
}

TColor TDBGridDataCellPainterQz::RowColor(TColumnQz* Column)
{
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    TDBGridQzSumList* sums = Grid.GetSumList();
    const bool numbered = dataSet->IsSequenced() || (sums->GetActive() && sums->GetVirtualRecords());
    // Stripes need a usable record number and two different colours. A column with a colour of its
    // own keeps it.
    if (Column->GetColor() != Grid.GetColor() || Grid.GetOddRowColor() == Grid.GetEvenRowColor() || !numbered)
        return Grid.GetDrawColor(Column);
    // The sum list's number is used only if the list works on this very data set.
    const Integer recNo = sums->GetDataSet() == dataSet ? sums->CurrentRecordNumber() : dataSet->GetRecNo();
    // Record 3 gets the odd colour and record 4 the even one. A number of 0 or below also gets the
    // even colour.
    return recNo > 0 && recNo % 2 == 1 ? Grid.GetOddRowColor() : Grid.GetEvenRowColor();
}

bool TDBGridDataCellPainterQz::IsFocusRectDrawn()
{
    TCustomForm* form = GetParentForm(&Grid);
    return !Grid.GetComponentState().Contains(csDesigning) && !Grid.GetOptions().Contains(dgRowSelect) &&
           !Grid.IsLayoutLocked() && form && form->GetActiveControl() == &Grid && Grid.GetDefaultDrawFocusFrame();
}

String TDBGridDataCellPainterQz::CellText(TColumnQz* Column)
{
    TField* field = Column->GetField();
    TDBGridQzCenter* centre = Grid.GetDBGridCenter();
    const bool lookup = Column->GetLookupData() && Column->GetLookupData()->GetLookupActive();
    // While the user searches in the selected numeric column the field's display text is shown,
    // provided the centre allows it. Lookup columns keep their list text.
    if (Grid.GetInIncSearch() && dynamic_cast<TNumericField*>(field) && !lookup && centre &&
        centre->GetSearchNumericEditText() && Column->GetIndex() == Grid.GetSelectedIndex())
        return Column->GetDisplayText();
    return Column->GetPickListText();
}

void TDBGridDataCellPainterQz::HideDuplicateLines(const TRect& Rect, TColumnQz* Column, bool Top, bool Bottom,
                                                  Integer DataCol, Integer DataRow)
{
    TCanvas* canvas = Grid.GetCanvas();
    // The lines are not removed but drawn over in the column's colour. They lie just outside the
    // cell, at Rect.Bottom and at Rect.Top - 1.
    canvas->GetPen()->SetColor(Column->GetColor());
    if (Bottom) {
        canvas->MoveTo(Rect.Left, Rect.Bottom);
        canvas->LineTo(Rect.Right, Rect.Bottom);
    }
    if (Top) {
        canvas->MoveTo(Rect.Left, Rect.Top - 1);
        canvas->LineTo(Rect.Right, Rect.Top - 1);
        // Only the upper line marks the cell, since that is the side where it repeats the row
        // above.
        MarkDuplicate(DataCol, DataRow);
    }
}

bool TDBGridDataCellPainterQz::IsSameAsNeighbour(TColumnQz* Column, Integer DataRow, Integer Offset)
{
    const Integer neighbour = DataRow + Offset;
    // The first and last data rows have no neighbour on one side, so they count as different there
    // and keep that line.
    if (neighbour < 0 || neighbour >= Grid.GetDataRowCount())
        return false;
    const String own = NeighbourCellText(Column, DataRow);
    const String other = NeighbourCellText(Column, neighbour);
    // The handler may replace both values, for example to compare only part of the text. Without
    // one the shown texts decide.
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
String TDBGridDataCellPainterQz::NeighbourCellText(TColumnQz* Column, Integer DataRow)
{
    Grid.SelectDrawRecord(DataRow);
    // Puts the draw record back on every way out, including an exception from one of the handlers.
    const auto restore = qScopeGuard([&] { Grid.RestoreDrawRecord(); });
    TColCellParamsQz* params = ColCellParamsQz;
    TFont font;
    font.Assign(Column->GetFont());
    params->Font = &font;
    params->Text = Column->GetPickListText();
    params->Background = Column->GetColor();
    params->Col = Grid.DataToRawColumn(Column->GetIndex());
    params->Row = DataRow + Grid.GetTopDataOffset();
    Grid.GetCellParams(Column, params->Font, params->State, params->Background);
    // The column's handler runs after the grid's, so it has the last word on the text that is
    // compared.
    if (Column->OnGetCellParams)
        Column->OnGetCellParams(Column, false, params);
    // The shared object outlives this call but the local font does not, so the pointer must not
    // stay behind.
    params->Font = nullptr;
    return params->Text;
}

void TDBGridDataCellPainterQz::PaintRequiredMark(TColumnQz* Column, const TRect& Rect)
{
    TField* field = Column->GetField();
    TDataSet* dataSet = Grid.GetDataLink()->GetDataSet();
    // The mark appears only while a record is being edited or inserted, and goes once the field
    // has a value.
    if (!Column->GetHighlightRequired() || !field || !field->GetRequired() || !field->IsNull() ||
        (dataSet->GetState() != dsEdit && dataSet->GetState() != dsInsert))
        return;
    bool draw = true;
    if (Column->OnCheckDrawRequiredState)
        Column->OnCheckDrawRequiredState(&Grid, String(), draw);
    if (!draw)
        return;
    TCanvas* canvas = Grid.GetCanvas();
    TPen* pen = canvas->GetPen();
    pen->SetColor(clRed);
    pen->SetStyle(psDot);
    canvas->MoveTo(Rect.Left + 2, Rect.Bottom - 1);
    canvas->LineTo(Rect.Right - 3, Rect.Bottom - 1);
    // Without this, later lines drawn with the same pen would be dotted too.
    pen->SetStyle(psSolid);
}

void TDBGridDataCellPainterQz::PaintIncSearchText(TColumnQz* Column, const TRect& Rect, TColCellParamsQz* Params)
{
    const String typed = Grid.GetIncSearchText();
    if (!Grid.GetInIncSearch() || typed.isEmpty() || Grid.GetComponentState().Contains(csDesigning) ||
        Grid.IsLayoutLocked())
        return;
    // An unfocused grid shows the search text only if its selection is always shown. It must be
    // the form's active control in either case.
    if (!Grid.GetOptions().Contains(dgAlwaysShowSelection) && !Grid.Focused())
        return;
    TCustomForm* form = GetParentForm(&Grid);
    if (!form || form->GetActiveControl() != &Grid)
        return;
    TCanvas* canvas = Grid.GetCanvas();
    canvas->GetFont()->Assign(Params->Font);
    canvas->GetFont()->SetColor(IncSearchHighlightFontColor);
    canvas->GetBrush()->SetColor(IncSearchHighlightColor);
    // The letters come from the cell, not from the typed text, so they keep the cell's upper and
    // lower case.
    const String shown = Params->Text.left(typed.size());
    TAlignment alignment = Params->Alignment;
    Integer rightMargin = 0;
    if (alignment != taLeftJustify)
        rightMargin = canvas->TextWidth(Params->Text.mid(typed.size()));
    // Right-to-left reading swaps the two sides. The margin above was chosen by the alignment
    // before the swap.
    if (Grid.UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    const bool wrap = Column->GetWordWrap() && Column->CanWordWrap(Rect.Height());
    WriteCellText(canvas, Rect, false, 2, 2, shown, alignment, Column->GetLayout(), wrap, false, 0, rightMargin,
                  false, !wrap);
}
