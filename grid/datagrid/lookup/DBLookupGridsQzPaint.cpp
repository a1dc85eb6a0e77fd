// The lookup list grid's painting (the key row and the special row) and
// its sizing to a whole number of rows.
#include "DBLookupGridsQz.h"
#include "DBGridQzScrollBars.h"

#include "KestrumVCL.h"

#include <QScopeGuard>

// ---------------------------------------------------------------------------
// Painting

bool TDBLookupGridQz::HighlightCell(Integer DataCol, Integer DataRow, TFont* AFont, TColor& Background,
                                    TGridDrawState State)
{
    // A null or empty key belongs to no row, so nothing is highlighted. The remaining tests avoid
    // reading field values while the list is closed or the layout locked.
    if (VarIsNull(FKeyValue) || VarIsEmpty(FKeyValue) || !FListActive || IsLayoutLocked() || !ListOpen())
        return false;
    // Compares the key fields of the record being drawn, so each row decides for itself whether it
    // is the key's row.
    if (!VarValuesEqual(ListDataSet()->GetFieldValues(FKeyFieldNames), FKeyValue))
        return false;
    GetKeyRowColors(DataToRawColumn(DataCol), DataRow + GetTopDataOffset(), AFont, Background, State, true);
    return true;
}

void TDBLookupGridQz::GetKeyRowColors(Integer ACol, Integer ARow, TFont* AFont, TColor& Background,
                                      TGridDrawState State, bool Apply)
{
    if (!Apply)
        return;
    // The key's row may not be the grid's own selected cell, so the theme test gets a copy of the
    // state with the selection added.
    TGridDrawState selected = State;
    selected.Include(gdSelected);
    // Under a themed selection the background stays as it was, since the theme's frame shows the
    // selection. Only the text colour is set.
    if (IsThemedSelectionState(ACol, ARow, selected, ARow - GetTopDataOffset(), RawToDataColumn(ACol))) {
        AFont->SetColor(clWindowText);
        return;
    }
    Background = StyleServicesProxyQz()->GetSystemColor(clHighlight);
    AFont->SetColor(StyleServicesProxyQz()->GetSystemColor(clHighlightText));
}

Integer TDBLookupGridQz::GetFilterRowCount()
{
    // Counting the special row as one more filter row reserves a grid row for it above the data.
    // The rest of the class then finds it at GetTopDataOffset() - 1.
    return TCustomDBGridQz::GetFilterRowCount() + (FSpecRow->GetVisible() ? 1 : 0);
}

bool TDBLookupGridQz::IsDrawCell3D(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect)
{
    if (FSpecRow->GetVisible() && ARow == GetTopDataOffset() - 1)
        return false;
    return TCustomDBGridQz::IsDrawCell3D(ACol, ARow, State, Rect);
}

void TDBLookupGridQz::DrawCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect)
{
    // Indicator cells beside the special row are still drawn by the base grid.
    if (FSpecRow->GetVisible() && ARow == GetTopDataOffset() - 1 && ACol >= GetIndicatorColCount())
        PaintSpecRowCell(ACol, ARow, State, Rect);
    else
        TCustomDBGridQz::DrawCell(ACol, ARow, State, Rect);
}

