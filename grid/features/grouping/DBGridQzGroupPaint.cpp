// The grid's side of the grouped rows' painting: its operations are done
// by its painter object (DBGridGroupRowPainterQz).
#include "DBGridQzGrid.h"
#include "IDBGridGroupRowPainterQz.h"

// The four paint methods return nothing, and FGroupRowPainter is used without a test, so the
// painter must exist before the first row is painted.
void TCustomDBGridQz::PaintGroupDataIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow)
{
    FGroupRowPainter->PaintGroupDataIndent(Rect, Node, DataRow);
}

void TCustomDBGridQz::PaintGroupFooterIndent(const TRect& Rect, TGroupDataTreeNodeQz* Node, Integer DataRow)
{
    FGroupRowPainter->PaintGroupFooterIndent(Rect, Node, DataRow);
}

void TCustomDBGridQz::PaintGroupFooterCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect,
                                           Integer DataRow, Integer DataCol, TGroupDataTreeNodeQz* Node)
{
    FGroupRowPainter->PaintGroupFooterCell(ACol, ARow, State, Rect, DataRow, DataCol, Node);
}

// Background goes on by reference and AFont as a pointer, so the painter can change the colour and
// the font the caller goes on to use. Its bool result comes back unchanged.
bool TCustomDBGridQz::HighlightGroupDataCell(TColumnQz* Column, Integer Row, TFont* AFont, TColor& Background,
                                             TGridDrawState State, const String& Text)
{
    return FGroupRowPainter->HighlightGroupDataCell(Column, Row, AFont, Background, State, Text);
}

// ACol and ARow are the cell in the grid, while DataRow and Node are passed beside them; keep the
// order, since several of the arguments are Integers and a swap would still compile.
void TCustomDBGridQz::PaintGroupDataCell(Integer ACol, Integer ARow, TGridDrawState State, const TRect& Rect,
                                         Integer DataRow, TGroupDataTreeNodeQz* Node)
{
    FGroupRowPainter->PaintGroupDataCell(ACol, ARow, State, Rect, DataRow, Node);
}
