// The data grid's painter of grouped rows: the indent strips of data and
// footer rows in their levels' colours, a group row painted once as one
// band across the columns with its button, text, image and optional
// footer values, footer cells with their totals, and the selection
// colours of a group row. The grid owns one and forwards its operations
// of the same names to it.
#pragma once

#include "IDBGridGroupRowPainterQz.h"

#include <vector>

class TDBGridGroupRowPainterQz : public IDBGridGroupRowPainterQz {
public:
    explicit TDBGridGroupRowPainterQz(TCustomDBGridQz* Grid) : FGrid(Grid) {}

    void PaintGroupDataIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow,
                              bool BottomLines) override;
    void PaintGroupDataCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect, Integer DataRow,
                            TGroupDataTreeNodeQz* Node) override;
    void PaintGroupFooterIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow) override;
    void PaintGroupFooterCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect, Integer DataRow,
                              Integer DataCol, TGroupDataTreeNodeQz* Node) override;
    bool HighlightGroupDataCell(TColumnQz* Column, Integer Row, TFont* AFont, TColor& Background,
                                TGridDrawState State, const String& Text) override;
    void RootFooterCell(Integer Index, TColumnQz* Column, TFont* Font, TColor& Color, TAlignment& Alignment,
                        String& Text, std::optional<TGridDrawState> Painting) override;
    void BeginPaintPass() override { FPaintedRows.clear(); }

private:
    // Levels strips of 18 pixels from Left, one per enclosing group from
    // tree level 1, each in its level's colour, with the lines of the row
    // rules (the bottom lines only with BottomLines).
    void PaintGroupStrips(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow, Integer Levels,
                          Integer Left, bool BottomLines = true);
    TGroupDataTreeNodeQz* NextFlatNode(Integer DataRow);
    TColor GroupBottomLineColor();
    // The first footer's values inside a group row; the x where the values
    // begin, or Band.Right when none shows.
    Integer PaintFooterInGroupRow(TGroupDataTreeNodeQz* Node, const TRect& Band, TGridDrawState State);

    TCustomDBGridQz* FGrid;
    // The group rows of this paint pass: a band is painted once per row.
    std::vector<Integer> FPaintedRows;
};