void TDBLookupGridQz::PaintSpecRowCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect)
{
    TCanvas* canvas = GetCanvas();
    const Integer dataCol = RawToDataColumn(ACol);
    // A raw column outside the data columns gives no column and so no cell. Font, colour and text
    // then come from the special row itself.
    TColumnQz* column = dataCol >= 0 && dataCol < GetColumns()->GetCount() ? GetColumns()->GetColumn(dataCol) : nullptr;
    auto* lookupColumn = dynamic_cast<TDBLookupGridColumnQz*>(column);
    TGridColumnSpecCellQz* cell = lookupColumn ? lookupColumn->GetSpecCell() : nullptr;
    canvas->GetFont()->Assign(cell ? cell->GetFont() : FSpecRow->GetFont());
    // System colours are resolved through the style service after Assign, which would otherwise
    // overwrite the result. The highlight below comes later still and may replace both colours.
    canvas->GetFont()->SetColor(StyleServicesProxyQz()->GetSystemColor(canvas->GetFont()->GetColor()));
    TColor background = cell ? cell->GetColor() : FSpecRow->GetColor();
    if (FSpecRow->GetSelected())
        GetKeyRowColors(ACol, ARow, canvas->GetFont(), background, State, true);
    canvas->GetBrush()->SetColor(background);
    // A selected special row under a themed selection: the theme's frame
    // over the fill, the text drawn on it.
    TGridDrawState selected = State;
    selected.Include(gdSelected);
    const bool themed = FSpecRow->GetSelected() &&
                        IsThemedSelectionState(ACol, ARow, selected, ARow - GetTopDataOffset(), dataCol);
    canvas->FillRect(Rect);
    if (themed)
        PaintThemedCellFrame(ACol, ARow, selected, GetOptions().Contains(dgRowSelect), Rect);
    const String text = cell ? cell->GetText() : FSpecRow->CellTextByIndex(dataCol);
    TCustomImageList* images = column ? column->GetImageList() : nullptr;
    if (images && cell && cell->GetImageIndex() >= 0) {
        // The image is centred: 16 pixels in a cell 40 wide leave (40 - 16) / 2 = 12 on the left.
        // It takes the place of the text.
        images->Draw(canvas, Rect.Left + (Rect.Width() - images->GetWidth()) / 2,
                     Rect.Top + (Rect.Height() - images->GetHeight()) / 2, cell->GetImageIndex());
    } else {
        WriteCellText(canvas, Rect, false, 2, 2, text, column ? column->GetAlignment() : taLeftJustify,
                      column ? column->GetLayout() : tlCenter, false, false, 0, 0, false, true);
    }
    // The focus frame spans all columns that are not fixed, so it is drawn once, along with the
    // last one.
    if (FSpecRow->GetSelected() && ACol == GetColCount() - 1) {
        TRect row;
        GetBoxRect(GetFixedColCount(), ARow, GetColCount() - 1, ARow, row);
        canvas->GetFont()->SetColor(clWindowText);
        canvas->GetBrush()->SetColor(clWindow);
        canvas->DrawFocusRect(row);
    }
}

// ---------------------------------------------------------------------------
// Sizing

namespace {

Integer LineExtraOf(TDBLookupGridQz* Grid)
{
    return Grid->GetOptions().Contains(dgRowLines) ? Grid->GetGridLineWidth() : 0;
}

} // namespace

Integer TDBLookupGridQz::GetBorderHeight()
{
    if (!HandleAllocated())
        return 0;
    // The grid's own horizontal scroll bar sits inside the client area.
    const Integer scrollBar = std::max(0, GetClientHeight() - GetGridClientHeight());
    return GetHeight() - GetClientHeight() + scrollBar;
}

Integer TDBLookupGridQz::GetSpecRowHeight()
{
    return GetDefaultRowContentHeight() + LineExtraOf(this);
}

Integer TDBLookupGridQz::GetListRowHeight()
{
    return GetDefaultRowContentHeight() + LineExtraOf(this);
}

// The height that holds whole rows for a wanted height; counts the rows.
void TDBLookupGridQz::ApplySize(Integer& AHeight)
{
    FSpecRowHeight = FSpecRow->GetVisible() ? GetSpecRowHeight() : 0;
    const Integer rowHeight = std::max(GetListRowHeight(), 1);
    const Integer border = GetBorderHeight();
    const Integer title = TitleHeight();
    // The row height already holds its line. With a height of 200, border 4, title 20, special row
    // 18 and rows of 18 this is 158 / 18 = 8 rows. At least one row is kept, even if the height
    // then grows beyond the wanted one.
    FRowCount = std::max(1, (AHeight - border - title - FSpecRowHeight) / rowHeight);
    // In the same case, with a line of 1, the height becomes 20 + 4 + 144 + 18 + 1 = 187.
    AHeight = title + border + rowHeight * FRowCount + FSpecRowHeight + LineExtraOf(this);
}

void TDBLookupGridQz::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Changes AHeight in place before the base call, so the base grid only gets a height of whole
    // rows.
    ApplySize(AHeight);
    TCustomDBGridQz::SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TDBLookupGridQz::CanResize(Integer&, Integer& NewHeight)
{
    // Only the height is adjusted. The width is left free and no resize is refused.
    ApplySize(NewHeight);
    return true;
}

void TDBLookupGridQz::SetRowCount(Integer Value)
{
    const Integer rows = std::clamp<Integer>(Value, 1, 100);
    const Integer line = LineExtraOf(this);
    const Integer specialRow = FSpecRow->GetVisible() ? GetSpecRowHeight() : 0;
    FRowCount = rows;
    // ApplySize gets the same count back from this height: 8 rows of 18 and a line of 1 make 145,
    // and 145 / 18 is 8 again. The extra line is lost in the division.
    SetHeight(TitleHeight() + line + rows * (GetDefaultRowContentHeight() + line) + GetBorderHeight() + specialRow);
}

