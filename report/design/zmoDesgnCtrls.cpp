/*
 * Draws a measuring ruler and forwards keyboard input from a scroll box to the controls inside it.
 * Painting gathers the ruler's properties into one geometry value, has a free function turn it
 * into ticks, labels and a marker, then draws those. The layout function touches no canvas and
 * measures text through a callback, so the caller must set the label font first.
 */
#include "zmoDesgnCtrls.h"

#include "Math.h"
#include "zmoClassComponent.h"


// ---------------------------------------------------------------------------
// Ruler

namespace {

// The scale of one unit: pixels per small division (U), divisions per
// major interval (Major) and per middle one (Middle).
struct TRulerUnitStep {
    Extended U;
    Integer Major;
    Integer Middle;
};

TRulerUnitStep UnitStep(const TzmoRulerGeometry& G)
{
    switch (G.Units) {
    case ruCM: return {jq01cm * G.Scale, 10, 5};
    case ruInches: return {jq01in * G.Scale, 10, 5};
    // A tenth of a character cell is the small division, so a major interval is one whole
    // character.
    case ruChars: return {(G.Vertical ? jq1CharY : jq1CharX) * G.Scale / 10, 10, 5};
    case ruPixels: return {G.Scale, 100, 50};
    }
    return {G.Scale, 100, 50};
}

// The number shown for division N.
Int64 LabelValue(Int64 N, TzmoRulerUnits Units)
{
    // Division 30 reads 3 in centimetres, inches or characters, but 30 in pixels.
    return Units == ruPixels ? N : N / 10;
}

} // namespace

TzmoRulerLayout zmoLayOutRuler(const TzmoRulerGeometry& G, const std::function<TSize(const String&)>& TextExtent)
{
    TzmoRulerLayout layout;
    const TRulerUnitStep step = UnitStep(G);
    // A zero step would keep the loop below from ever advancing; the negated test also turns back
    // NaN.
    if (!(step.U > 0))
        return layout; // no scale to draw at a zero zoom
    const bool pixels = G.Units == ruPixels;
    // Start is added because the origin moves back by the same amount. With Offset 20, Start 50
    // and Size 300, p runs to 350 and the last mark lands near 350 - 30 = 320, the end of the
    // white strip.
    const Extended length = (G.Size != 0 ? G.Size : G.Vertical ? G.Height : G.Width) + G.Start;
    const Integer widest = TextExtent(IntToStr(LabelValue(Round(length / step.U) + G.Start, G.Units))).cx;
    Integer origin = G.Offset - G.Start;
    // Character scales shift by half a cell, which puts the marks at the middle of the characters.
    if (G.Units == ruChars)
        origin += Integer(Round((G.Vertical ? jq1CharY : jq1CharX) * G.Scale * 0.5));

    const Extended majorSpan = step.Major * step.U;
    const bool minorShown = !pixels && majorSpan >= 41;
    const bool middleShown = majorSpan >= 21;
    // Labels thin out before they collide: with 40 pixels per major interval and a 30 pixel label,
    // 30 exceeds 28 but not 60, so every second major is labelled.
    const Integer labelEvery = widest > majorSpan * 1.5   ? 4 * step.Major
                               : widest > majorSpan * 0.7 ? 2 * step.Major
                                                          : step.Major;
    Extended p = 0;
    for (Int64 n = 0; p < length; ++n, p += step.U) {
        // Divisions before the visible start are passed over, and the zero mark gets neither tick
        // nor label.
        if (n == 0 || origin + p < G.Offset)
            continue;
        // Only the drawn position is rounded; p keeps its fraction, so rounding errors don't add
        // up along the ruler.
        const Integer at = Integer(Round(p)) + origin;
        Integer tick = 0;
        if (n % step.Major == 0) {
            if (n % labelEvery == 0) {
                const String text = IntToStr(LabelValue(n, G.Units));
                const TSize extent = TextExtent(text);
                // Vertical text is drawn turned, reading upwards from its origin, so it starts
                // half its width below the mark.
                const TPoint textAt = G.Vertical ? Point(G.Width - extent.cy - 6, at + extent.cx / 2 + 1)
                                                 : Point(at - extent.cx / 2 + 1, 4);
                layout.Labels.push_back({at, text, textAt});
                continue;
            }
            // A major division whose label was thinned out gets the longest tick instead.
            tick = 6;
        } else if (n % step.Middle == 0) {
            tick = middleShown ? 4 : 0;
        } else {
            tick = minorShown ? 2 : 0;
        }
        // The start across the ruler centres each tick: lengths 6, 4 and 2 start at 6, 7 and 8,
        // all centred on 9.
        if (tick)
            layout.Ticks.push_back({at, tick, (13 - tick) / 2 + 3});
    }

    // Position counts major intervals except in pixels: 2.5 centimetres is 25 divisions. A marker
    // before the offset stays unset.
    Extended marker = G.Position * step.U * (pixels ? 1 : 10);
    if (origin + marker >= G.Offset)
        layout.Marker = Integer(Round(marker)) + origin;
    return layout;
}

TzmoRuler::TzmoRuler(TComponent* AOwner) : TPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetDoubleBuffered(true);
    // A mouse press starts a drag without any handler here, which lets guides be pulled from the
    // ruler.
    SetDragMode(dmAutomatic);
}

