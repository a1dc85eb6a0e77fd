// Hint windows: the small window that shows a control's hint, and the
// record a control fills in (CM_HINTSHOW) to say what to show and where.
#pragma once

#include "Controls.h"

// A borderless top-level window in the hint colour that shows a text
// without taking the focus or the mouse. Descendants change the look by
// overriding CalcHintRect and Paint.
class THintWindow : public TCustomControl {
    T_CLASS(THintWindow, TCustomControl)
public:
    explicit THintWindow(TComponent* AOwner);

    // Shows Hint in Rect (screen coordinates).
    virtual void ActivateHint(const TRect& Rect, const String& Hint);
    // The same, with the caller's extra data (ignored here).
    virtual void ActivateHintData(const TRect& Rect, const String& Hint, void* Data);
    // The window rectangle Hint needs, at (0, 0); lines break at MaxWidth.
    virtual TRect CalcHintRect(Integer MaxWidth, const String& Hint, void* Data);
    // Hides the window and gives its window back.
    void ReleaseHandle();

protected:
    void CreateParams(TCreateParams& Params) override;
    QWidget* CreateWidget(const TCreateParams& Params) override;
    void Paint() override;
};

// The class of hint window to make: THintWindow or a descendant.
using THintWindowClass = TClass;

// What the application is about to show, as CM_HINTSHOW (LParam) gives it
// to the control under the pointer. The control may change any field; a
// nonzero message result or an empty HintStr shows nothing.
struct THintInfo {
    TControl* HintControl = nullptr;
    THintWindowClass HintWindowClass = nullptr;
    TPoint HintPos;           // screen coordinates of the window's top-left
    Integer HintMaxWidth = 0; // lines wrap at this width
    TColor HintColor = clInfoBk;
    TRect CursorRect;         // HintControl's client coordinates
    TPoint CursorPos;         // HintControl's client coordinates
    Integer ReshowTimeout = 0; // pause before a new hint once the pointer leaves CursorRect (0: the short pause)
    Integer HideTimeout = 0;   // the hint hides after this long (0: stays)
    String HintStr;
    void* HintData = nullptr; // handed to the window's CalcHintRect and ActivateHintData
};
using PHintInfo = THintInfo*;

// A hint "short|long": the part before the first "|", and the part after
// it (the whole hint when it has no "|").
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);
