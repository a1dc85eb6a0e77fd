// Theme services: the themed pictures of buttons, check boxes, tree glyphs
// and item-view selections, drawn by the application's Qt style. Themes are
// off unless switched on, so the libraries take their classic branches.
#pragma once

#include "WinGdi.h"

class TWinControl;

// The pictures the layer draws through the style.
enum TThemedElement {
    teButton,                  // push-button face
    teToolBarButton,           // toolbar-button face
    teComboDropDown,           // the drop-down button of a combo box
    teSpinUp,                  // upper half of a spin button
    teSpinDown,                // lower half of a spin button
    teCheckBoxUnchecked,
    teCheckBoxChecked,
    teCheckBoxMixed,
    teTreeGlyphOpened,         // expanded tree-view node
    teTreeGlyphClosed,         // collapsed tree-view node
    teItemViewSelected,        // selected cell of a focused item view
    teItemViewSelectedNotFocus, // selected cell of an item view without the focus
    teWindowSmallCaption,      // caption strip of a small (tool) window frame
    teWindowSmallFrameBottom,  // frame of a small window below its caption
    teWindowSmallCloseButton,  // close cross of a small window (normal, hot, pressed)
    teHeaderItem               // section of a list's column header (normal, pressed)
};

// State of a button or check-box picture; the other pictures ignore it.
// tsChecked: a button latched down (a tool button that stays pressed).
enum TThemedState { tsNormal, tsHot, tsPressed, tsDisabled, tsChecked };

class TThemeServices : public TObject {
    T_CLASS(TThemeServices, TObject)
public:
    // True when the application has a style to draw with.
    bool ThemesAvailable() const;
    // Available and switched on.
    bool ThemesEnabled() const;
    // Themes are off by default; tests switch them on to reach the themed
    // branches.
    void SetEnabledForTesting(bool Value) { FEnabled = Value; }

    // The colour of a header item's edge: the style's mid shade.
    COLORREF GetHeaderEdgeFillColor() const;

    // Draws Element inside R on the context's surface, clipped to R and,
    // when Clip is not empty, to Clip.
    void DrawElement(HDC DC, TThemedElement Element, TThemedState State, const TRect& R, const TRect& Clip = TRect());
    // Draws on DC, Control's client context, what Control's parent shows
    // behind R (client coordinates; the whole client area when null): the
    // parent's erased background and its painting. The context's origin and
    // clip are as before afterwards.
    void DrawParentBackground(TWinControl* Control, HDC DC, const TRect* R = nullptr);

private:
    bool FEnabled = false;
};

// The one theme-services object of the program.
TThemeServices* ThemeServices();