void TzmoRuler::PublishProperties(TPropPublisher& p)
{
    p.Add("Offset", &TzmoRuler::GetOffset, &TzmoRuler::SetOffset).Default(0);
    p.Add("Scale", &TzmoRuler::GetScale, &TzmoRuler::SetScale);
    p.Add("Start", &TzmoRuler::GetStart, &TzmoRuler::SetStart).Default(0);
    p.Add("Units", &TzmoRuler::GetUnits, &TzmoRuler::SetUnits).Default(ruCM);
    p.Add("Position", &TzmoRuler::GetPosition, &TzmoRuler::SetPosition);
    p.Add("Size", &TzmoRuler::GetSize, &TzmoRuler::SetSize).Default(0);
}

template <class T>
void TzmoRuler::Store(T& Field, T Value)
{
    // The old value is not compared, so even an unchanged assignment repaints.
    Field = Value;
    Repaint();
}

void TzmoRuler::SetOffset(Integer Value) { Store(FOffset, Value); }
void TzmoRuler::SetScale(Extended Value) { Store(FScale, Value); }
void TzmoRuler::SetStart(Integer Value) { Store(FStart, Value); }
void TzmoRuler::SetUnits(TzmoRulerUnits Value) { Store(FUnits, Value); }
void TzmoRuler::SetPosition(Extended Value) { Store(FPosition, Value); }
void TzmoRuler::SetSize(Integer Value) { Store(FSize, Value); }

TzmoRulerGeometry TzmoRuler::Geometry() const
{
    // Orientation follows the alignment: a ruler aligned left is vertical, any other is
    // horizontal.
    return {FOffset, FScale, FStart, FUnits, FPosition, FSize, GetAlign() == alLeft, GetWidth(), GetHeight()};
}

void TzmoRuler::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TzmoRulerGeometry g = Geometry();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->FillRect(GetClientRect());
    canvas->GetBrush()->SetColor(clWindow);
    if (g.Vertical)
        canvas->FillRect(Rect(3, FOffset, g.Width - 5, FSize != 0 ? FOffset + FSize : g.Height));
    else
        canvas->FillRect(Rect(FOffset, 3, FSize != 0 ? FOffset + FSize : g.Width, g.Height - 5));

    TFont* font = canvas->GetFont();
    font->SetName(QStringLiteral("Arial"));
    font->SetSize(7);
    font->SetColor(clBlack);
    // A vertical ruler's last paint left the font turned; the layout needs extents of unturned
    // text.
    font->SetOrientation(0);
    const TzmoRulerLayout layout = zmoLayOutRuler(g, [canvas](const String& Text) { return canvas->TextExtent(Text); });
    canvas->GetPen()->SetColor(clBlack);
    canvas->GetPen()->SetStyle(psSolid);
    canvas->GetPen()->SetWidth(1);
    for (const TzmoRulerTick& t : layout.Ticks) {
        if (g.Vertical) {
            canvas->MoveTo(t.Across, t.At);
            canvas->LineTo(t.Across + t.Length, t.At);
        } else {
            canvas->MoveTo(t.At, t.Across);
            canvas->LineTo(t.At, t.Across + t.Length);
        }
    }
    if (g.Vertical)
        font->SetOrientation(900);
    // A clear brush keeps the labels from painting boxes over the ticks.
    canvas->GetBrush()->SetStyle(bsClear);
    for (const TzmoRulerLabel& l : layout.Labels)
        canvas->TextOut(l.Origin.X, l.Origin.Y, l.Text);
    if (layout.Marker) {
        if (g.Vertical) {
            canvas->MoveTo(3, *layout.Marker);
            canvas->LineTo(16, *layout.Marker);
        } else {
            canvas->MoveTo(*layout.Marker, 3);
            canvas->LineTo(*layout.Marker, 16);
        }
    }
}

// ---------------------------------------------------------------------------
// Scroll box

namespace {

// Reaches the key handling of any windowed control.
struct TKeyHandling : TWinControl {
    // The key handlers are protected, so their addresses are taken through this derived type; the
    // call still dispatches to the child's own override. No object of this type is created.
    static void Down(TWinControl* Control, Word& Key, TShiftState Shift)
    {
        (Control->*&TKeyHandling::KeyDown)(Key, Shift);
    }
    static void Press(TWinControl* Control, Char& Key) { (Control->*&TKeyHandling::KeyPress)(Key); }
    static void Up(TWinControl* Control, Word& Key, TShiftState Shift)
    {
        (Control->*&TKeyHandling::KeyUp)(Key, Shift);
    }
};

template <class Pass>
void PassToChildren(TWinControl* Parent, Pass pass)
{
    // Only direct children are visited, and those without a window are skipped.
    for (Integer i = 0; i < Parent->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(Parent->Controls(i)))
            pass(child);
}

} // namespace

void TzmoScrollBox::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
    // Key is shared by reference: if the box or a child sets it to zero, the remaining children
    // are still called, with zero.
    PassToChildren(this, [&](TWinControl* child) { TKeyHandling::Down(child, Key, Shift); });
}

void TzmoScrollBox::KeyPress(Char& Key)
{
    inherited::KeyPress(Key);
    PassToChildren(this, [&](TWinControl* child) { TKeyHandling::Press(child, Key); });
}

void TzmoScrollBox::KeyUp(Word& Key, TShiftState Shift)
{
    inherited::KeyUp(Key, Shift);
    PassToChildren(this, [&](TWinControl* child) { TKeyHandling::Up(child, Key, Shift); });
}
