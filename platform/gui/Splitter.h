// A bar between two aligned controls that the user drags to resize the
// control before it.
#pragma once

#include "Controls.h"

class TSplitter : public TGraphicControl {
    T_CLASS(TSplitter, TGraphicControl)
public:
    explicit TSplitter(TComponent* AOwner);

    // The control the splitter resizes: the visible sibling aligned the
    // same way whose edge touches the splitter.
    TControl* ResizedControl() const;
    Integer MinSize = 30;
    // The drag ended with a new size.
    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    bool Horizontal() const { return GetAlign() == alTop || GetAlign() == alBottom; }

    bool FDragging = false;
    TPoint FDownPoint;
    Integer FStartSize = 0;
};
