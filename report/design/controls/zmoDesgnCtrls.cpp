/*
 * Draws the page rulers, hands keys on from the scroll box to its children, and runs the two
 * drop-down pickers. A ruler setter stores a changed value and invalidates; Paint then gathers the
 * properties with Geometry, lets zmoLayOutRuler compute positions without drawing, and draws the
 * result. A picker's constructor makes its own popup, sets its size and calls DropDown; mouse
 * moves and presses go to Highlight, and releasing the button sets the choice, fires the change
 * event and ends with Finish. Custom colours outlast a picker, because they are kept in the one
 * array of zmoSelectorColors.
 */
#include "zmoDesgnCtrls.h"

#include "Dialogs.h"
#include "Math.h"
#include "zmoClassComponent.h"
#include "zmoRes.h"

#include <algorithm>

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

// Except for pixels, a small division is a tenth of a unit, so ten of them make a major interval.
// Pixel rulers count single pixels, with a major interval of 100; a value outside the enum gets
// the same scale.
TRulerUnitStep UnitStep(const TzmoRulerGeometry& G)
{
    switch (G.Units) {
    case ruCM: return {jq01cm * G.Scale, 10, 5};
    case ruInches: return {jq01in * G.Scale, 10, 5};
    case ruChars: return {(G.Vertical ? jq1CharY : jq1CharX) * G.Scale / 10, 10, 5};
    case ruPixels: return {G.Scale, 100, 50};
    }
    return {G.Scale, 100, 50};
}

// The number shown for division N.
Int64 LabelValue(Int64 N, TzmoRulerUnits Units)
{
    // Division 30 in centimetres is labelled 3, division 300 in pixels is labelled 300.
    return Units == ruPixels ? N : N / 10;
}

} // namespace

// Walks the divisions from the page origin and turns each into a label, a tick or nothing. Labels
// are chosen first, so a numbered mark gets no tick, while a major mark without a number gets the
// longest one.
TzmoRulerLayout zmoLayOutRuler(const TzmoRulerGeometry& G, const std::function<TSize(const String&)>& TextExtent)
{
    TzmoRulerLayout layout;
    const TRulerUnitStep step = UnitStep(G);
    // With a step of 0 the loop below would never advance. Written this way, the test also stops a
    // NaN.
    if (!(step.U > 0))
        return layout; // no scale to draw at a zero zoom
    const bool pixels = G.Units == ruPixels;
    const Extended length = (G.Size != 0 ? G.Size : G.Vertical ? G.Height : G.Width) + G.Start;
    const Integer widest = TextExtent(IntToStr(LabelValue(Round(length / step.U) + G.Start, G.Units))).cx;
    Integer origin = G.Offset - G.Start;
    // Character rulers are shifted by half a cell, five small divisions, so the marks fall in the
    // middle of cells instead of on their borders.
    if (G.Units == ruChars)
        origin += Integer(Round((G.Vertical ? jq1CharY : jq1CharX) * G.Scale * 0.5));

    const Extended majorSpan = step.Major * step.U;
    // Marks thin out as the zoom shrinks: with a major interval of 30 pixels the middle ticks stay
    // and the minor ones go, at 20 only the major marks are left.
    const bool minorShown = !pixels && majorSpan >= 41;
    const bool middleShown = majorSpan >= 21;
    // For a major interval of 40 pixels, numbers up to 28 pixels wide stand at each major mark, up
    // to 60 at every second and wider ones at every fourth.
    const Integer labelEvery = widest > majorSpan * 1.5   ? 4 * step.Major
                               : widest > majorSpan * 0.7 ? 2 * step.Major
                                                          : step.Major;
    Extended p = 0;
    for (Int64 n = 0; p < length; ++n, p += step.U) {
        // Division 0 gets neither a tick nor a number. Divisions before Offset are stepped
        // through, not jumped over, so n keeps counting from the page origin.
        if (n == 0 || origin + p < G.Offset)
            continue;
        // p keeps its fraction and is rounded only here, so rounding errors do not add up along
        // the ruler.
        const Integer at = Integer(Round(p)) + origin;
        Integer tick = 0;
        if (n % step.Major == 0) {
            if (n % labelEvery == 0) {
                const String text = IntToStr(LabelValue(n, G.Units));
                const TSize extent = TextExtent(text);
                // Turned text runs upwards from its origin, so on a vertical ruler the origin lies
                // half the text's length below the mark.
                const TPoint textAt = G.Vertical ? Point(G.Width - extent.cy - 6, at + extent.cx / 2 + 1)
                                                 : Point(at - extent.cx / 2 + 1, 4);
                layout.Labels.push_back({at, text, textAt});
                continue;
            }
            tick = 6;
        } else if (n % step.Middle == 0) {
            tick = middleShown ? 4 : 0;
        } else {
            tick = minorShown ? 2 : 0;
        }
        // The last value centres the three lengths on one line: a tick of 6 starts at 6, one of 4
        // at 7 and one of 2 at 8.
        if (tick)
            layout.Ticks.push_back({at, tick, (13 - tick) / 2 + 3});
    }

    // Position is in units but step.U covers a tenth of one, so 2.5 cm is 25 divisions; pixels
    // need no factor.
    const Extended marker = G.Position * step.U * (pixels ? 1 : 10);
    if (origin + marker >= G.Offset)
        layout.Marker = Integer(Round(marker)) + origin;
    return layout;
}

