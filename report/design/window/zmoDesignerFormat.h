// The designer window's formatting toolbars, Text and Frame.
#pragma once

#include "Graphics.h"

class TObject;
class TPopupMenu;
class TToolButton;
class TzmoComponent;
class TzmoDesignerForm;

// Makes the Text and Frame toolbars' controls (the window's named
// controls, which it keeps) with the rotation and dot-matrix style menus,
// formats the selected objects by the tag of the control used, and shows
// the selection's format on the controls. Holds the last choices of the
// colour and line-style selectors.
class TzmoDesignerFormat {
public:
    // The Standard toolbar's Fit to Grid button formats by this tag.
    static constexpr Integer FitToGridTag = 31;

    explicit TzmoDesignerFormat(TzmoDesignerForm* AForm);
    TzmoDesignerFormat(const TzmoDesignerFormat&) = delete;
    TzmoDesignerFormat& operator=(const TzmoDesignerFormat&) = delete;

    // The formatting handler: Sender's tag says what changes in every
    // selected object that may be modified. Ignored while the controls
    // are being updated.
    void Apply(TObject* Sender);
    // Font Color, Background Color and Frame Color: a colour selector
    // under Button, starting with the first selected view's colour; a
    // choice is kept and applied with Button's tag.
    void PickColor(TToolButton* Button);
    // Frame Style: a line-style selector; a choice is kept and applied.
    void PickFrameStyle(TToolButton* Button);
    // The highlight editor on the first selected memo; after OK every
    // other selected memo takes a copy of its highlight.
    void EditHighlight();
    // The style box: "no style", then the report's styles.
    void UpdateStyles();
    // The controls show First's format when it is the only object
    // selected, and are enabled by what the selection can take.
    void ShowSelection(TzmoComponent* First, Integer Count);
    // Set while the window updates its controls: the clicks that causes
    // are not formatting.
    void SetUpdating(bool Value) { FUpdating = Value; }
    bool Updating() const { return FUpdating; }

    TPopupMenu* RotationMenu() const { return FRotationMenu; }
    TPopupMenu* DMPFontMenu() const { return FDMPFontMenu; }

private:
    struct TChoice;

    void CreateTextToolbar();
    void CreateFrameToolbar();
    void CreateMenus();
    void ConnectControls();
    // One object takes the choice, as far as its kind can.
    void ApplyTo(TzmoComponent* Object, const TChoice& Choice);
    void ApplyFont(TzmoComponent* Object, const TChoice& Choice);
    void ApplyText(TzmoComponent* Object, const TChoice& Choice);
    void ApplyFrame(TzmoComponent* Object, const TChoice& Choice);
    void ApplyOther(TzmoComponent* Object, const TChoice& Choice);
    void ShowFormat(TzmoComponent* First, Integer Count);
    void EnableControls(TzmoComponent* First, Integer Count);

    TzmoDesignerForm* FForm;
    TPopupMenu* FRotationMenu = nullptr;
    TPopupMenu* FDMPFontMenu = nullptr;
    TColor FChosenColor = clBlack;
    Integer FChosenFrameStyle = 0;
    bool FUpdating = false;
};