void TDBLookupGridQz::SetShowTitles(bool Value)
{
    if (Value == GetShowTitles())
        return;
    TDBGridOptions options = GetOptions();
    if (Value)
        options.Include(dgTitles);
    else
        options.Exclude(dgTitles);
    SetOptions(options);
    const Integer specialRow = FSpecRow->GetVisible() ? GetSpecRowHeight() : 0;
    // Built from the row count, so the title's height is added to the grid or taken from it and
    // the number of rows stays.
    SetHeight(GetListRowHeight() * FRowCount + GetBorderHeight() + TitleHeight() + specialRow);
}

void TDBLookupGridQz::SetUseMultiTitle(bool Value)
{
    GetTitleParams()->SetMultiTitle(Value);
    // The title's height may have changed, so the grid's height is worked out again for the same
    // rows.
    SetRowCount(FRowCount);
}

void TDBLookupGridQz::SetAutoFitColWidths(bool Value)
{
    if (Value == FAutoFitColWidths)
        return;
    FAutoFitColWidths = Value;
    // Columns fitted to the width need no horizontal bar. The bar is part of GetBorderHeight, so
    // the height is set again after it is shown or hidden.
    GetHorzScrollBar()->SetVisible(!Value);
    SetRowCount(FRowCount);
    UpdateScrollBars();
    UpdateColumnsLayout();
}

void TDBLookupGridQz::RememberColumnWidths()
{
    TDBGridColumnsQz* columns = GetColumns();
    for (Integer i = 0; i < columns->GetCount(); ++i)
        columns->GetColumn(i)->SetAutoFitRememberedWidth(columns->GetColumn(i)->GetWidth());
}

// Fits the columns into the width once and keeps the fitted widths.
void TDBLookupGridQz::UpdateColumnsLayout()
{
    // Setting widths and height can bring a size message back here. The flag ends that loop and
    // makes WMSize pass such messages straight on.
    if (FSizing)
        return;
    FSizing = true;
    const auto done = qScopeGuard([this] { FSizing = false; });
    if (FAutoFitColWidths) {
        // The base grid's fitting is switched on only long enough to spread the columns. The
        // widths are stored before it is switched off, so that the fitted ones are remembered.
        TCustomDBGridQz::SetAutoFitColWidths(true);
        RememberColumnWidths();
        TCustomDBGridQz::SetAutoFitColWidths(false);
    }
    SetRowCount(FRowCount);
}

void TDBLookupGridQz::WMSize(TMessage& Message)
{
    if (FSizing || !FAutoFitColWidths) {
        // The earlier value is put back rather than false. A message that arrives inside another
        // sizing step would otherwise clear that step's flag too early.
        const bool sizing = FSizing;
        FSizing = true;
        const auto done = qScopeGuard([this, sizing] { FSizing = sizing; });
        TCustomDBGridQz::WndProc(Message);
        return;
    }
    FSizing = true;
    const auto done = qScopeGuard([this] { FSizing = false; });
    TCustomDBGridQz::SetAutoFitColWidths(true);
    // The base grid handles the new size while its fitting is on, so the columns are spread over
    // the new width before they are remembered.
    TCustomDBGridQz::WndProc(Message);
    RememberColumnWidths();
    TCustomDBGridQz::SetAutoFitColWidths(false);
}

void TDBLookupGridQz::ColWidthsChanged()
{
    TCustomDBGridQz::ColWidthsChanged();
    // Only a column being dragged by the user resizes the grid. Widths set by the fitting itself
    // are shut out by FSizing.
    if (FSizing || !HandleAllocated() || GetGridState() != gsColSizing || !FAutoFitColWidths)
        return;
    FSizing = true;
    const auto done = qScopeGuard([this] { FSizing = false; });
    const Integer line = GetOptions().Contains(dgColLines) ? GetGridLineWidth() : 0;
    TDBGridColumnsQz* columns = GetColumns();
    Integer width = 0;
    for (Integer i = 0; i < columns->GetCount(); ++i)
        if (columns->GetColumn(i)->GetVisible())
            width += columns->GetColumn(i)->GetWidth() + line;
    SetClientWidth(width);
    RememberColumnWidths();
}

void TDBLookupGridQz::CreateWnd()
{
    TCustomDBGridQz::CreateWnd();
    // GetBorderHeight is 0 until the window exists, so the height for the wanted rows can only be
    // settled now.
    SetRowCount(FRowCount);
}