TzmoRuler::TzmoRuler(TComponent* AOwner) : TPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetDoubleBuffered(true);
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
    if (Field == Value)
        return;
    Field = Value;
    // Painted with the next frame: painting now would paint every part of
    // the window waiting for a paint, the page among them, inside the
    // command that moved the marker.
    Invalidate();
}

void TzmoRuler::SetOffset(Integer Value) { Store(FOffset, Value); }
void TzmoRuler::SetScale(Extended Value) { Store(FScale, Value); }
void TzmoRuler::SetStart(Integer Value) { Store(FStart, Value); }
void TzmoRuler::SetUnits(TzmoRulerUnits Value) { Store(FUnits, Value); }
void TzmoRuler::SetPosition(Extended Value) { Store(FPosition, Value); }
void TzmoRuler::SetSize(Integer Value) { Store(FSize, Value); }

TzmoRulerGeometry TzmoRuler::Geometry() const
{
    // Filled by position: the order has to match the fields of TzmoRulerGeometry.
    return {FOffset, FScale, FStart, FUnits, FPosition, FSize, GetAlign() == alLeft, GetWidth(), GetHeight()};
}

void TzmoRuler::Paint()
{
    TCanvas* canvas = GetCanvas();
    const TzmoRulerGeometry g = Geometry();
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(clBtnFace);
    // WMEraseBkgnd reports the background as already erased, so this fill has to cover the whole
    // client area.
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
    // The layout expects unturned measurements, so a vertical ruler turns the font, by 900 tenths
    // of a degree, only after it.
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
    canvas->GetBrush()->SetStyle(bsClear);
    for (const TzmoRulerLabel& l : layout.Labels)
        canvas->TextOut(l.Origin.X, l.Origin.Y, l.Text);
    // Tests whether there is a marker, not its value: one at position 0 is drawn too.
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
    // KeyDown is not public in TWinControl. Naming it through this derived struct gives a member
    // pointer that fits any TWinControl, and the call still reaches the control's own override; no
    // TKeyHandling object is needed.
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
    for (Integer i = 0; i < Parent->ControlCount(); ++i)
        if (auto* child = ObjectCast<TWinControl>(Parent->Controls(i)))
            pass(child);
}

} // namespace

