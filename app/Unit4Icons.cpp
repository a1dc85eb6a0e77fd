// The toolbar pictures of the entry and summaries windows: simple shapes on
// a 16 × 16 bitmap whose clFuchsia pixels are transparent.
#include "Unit4.h"

namespace {

// TColor keeps blue in the high byte and red in the low one: 0xC06020 is blue C0, green 60, red
// 20. No ink here may equal clFuchsia, or its pixels would turn transparent.
constexpr TColor Ink = TColor(0x404040);
constexpr TColor Blue = TColor(0xC06020);
constexpr TColor Green = TColor(0x309030);
constexpr TColor Red = TColor(0x2020D0);
constexpr TColor Paper = clWhite;
constexpr TColor Gold = TColor(0x20B0E0);

// The settings stay on the canvas until changed, so a shape takes whatever pen and brush were set
// last.
void Pen(TCanvas* Canvas, TColor Colour, Integer Width)
{
    Canvas->GetPen()->SetColor(Colour);
    Canvas->GetPen()->SetWidth(Width);
}

void Brush(TCanvas* Canvas, TColor Colour) { Canvas->GetBrush()->SetColor(Colour); }

void Line(TCanvas* Canvas, Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
}

void DrawDisk(TCanvas* Canvas, TColor Body)
{
    Pen(Canvas, Ink, 1);
    Brush(Canvas, Body);
    // The body goes first, because the two paper areas are painted over it.
    Canvas->Rectangle(1, 1, 15, 15);
    Brush(Canvas, Paper);
    Canvas->Rectangle(4, 1, 12, 7);
    Canvas->Rectangle(4, 10, 12, 15);
}

void DrawPencil(TCanvas* Canvas)
{
    Pen(Canvas, Ink, 1);
    Brush(Canvas, Gold);
    const TPoint body[] = {{11, 1}, {15, 5}, {6, 14}, {2, 14}, {2, 10}};
    Canvas->Polygon(body);
}

void DrawPage(TCanvas* Canvas)
{
    Pen(Canvas, Ink, 1);
    Brush(Canvas, Paper);
    Canvas->Rectangle(2, 1, 14, 15);
    for (Integer y : {4, 7, 10})
        Line(Canvas, 4, y, 12, y);
}

} // namespace

std::unique_ptr<TBitmap> DrawEntryIcon(TEntryIcon Icon)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(16, 16);
    TCanvas* canvas = bitmap->GetCanvas();
    // The fill comes before any shape, so that uncovered pixels stay transparent. The brush is
    // still clFuchsia afterwards: a case with a filled shape must set its own.
    Brush(canvas, clFuchsia);
    canvas->FillRect(Rect(0, 0, 16, 16));
    switch (Icon) {
    case eiSave:
        DrawDisk(canvas, Blue);
        break;
    case eiEdit:
        DrawPencil(canvas);
        break;
    case eiSaveEdit:
        DrawDisk(canvas, Green);
        break;
    case eiDelete:
        Pen(canvas, Red, 3);
        Line(canvas, 3, 3, 13, 13);
        Line(canvas, 13, 3, 3, 13);
        break;
    case eiQuery:
        Pen(canvas, Ink, 2);
        Brush(canvas, Paper);
        canvas->Ellipse(1, 1, 11, 11);
        Pen(canvas, Ink, 3);
        Line(canvas, 10, 10, 14, 14);
        break;
    case eiHelp:
        Pen(canvas, Blue, 1);
        Brush(canvas, Blue);
        canvas->Ellipse(1, 1, 15, 15);
        Brush(canvas, Paper);
        // The pen must change too: a bar from 7 to 9 is two pixels wide, all outline, and would
        // stay blue.
        Pen(canvas, Paper, 1);
        canvas->Rectangle(7, 3, 9, 5);
        canvas->Rectangle(7, 6, 9, 13);
        break;
    case eiBack: {
        Pen(canvas, Green, 1);
        Brush(canvas, Green);
        const TPoint arrow[] = {{1, 8}, {7, 2}, {7, 5}, {14, 5}, {14, 11}, {7, 11}, {7, 14}};
        canvas->Polygon(arrow);
        break;
    }
    case eiAdd:
        // Pen and brush match, so no outline shows where the bars cross.
        Pen(canvas, Green, 1);
        Brush(canvas, Green);
        canvas->Rectangle(6, 2, 10, 14);
        canvas->Rectangle(2, 6, 14, 10);
        break;
    case eiPick: {
        Pen(canvas, Green, 3);
        const TPoint tick[] = {{2, 8}, {6, 12}, {14, 3}};
        // An open line: a polygon would join (14, 3) back to (2, 8) and fill the tick.
        canvas->Polyline(tick);
        break;
    }
    case eiSummary:
        DrawPage(canvas);
        break;
    }
    // The caller owns the bitmap; a value without a case gives a wholly transparent one.
    return bitmap;
}
