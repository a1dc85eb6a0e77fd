// The designer window's status bar.
#pragma once

#include "ComCtrls.h"

class TzmoComponent;
class TzmoReport;

// Three panels: the units' name; the position, size and scale texts drawn
// with their pictures; the selected object.
class TzmoDesignerStatus {
public:
    // Makes Bar's panels and takes its presses.
    explicit TzmoDesignerStatus(TStatusBar* ABar);
    TzmoDesignerStatus(const TzmoDesignerStatus&) = delete;
    TzmoDesignerStatus& operator=(const TzmoDesignerStatus&) = delete;

    // Panel 0: "dsCm", "dsInch", "dsPix" or "dsChars" for units 0 to 3.
    void ShowUnits(Integer Units);
    // Panel 1's texts, painted with the next frame.
    void ShowPosition(const String& Position, const String& Size = {}, const String& Scale = {});
    const String& PositionText() const { return FPosition; }
    const String& SizeText() const { return FSize; }
    const String& ScaleText() const { return FScale; }
    // Panel 2: for one selected object its name, what it shows and where
    // its data comes from; empty otherwise.
    void ShowSelection(TzmoReport* Report, TzmoComponent* First, Integer Count);
    // The last press on the bar was inside panel 0.
    bool PressedOnUnits() const;
    // Panel 1: picture 62 and the position, picture 63 and the size, or
    // the scale.
    void DrawPanel(const TRect& Rect);

private:
    TStatusBar* FBar;
    TPoint FPress;
    String FPosition, FSize, FScale;
};