// The box handles the key first. Key travels by reference, so a change made by the box or by one
// child is what the next child sees.
void TzmoScrollBox::KeyDown(Word& Key, TShiftState Shift)
{
    inherited::KeyDown(Key, Shift);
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

// ---------------------------------------------------------------------------
// Selectors

namespace {

TzmoPopupForm* NewAutoSizedPopup()
{
    auto* popup = new TzmoPopupForm(nullptr);
    popup->SetAutoSize(true);
    return popup;
}

// Three nested hollow rectangles marking the cell under the mouse.
void DrawCellFrame(TCanvas* Canvas, TRect R)
{
    Canvas->GetBrush()->SetStyle(bsClear);
    for (TColor color : {TColor(0xC56A31), TColor(0xE8E6E2), TColor(0xE8E6E2)}) {
        Canvas->GetPen()->SetColor(color);
        Canvas->Rectangle(R);
        InflateRect(R, -1, -1);
    }
    Canvas->GetBrush()->SetStyle(bsSolid);
}

} // namespace

// The popup has to exist before the panel it will own, so it is made in the base initialiser and
// fetched back through GetOwner.
TzmoCustomSelector::TzmoCustomSelector(TControl* DropDownFrom)
    : TPanel(NewAutoSizedPopup()), FDropDownFrom(DropDownFrom)
{
    FPopupForm = static_cast<TzmoPopupForm*>(GetOwner());
    SetBevelOuter(bvNone);
    SetParent(FPopupForm);
    SetDoubleBuffered(true);
    SetTag(DropDownFrom->GetTag());
}

// Left to the derived constructors because during the base one the derived Paint and Highlight are
// not in place yet. They set their bounds first, which the popup's auto-size then follows.
void TzmoCustomSelector::DropDown()
{
    const TPoint at = FDropDownFrom->ClientToScreen(Point(0, FDropDownFrom->GetHeight() + 2));
    FPopupForm->SetBounds(at.X, at.Y, 20, 20); // and auto-size grows it to the picker
    FPopupForm->Show();
}

void TzmoCustomSelector::Paint()
{
    TCanvas* canvas = GetCanvas();
    canvas->GetPen()->SetColor(clBtnShadow);
    canvas->GetPen()->SetStyle(psSolid);
    canvas->GetBrush()->SetColor(clWindow);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->Rectangle(GetClientRect());
}

void TzmoCustomSelector::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    Highlight(X, Y, true);
}

void TzmoCustomSelector::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    Highlight(X, Y, false);
}

// Closing also covers a popup that a dialog took the activation from: it
// hears no deactivation any more.
void TzmoCustomSelector::Finish()
{
    FPopupForm->Hide();
    FPopupForm->Close();
}

// Handed out by reference so that RememberColor's changes reach later pickers. Among the custom
// slots, clBtnFace means free.
std::array<TColor, 48>& zmoSelectorColors()
{
    static std::array<TColor, 48> colors = {
        TColor(0x1FFFFFFF), TColor(0xFFFFFF), TColor(0x000000), TColor(0x000080),
        TColor(0x008000),   TColor(0x008080), TColor(0x800000), TColor(0x800080),
        TColor(0x808080),   TColor(0xC0C0C0), TColor(0x808000), TColor(0x0000FF),
        TColor(0x00FF00),   TColor(0x00FFFF), TColor(0xFF0000), TColor(0xFF00FF),
        TColor(0xCCCCCC),   TColor(0xE4E4E4), TColor(0xFFFF00), TColor(0x00CCFF),
        TColor(0x00CC98),   TColor(0x98FFFF), TColor(0xFFCC00), TColor(0xFF98CC),
        TColor(0xD8D8D8),   TColor(0xF0F0F0), TColor(0xFFFFDC), TColor(0xCAE4FF),
        TColor(0xCCFFCC),   TColor(0xCCFFFF), TColor(0xFFF4CC), TColor(0xCC98FF),
        clBtnFace,          TColor(0x46DAFF), TColor(0x9BEBFF), TColor(0x00A47B),
        TColor(0xFDBD97),   TColor(0xFED3BA), TColor(0x6ACFFF), TColor(0xFFF4CC),
        clBtnFace,          clBtnFace,        clBtnFace,        clBtnFace,
        clBtnFace,          clBtnFace,        clBtnFace,        clBtnFace,
    };
    return colors;
}

