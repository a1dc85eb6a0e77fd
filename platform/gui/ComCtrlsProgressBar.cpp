// TProgressBar.
#include "ComCtrls.h"

#include <algorithm>

// Draws a sunken bar whose filled part shows where the position lies between a minimum and a
// maximum. SetRange, SetPosition and StepIt keep the position inside the range and ask for a
// repaint, from which Paint takes the filled part by BarRect.
TProgressBar::TProgressBar(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetBounds(0, 0, 150, 16);
    SetColor(clBtnFace);
}

void TProgressBar::PublishProperties(TPropPublisher& p)
{
    p.Add("Max", &TProgressBar::GetMax, &TProgressBar::SetMax).Default(100);
    p.Add("Min", &TProgressBar::GetMin, &TProgressBar::SetMin).Default(0);
    p.Add("Position", &TProgressBar::GetPosition, &TProgressBar::SetPosition).Default(0);
    p.Add("Step", &TProgressBar::GetStep, &TProgressBar::SetStep).Default(10);
}

void TProgressBar::SetRange(Integer AMin, Integer AMax)
{
    FMin = AMin;
    // The maximum never ends up below the minimum, as clamp requires.
    FMax = std::max(AMin, AMax);
    SetPosition(FPosition);
    Invalidate();
}

void TProgressBar::SetPosition(Integer Value)
{
    Value = std::clamp(Value, FMin, FMax);
    if (Value == FPosition)
        return;
    FPosition = Value;
    Invalidate();
}

void TProgressBar::StepIt()
{
    const Integer next = FPosition + FStep;
    // Stepping past the end starts over: 95 plus 10 exceeds 100, so the position returns to FMin.
    SetPosition(next > FMax ? FMin : next);
}

TRect TProgressBar::BarRect() const
{
    TRect r = GetClientRect();
    InflateRect(r, -2, -2);
    const Integer span = FMax - FMin;
    // Int64 keeps the product from overflowing. A width of 146 at 50 in 0 to 100 fills 73 pixels.
    const Integer filled = span > 0 ? Integer(Int64(r.Width()) * (FPosition - FMin) / span) : 0;
    r.Right = r.Left + filled;
    return r;
}

void TProgressBar::Paint()
{
    TCanvas* canvas = GetCanvas();
    TRect r = GetClientRect();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(r);
    DrawEdge(canvas->GetHandle(), r, BDR_SUNKENOUTER, BF_RECT);
    canvas->GetBrush()->SetColor(clHighlight);
    canvas->FillRect(BarRect());
}
