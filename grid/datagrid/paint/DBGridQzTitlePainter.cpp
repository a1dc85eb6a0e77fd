/*
 * Paints title cells on the grid's canvas in layers. The background comes first and yields the
 * content rectangle; text or a sort marker is then placed inside such a rectangle, and a parent
 * level draws its border lines last, over the fill. Colours, line settings and the style object
 * are read from the grid at each call, so nothing is cached between paints. The canvas is shared:
 * brush style goes back to solid after text, but font, pen and brush colour stay as last set, so
 * later drawing must choose its own.
 */
#include "DBGridQzGrid.h"
#include "DBGridQzHeadTree.h"
#include "DBGridQzStyle.h"
#include "DBGridQzTitlePainter.h"
#include "DBGridQzUnit.h"

#include "ToolCtrlsQz.h"

void TDBGridTitlePainterQz::FireGetBtnParams(TColumnQz* Column, TFont* AFont, TDBGirdDrawTitleStateQz& State)
{
    // Column is read as soon as a handler is set, so it must not be null then. A column without a
    // field raises no event and keeps the look already in State.
    if (Grid.OnGetBtnParams && Column->GetField())
        Grid.OnGetBtnParams(&Grid, Column, AFont, State.Color, State.SortMarker, State.Down);
}

// Fills the title cell through the style, or with the title colour without
// one; answers the content rectangle.
TRect TDBGridTitlePainterQz::FillBackground(const TRect& Rect, const TDBGirdDrawTitleStateQz& State,
                                            TGridDrawState DrawState, bool Themed)
{
    TCanvas* canvas = Grid.GetCanvas();
    TRect content = Rect;
    TDBGridQzStyle* style = Grid.GetStyle();
    if (!style) {
        // Without a style there are no borders to take off, so the whole cell is content.
        bool highlighted = false;
        Grid.PaintTitleCellBackground(0, 0, highlighted, DrawState, Rect, false, -1);
        return content;
    }
    // Works on a copy, so the caller's state keeps its flag. Theming needs both the argument and
    // the state to agree.
    TDBGirdDrawTitleStateQz fill = State;
    fill.StyleThemed = Themed && State.StyleThemed;
    style->PaintTitleCellBackground(&Grid, canvas, Rect, true, content, DrawState, fill, Rect);
    return content;
}

Integer TDBGridTitlePainterQz::SortMarkedColumnCount()
{
    Integer count = 0;
    TColumnsQzList* marked = Grid.GetSortMarkedColumns();
    for (Integer i = 0; i < marked->GetCount(); ++i)
        if (marked->GetColumn(i))
            ++count;
    return count;
}

void TDBGridTitlePainterQz::PaintSortMarker(TColumnQz* Column, const TRect& Content,
                                            const TDBGirdDrawTitleStateQz& State, Integer Shift, Integer IndexWidth)
{
    TCanvas* canvas = Grid.GetCanvas();
    TDBGridQzStyle* style = Grid.GetStyle();
    if (!style)
        return;
    const TSortMarkerStyleQz markerStyle = Grid.GetTitleParams()->GetSortMarkerStyle();
    TSize size;
    style->GetSortMarkerSize(canvas, markerStyle, size);
    // Marker and index are set from the right edge. With Content.Right 100, Shift 0, an image
    // width of 10 and IndexWidth 8, the marker starts at 80 and the index text at 90, straight
    // after it. Shift moves both alike, across and down.
    const Integer x = Content.Right + Shift - SortMarkerImages->GetWidth() - IndexWidth - 2;
    const Integer y = (Content.Top + Content.Bottom - size.cy) / 2 + Shift;
    style->PaintSortMarker(canvas, markerStyle, TRect{x, y, x + size.cx, y + size.cy}, State.Selected,
                           State.SortMarker, Column);
    if (IndexWidth == 0)
        return;
    canvas->GetFont()->Assign(SortMarkerFont);
    canvas->GetFont()->SetColor(
        State.Highlighted ? clWhite : BlendColors(Grid.GetGridLineParams()->GetDarkColor(), cl3DDkShadow, 128));
    // A clear brush keeps the text from filling its own box over the title background.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->TextOut(Content.Right + Shift - IndexWidth - 2, y, IntToStr(Column->GetTitle()->GetSortIndex()));
    canvas->GetBrush()->SetStyle(bsSolid);
}

void TDBGridTitlePainterQz::PaintLevel(THeadTreeNode* Node, const TRect& Rect, TColor Color, bool EndEllipsis)
{
    TCanvas* canvas = Grid.GetCanvas();
    TDBGridTitleParamsQz* params = Grid.GetTitleParams();
    TDBGirdDrawTitleStateQz state;
    state.Color = Color;
    state.ThemedFill = Grid.IsCellFillThemed(1, 0);
    state.FontColor = Grid.GetTitleFont()->GetColor();
    state.BorderInFillStyle = params->GetBorderInFillStyle();
    canvas->GetBrush()->SetColor(Color);
    const TRect content = FillBackground(Rect, state, TGridDrawState{gdFixed}, state.ThemedFill);
    canvas->GetFont()->Assign(Grid.GetTitleFont());
    // Only an unthemed fill is clipped, to the part of the content inside the client area; the
    // restore below tests the same flag, so the two must change together.
    TSavedClipQz clip{};
    if (!state.ThemedFill) {
        TRect visible;
        IntersectRect(visible, content, Grid.GetClientRect());
        clip = IntersectCanvasClip(canvas, visible);
    }
    canvas->GetBrush()->SetStyle(bsClear);
    WriteCellText(canvas, content, false, 0, 0, Node->Caption, taCenter, tlCenter, true, EndEllipsis, 2, 2, false,
                  false);
    canvas->GetBrush()->SetStyle(bsSolid);
    if (!state.ThemedFill)
        RestoreCanvasClip(canvas, clip);
    if (params->GetVertLines() && !params->GetBorderInFillStyle()) {
        canvas->GetPen()->SetColor(params->GetActualVertLineColor());
        canvas->MoveTo(Rect.Right, Rect.Top);
        canvas->LineTo(Rect.Right, Rect.Bottom);
    }
    // The vertical line stands at Rect.Right, one pixel outside the cell. LineTo leaves out its
    // end point, so running to Right + 1 makes the bottom line meet it: for a cell from 0 to 50 it
    // covers pixels 0 to 50.
    if (params->GetHorzLines() && params->GetActualFillStyle() != cfstThemedQz) {
        canvas->GetPen()->SetColor(params->GetActualHorzLineColor());
        canvas->MoveTo(Rect.Left, Rect.Bottom - 1);
        canvas->LineTo(Rect.Right + 1, Rect.Bottom - 1);
    }
}