namespace {

// Starting the search here leaves out the fixed clBtnFace at index 32, which would otherwise pass
// for a free slot.
constexpr Integer FirstCustomSlot = 38;

// Remembers a custom colour: in the first free slot of the last rows, else
// the oldest of the last row makes room.
void RememberColor(TColor Color)
{
    std::array<TColor, 48>& colors = zmoSelectorColors();
    if (std::find(colors.begin(), colors.end(), Color) != colors.end())
        return;
    const auto free = std::find(colors.begin() + FirstCustomSlot, colors.end(), clBtnFace);
    if (free != colors.end()) {
        *free = Color;
        return;
    }
    // Slots 41 to 47 move down by one, which drops the colour in slot 40 and leaves 47 for the new
    // one.
    std::move(colors.begin() + 41, colors.end(), colors.begin() + 40);
    colors[47] = Color;
}

// The row and column of the table cell under a point; rows past 5 are the
// "Other..." button.
TPoint ColorRowCol(Integer X, Integer Y)
{
    // X = 50 gives column 2. Points right of the table count as column 7, and since the division
    // truncates towards zero, X from -12 to 22 gives column 0.
    return Point(std::min((X - 5) / 18, 7), (Y - 5) / 18);
}

} // namespace

TzmoColorSelector::TzmoColorSelector(TControl* DropDownFrom) : TzmoCustomSelector(DropDownFrom)
{
    SetBounds(0, 0, 155, 143);
    DropDown();
}

void TzmoColorSelector::Paint()
{
    inherited::Paint();
    TCanvas* canvas = GetCanvas();
    const std::array<TColor, 48>& colors = zmoSelectorColors();
    canvas->GetPen()->SetColor(TColor(0x808080));
    for (Integer r = 0; r < 6; ++r)
        for (Integer c = 0; c < 8; ++c) {
            const bool transparent = r == 0 && c == 0;
            canvas->GetBrush()->SetColor(transparent ? clWhite : colors[8 * r + c]);
            // Each swatch takes 12 pixels of an 18 pixel cell: column 2 spans 41 to 59 in
            // ColorRowCol and is drawn from 44 to 56.
            canvas->Rectangle(8 + 18 * c, 8 + 18 * r, 20 + 18 * c, 20 + 18 * r);
        }
    // Two diagonals mark the transparent cell, which is painted white because its entry is no
    // colour to fill with.
    canvas->MoveTo(10, 10);
    canvas->LineTo(18, 18);
    canvas->MoveTo(17, 10);
    canvas->LineTo(9, 18);

    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->Rectangle(8, 116, GetWidth() - 9, GetHeight() - 9);
    canvas->GetFont()->Assign(GetFont());
    const String other = zmoResources()->Get(QStringLiteral("dsOtherColor"));
    canvas->TextOut((GetWidth() - canvas->TextWidth(other)) / 2, 118, other);
    if (FHot)
        DrawCellFrame(canvas, *FHot);
}

void TzmoColorSelector::Highlight(Integer X, Integer Y, bool)
{
    const TPoint cell = ColorRowCol(X, Y);
    if (cell.Y > 5)
        FHot = Rect(5, 113, GetWidth() - 6, GetHeight() - 6);
    else
        FHot = Rect(18 * cell.X + 5, 18 * cell.Y + 5, 18 * cell.X + 23, 18 * cell.Y + 23);
    Repaint();
}

