// The query window's toolbar pictures: 16 x 16, drawn from simple shapes on
// a fuchsia ground that the image list makes transparent.
#include "Unit5.h"

#include <array>

namespace {

constexpr Integer IconSize = 16;
// The transparent colour key: pixels left or painted in this colour become see-through, so no
// shape may use it.
constexpr TColor Ground = clFuchsia;

void SetColors(TCanvas* Canvas, TColor Pen, TColor Brush)
{
    Canvas->GetPen()->SetColor(Pen);
    Canvas->GetBrush()->SetColor(Brush);
}

// A sheet of paper with a folded corner.
void DrawPage(TCanvas* Canvas, Integer Left, Integer Top, Integer Right, Integer Bottom)
{
    SetColors(Canvas, clGray, clWhite);
    // The top right corner is cut by 4: DrawPage(1, 1, 11, 14) goes from (7, 1) to (11, 5) instead
    // of through (11, 1).
    const std::array<TPoint, 5> page = {TPoint(Left, Top), TPoint(Right - 4, Top), TPoint(Right, Top + 4),
                                        TPoint(Right, Bottom), TPoint(Left, Bottom)};
    Canvas->Polygon(page);
}

void DrawPreview(TCanvas* Canvas)
{
    DrawPage(Canvas, 1, 1, 11, 14);
    SetColors(Canvas, clNavy, TColor(0xF0D0A0));
    // Set after the page is drawn, so that only the lens and its handle get the thicker stroke.
    Canvas->GetPen()->SetWidth(2);
    Canvas->Ellipse(6, 5, 13, 12);
    Canvas->MoveTo(12, 11);
    Canvas->LineTo(15, 14);
}

void DrawPrinter(TCanvas* Canvas)
{
    DrawPage(Canvas, 4, 1, 12, 7);
    SetColors(Canvas, clBlack, clGray);
    Canvas->Rectangle(1, 6, 16, 12);
    SetColors(Canvas, clGray, clWhite);
    Canvas->Rectangle(4, 10, 12, 15);
    SetColors(Canvas, clGreen, clGreen);
    Canvas->Rectangle(12, 7, 14, 9);
}

void DrawHelp(TCanvas* Canvas)
{
    SetColors(Canvas, clNavy, TColor(0xD08020));
    Canvas->Ellipse(1, 1, 15, 15);
    SetColors(Canvas, clWhite, clWhite);
    Canvas->GetPen()->SetWidth(2);
    Canvas->MoveTo(6, 5);
    Canvas->LineTo(8, 4);
    Canvas->LineTo(10, 6);
    Canvas->LineTo(8, 8);
    Canvas->LineTo(8, 10);
    Canvas->Rectangle(7, 11, 9, 13);
}

void DrawAllRows(TCanvas* Canvas)
{
    DrawPage(Canvas, 2, 1, 14, 15);
    SetColors(Canvas, clTeal, clTeal);
    // Bars 3 apart, each from y to y + 1: the last spans 13 to 14, just above the page's bottom
    // edge at 15.
    for (Integer y : {4, 7, 10, 13})
        Canvas->Rectangle(4, y, 12, y + 1);
}

void DrawExport(TCanvas* Canvas)
{
    SetColors(Canvas, clGreen, clWhite);
    Canvas->Rectangle(1, 2, 12, 15);
    for (Integer y : {6, 10})
        Canvas->Rectangle(1, y, 12, y + 1);
    Canvas->Rectangle(6, 2, 7, 15);
    SetColors(Canvas, clMaroon, TColor(0x2040E0));
    const std::array<TPoint, 7> arrow = {TPoint(8, 7), TPoint(12, 7), TPoint(12, 4), TPoint(15, 8),
                                         TPoint(12, 12), TPoint(12, 9), TPoint(8, 9)};
    Canvas->Polygon(arrow);
}

void DrawReturn(TCanvas* Canvas)
{
    SetColors(Canvas, clMaroon, TColor(0x2080F0));
    const std::array<TPoint, 7> arrow = {TPoint(1, 8), TPoint(7, 2), TPoint(7, 5), TPoint(14, 5),
                                         TPoint(14, 11), TPoint(7, 11), TPoint(7, 14)};
    Canvas->Polygon(arrow);
}

} // namespace

// The order of the drawings sets the picture indexes: in an empty list, preview gets 0, printer 1,
// help 2, all rows 3, export 4 and return 5. A new drawing belongs at the end, or the indexes
// after it shift.
void TForm5::FillToolBarImages()
{
    using TDrawing = void (*)(TCanvas*);
    for (TDrawing draw : {DrawPreview, DrawPrinter, DrawHelp, DrawAllRows, DrawExport, DrawReturn}) {
        // A new bitmap for each picture keeps a pen width set by one drawing out of the next.
        TBitmap bitmap;
        bitmap.SetSize(IconSize, IconSize);
        TCanvas* canvas = bitmap.GetCanvas();
        canvas->GetBrush()->SetColor(Ground);
        // The drawings cover only part of the square, so the rest must hold the mask colour before
        // they run.
        canvas->FillRect(TRect(0, 0, IconSize, IconSize));
        draw(canvas);
        ImageList1->AddMasked(&bitmap, Ground);
    }
}
