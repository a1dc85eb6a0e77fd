/*
 * A left press records the pointer's screen position and the neighbour's size, each move sets the
 * size from those two records, and the release ends the drag and reports it. The neighbour is
 * looked up again on each press and move, so no pointer to it is kept.
 */
#include "Splitter.h"

#include <algorithm>

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetAlign(alLeft);
    SetWidth(3);
    SetCursor(crHSplit);
}

TControl* TSplitter::ResizedControl() const
{
    TWinControl* parent = GetParent();
    if (!parent)
        return nullptr;
    for (Integer i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->GetVisible() || c->GetAlign() != GetAlign())
            continue;
        // The edges must meet exactly: an alLeft splitter at Left 100 takes a sibling with Left 0
        // and Width 100, but not one of Width 99.
        const bool touches = GetAlign() == alLeft     ? c->GetLeft() + c->GetWidth() == GetLeft()
                             : GetAlign() == alRight  ? c->GetLeft() == GetLeft() + GetWidth()
                             : GetAlign() == alTop    ? c->GetTop() + c->GetHeight() == GetTop()
                             : GetAlign() == alBottom ? c->GetTop() == GetTop() + GetHeight()
                                                      : false;
        if (touches)
            return c;
    }
    return nullptr;
}

void TSplitter::Paint()
{
    GetCanvas()->GetBrush()->SetColor(clBtnFace);
    GetCanvas()->FillRect(GetClientRect());
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    TControl* control = ResizedControl();
    if (Button != mbLeft || !control)
        return;
    FDragging = true;
    // Screen coordinates, because resizing the neighbour can move the splitter itself, and client
    // coordinates would move with it.
    FDownPoint = ClientToScreen(Point(X, Y));
    FStartSize = Horizontal() ? control->GetHeight() : control->GetWidth();
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseMove(Shift, X, Y);
    TControl* control = FDragging ? ResizedControl() : nullptr;
    if (!control)
        return;
    const TPoint p = ClientToScreen(Point(X, Y));
    const Integer delta = Horizontal() ? p.Y - FDownPoint.Y : p.X - FDownPoint.X;
    const bool grows = GetAlign() == alLeft || GetAlign() == alTop;
    // With a start size of 120 and a delta of 30, alLeft gives 150 and alRight 90; a delta of -100
    // on alLeft gives 20, raised to MinSize.
    const Integer size = std::max(MinSize, FStartSize + (grows ? delta : -delta));
    if (Horizontal())
        control->SetHeight(size);
    else
        control->SetWidth(size);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    inherited::MouseUp(Button, Shift, X, Y);
    if (!FDragging)
        return;
    FDragging = false;
    if (OnMoved)
        OnMoved(this);
}