void TzmoColorSelector::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseUp(Button, Shift, X, Y);
    const TPoint cell = ColorRowCol(X, Y);
    if (cell.Y > 5) {
        if (!ChooseOtherColor()) {
            Finish();
            return;
        }
    } else if (cell.X >= 0 && cell.Y >= 0) {
        // Row 2, column 3 is entry 19. The column limit in ColorRowCol and the row check above
        // keep the index at 47 or less.
        FColor = zmoSelectorColors()[8 * cell.Y + cell.X];
    } else {
        return; // released left of or above the table
    }
    Repaint();
    // The handler runs before Finish, while the picker and its popup still exist.
    if (OnColorChanged)
        OnColorChanged(this);
    Finish();
}

// The popup shrinks out of sight and stays open while the dialog, which
// takes the activation, runs.
bool TzmoColorSelector::ChooseOtherColor()
{
    TzmoPopupForm* popup = GetPopupForm();
    // Auto-size has to go off first, or it would work against the height of 0.
    popup->SetAutoSize(false);
    popup->SetHeight(0);
    TColorDialog dialog(nullptr);
    dialog.SetOptions(TColorDialogOptions{cdFullOpen});
    dialog.SetColor(FColor);
    popup->SetDialogOpen(true);
    const bool chosen = dialog.Execute();
    popup->SetDialogOpen(false);
    if (!chosen)
        return false;
    FColor = dialog.GetColor();
    RememberColor(FColor);
    return true;
}

TzmoLineSelector::TzmoLineSelector(TControl* DropDownFrom) : TzmoCustomSelector(DropDownFrom)
{
    // Six rows of 16 pixels with a margin of 5 above and below give the height of 106.
    SetBounds(0, 0, 98, 106);
    DropDown();
}

namespace {

// The sample row under a point: 0..5 from the top, 5 below the samples.
Integer LineRow(Integer Y)
{
    // Y = 40 gives 35 / 16, row 2. Y from -25 to 20 gives row 0, and the result is negative only
    // for a Y of -26 or less.
    const Integer c = Y - 5 < 0 ? Y + 10 : Y - 5;
    return c < 96 ? c / 16 : 5;
}

} // namespace

void TzmoLineSelector::Paint()
{
    inherited::Paint();
    TCanvas* canvas = GetCanvas();
    canvas->GetPen()->SetColor(clBlack);
    canvas->GetBrush()->SetStyle(bsClear);
    auto sample = [&](TPenStyle style, Integer y) {
        canvas->GetPen()->SetStyle(style);
        for (Integer line : {y, y + 1}) {
            canvas->MoveTo(7, line);
            canvas->LineTo(GetWidth() - 8, line);
        }
    };
    // Rows 0 to 4 use the pen style of the same number, so FStyle matches a TPenStyle value there;
    // 5 stands for the double line.
    for (Integer i = 0; i < 5; ++i)
        sample(TPenStyle(i), 16 * i + 12);
    const Integer doubleY = 16 * 5 + 12;
    sample(psSolid, doubleY - 2);
    sample(psSolid, doubleY + 2);
    canvas->GetPen()->SetStyle(psSolid);
    canvas->GetBrush()->SetStyle(bsSolid);
    if (FHotRow) {
        TRect r = Rect(5, 16 * *FHotRow + 5, GetWidth() - 5, 16 * *FHotRow + 21);
        canvas->GetBrush()->SetColor(clBtnShadow);
        // FrameRect draws a frame one pixel wide, so a pressed row gets a second one inside the
        // first.
        for (Integer i = 0; i < (FHotPressed ? 2 : 1); ++i) {
            canvas->FrameRect(r);
            InflateRect(r, -1, -1);
        }
    }
}

void TzmoLineSelector::Highlight(Integer, Integer Y, bool Pressed)
{
    FHotRow = LineRow(Y);
    FHotPressed = Pressed;
    Repaint();
}

void TzmoLineSelector::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseUp(Button, Shift, X, Y);
    const Integer row = LineRow(Y);
    // Only a release well above the first row leaves the popup open. X plays no part, so releasing
    // beside the samples still chooses a row.
    if (row < 0)
        return;
    FStyle = row;
    Repaint();
    if (OnStyleChanged)
        OnStyleChanged(this);
    Finish();
}
