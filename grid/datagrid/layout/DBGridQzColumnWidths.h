// The data grid's column widths: spreading auto-fit columns over the
// client width, taking the widths the user sized, and the widths the
// title, a cell and the footers of a column need.
#pragma once

#include "DBGridQzTypes.h"

#include <vector>

class TDBGridColumnWidthsQz {
public:
    explicit TDBGridColumnWidthsQz(TCustomDBGridQz& Grid) : Grid(Grid) {}
    // Spreads the available width over the visible auto-fit columns in
    // proportion to their base widths; a column that MinWidth or MaxWidth
    // holds back is fixed and the others are spread again. Pixels lost to
    // rounding go one each to the last columns.
    void SpreadAutoFit(Integer DataAreaWidth);
    // Brings the columns' widths (or, while auto-fitting, their base
    // widths) in step with the grid column widths the user changed.
    void TakeFromGrid();
    Integer TitleContentWidth(TColumnQz* Column, TCanvas* Canvas);
    Integer DataContentWidth(TColumnQz* Column, TCanvas* Canvas);
    Integer FooterContentWidth(TColumnQz* Column, TCanvas* Canvas);
    // Widens Widths to the data of the records from the first, up to
    // UpToRecNo when it is 0 or more and within TimeLimit milliseconds
    // when it is above 0, until every column reached its MaxWidth.
    void ScanDataWidths(TColumnsQzList* ColumnList, Integer UpToRecNo, Integer TimeLimit,
                        std::vector<Integer>& Widths);

private:
    void RescaleAfterSizing(TColumnQz* Column, Integer OldWidth, Integer NewWidth);

    TCustomDBGridQz& Grid;
};
