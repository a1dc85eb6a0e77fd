// What the data grid knows of the painter of its grouped rows: the indent
// strips of data and footer rows, a group row as one band with its button,
// text, image and optional footer values, footer cells with their totals,
// and the selection colours of a group row.
#pragma once

#include "DBGridQzColumns.h"

#include <memory>
#include <optional>

class TGroupDataTreeNodeQz;

// Each member is the grid's operation of the same name; the others say
// what they serve.
class IDBGridGroupRowPainterQz {
public:
    virtual ~IDBGridGroupRowPainterQz() = default;

    // BottomLines False leaves out the strips' lines at the bottom of Rect:
    // the row goes on below it (the row that holds the open detail panel).
    virtual void PaintGroupDataIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow,
                                      bool BottomLines) = 0;
    virtual void PaintGroupDataCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect,
                                    Integer DataRow, TGroupDataTreeNodeQz* Node) = 0;
    virtual void PaintGroupFooterIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow) = 0;
    virtual void PaintGroupFooterCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect,
                                      Integer DataRow, Integer DataCol, TGroupDataTreeNodeQz* Node) = 0;
    // The root's total of Column on the grid's footer row of visible group
    // footer Index: its text, font, colour and alignment; nothing changes
    // when the footer has no cell for the column. A cell being painted (in
    // the state given) also goes through OnDataGroupGetFooterParams.
    virtual void RootFooterCell(Integer Index, TColumnQz* Column, TFont* Font, TColor& Color,
                                TAlignment& Alignment, String& Text,
                                std::optional<TGridDrawState> Painting) = 0;
    virtual bool HighlightGroupDataCell(TColumnQz* Column, Integer Row, TFont* AFont, TColor& Background,
                                        TGridDrawState State, const String& Text) = 0;
    // A new paint pass: every group row may be painted again.
    virtual void BeginPaintPass() = 0;
};

// Made by the grouping's module for each grid.
std::unique_ptr<IDBGridGroupRowPainterQz> NewDBGridGroupRowPainterQz(TCustomDBGridQz* Grid);
