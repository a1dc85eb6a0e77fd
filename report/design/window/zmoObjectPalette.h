// The designer window's object palette.
#pragma once

#include "ComCtrls.h"
#include "Menus.h"

class TzmoDesignerForm;
class TzmoPage;

// The vertical toolbar left of the page: the pointer tools (select, hand,
// zoom, edit text, copy format), the band button and one button per
// registered palette object or per category of them, each shown on the
// kinds of page its objects go on; a category's button drops down the menu
// of its objects. The buttons are the window's components, its to find by
// name; their presses go to the window.
class TzmoObjectPalette {
public:
    TzmoObjectPalette(TzmoDesignerForm* AForm, TToolBar* ABar);
    TzmoObjectPalette(const TzmoObjectPalette&) = delete;
    TzmoObjectPalette& operator=(const TzmoObjectPalette&) = delete;

    // The buttons, after the registry's button pictures are added to the
    // object images; Select pressed.
    void CreateButtons();
    // The pressed tool: 0 select, 1 hand, 2 zoom, 3 edit text, 4 copy
    // format.
    Integer Tool() const;
    void PressSelect();
    // The buttons of what Page's kind offers.
    void ShowFor(TzmoPage* Page);
    // The object buttons follow whether the report may change now, the
    // band button also whether bands may be made.
    void SetChangesAllowed(bool Changes, bool Bands);
    // The menu of the objects of the category of the registry's entry
    // Index, right of Under (on a dot-matrix page, those it offers).
    void DropCategory(Integer Index, TControl* Under, bool DotMatrix);

private:
    TToolButton* NewButton(const char* Name, Integer ImageIndex, Integer Tag);
    TToolButton* Button(const char* Name) const;

    TzmoDesignerForm* FForm;
    TToolBar* FBar;
    // The category menu, made with the buttons.
    TPopupMenu* FCategoryMenu = nullptr;
};
